#pragma once
// The demonstration database for the wizards: the system 企业统计报表 (1) with
// the table sets 劳动工资月报 (1) and 财务状况月报 (2), two sub-tables and five
// units (1 to 5, kind 2) each, figures of 2026-09 to 2026-11. The operator is
// logged in; he may browse sub-table 1.1.1 and modify 1.1.2 and 1.2.1, and
// the units 第一机械厂 (1) and 红星纺织有限公司 (2) of table set 1.
#include "KorpDbTest.h"

#include <QDate>

class WizardFixture : public KorpSchemaTest
{
protected:
    void FillDatabase() override;
    // The operator's grants of the header; the administrator sees everything.
    void GrantOperator();
    // A unit of kind 2 of table set 1.
    void AddUnit(int32_t dwId, const QString &name);

    static inline const QDate Sep{2026, 9, 1}, Oct{2026, 10, 1}, Nov{2026, 11, 1};
};

// The real wizards library and a stand-in text viewer in the test's program
// folder; the viewer writes the path it was given to viewed.txt.
class WizardLibraryFixture : public WizardFixture
{
protected:
    void SetUp() override;
    // The path the viewer was last started with, waiting a little for it.
    QString Viewed();
    QString ViewFile(const QString &name) const { return TestFolder() + "/View/" + name; }
    static QString ReadText(const QString &path);
    void SetCellCalc(int32_t tbId, int32_t zbId, const QString &text);
    void SetCheck(int32_t tbId, int32_t zbId, const char *column, const QString &text);
    // A figure of kind 2 as stored, empty when there is none.
    QString Figure(int32_t tbId, int32_t zbId, int32_t dwId, const QDate &month, int32_t row, int32_t col);
    // Triggers the main window's action (actRpCheck, actRpCalc) and starts
    // the wizard's run; a question is answered yes or no. The messages shown.
    QStringList RunFromMainWindow(const char *action, bool answerYes = false);
    void SetFigure(int32_t tbId, int32_t zbId, int32_t dwId, const QDate &month, int32_t row, int32_t col,
                   double value);
};
