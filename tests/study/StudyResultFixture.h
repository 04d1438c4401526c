/*
 * Sets up a database for tests of analysis runs: a small catalogue, four stored templates and the
 * figures they draw on. FillDatabase lays the catalogue down first, has SaveTemplate design and
 * store each template, and writes the figures last. A test then reads a stored template back
 * through Param or picks one in the chooser with ChooseTemplate, and compares the filled sheet
 * through DataArea. The ids here must agree with those in StudyRunData, because the figures are
 * found by them.
 */
#pragma once

#include "KorpDbTest.h"
#include "RpStudyAnalyseData.h"
#include "RpStudyDesigner.h"
#include "RpStudyFunction_lib.h"
#include "RpStudyTempletStore.h"
#include "RpStudyZBPanes.h"
#include "StudyRunData.h"
#include "TF1Book.h"
#include "frmRpAnalyeModiSelectZBUnt.h"

#include <QListWidget>
#include <QPushButton>

// Table set 7 of system 1 with the figures of StudyRunData and three analysis
// templates laid out by the designer (two title rows and columns, data from
// line 3): 20 indicators (产值, 特殊) by units (总厂 12, 分厂 13); 21 units by
// the same indicators; 22 periods (3月, 4月) by the indicators; 23 units by
// periods.
class StudyResultTest : public KorpSchemaTest
{
protected:
    void FillDatabase() override
    {
        using namespace StudyRunData;
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (?, ?, ?)", {{1, 1, "工业统计"}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (?, ?, ?, ?)",
                   {{1, 7, 1, "月报"}, {1, 8, 2, "季报"}});
        // The sIsStandardTable flag has to agree with where StudyRunData puts the figures:
        // sub-table 3 in a table of its own, sub-table 4 among the special values.
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sDispOrder, sName, sIsStandardTable) "
                   "VALUES (?, ?, ?, ?, ?, ?)",
                   {{1, 7, 3, 1, "产值表", true}, {1, 7, 4, 2, "补充表", false}});
        // Unit 12 exists in both table sets under different names, so a mix-up of sets shows in
        // the name as well as in the figure.
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (?, ?, ?, ?, ?, ?)",
                   {{1, 7, 12, 2, "总厂", 1}, {1, 7, 13, 2, "分厂", 2}, {1, 8, 12, 2, "季报厂", 1}});
        const TRpStudyAxis indicators{StudyKindIndicator, {Standard, Special}, {}, 1, 7};
        const TRpStudyAxis units{StudyKindUnit, {"12", "13"}, {}, 1, 7};
        const TRpStudyAxis periods{StudyKindDate, {March, April}, {}, 0, 0};
        // Names pair with axis values by position: 产值 belongs to Standard, 特殊 to Special, 总厂 to
        // unit 12.
        const QStringList indicatorNames{"产值", "特殊"}, unitNames{"总厂", "分厂"};
        SaveTemplate(20, "指标单位", {indicators, units, indicatorNames, unitNames});
        SaveTemplate(21, "单位指标", {units, indicators, unitNames, indicatorNames});
        SaveTemplate(22, "月份指标", {periods, indicators, {"3月", "4月"}, indicatorNames});
        SaveTemplate(23, "单位月份", {units, periods, unitNames, {"3月", "4月"}});
        Fill(Rp());
    }

    void SaveTemplate(int zb, const QString &name, const TRpStudyNewSides &sides)
    {
        TF1Book book;
        TRpStudyDesigner designer(book, [](const QString &) {});
        designer.BuildNew(sides);
        // The save gets the key and name only through Info, so they must be set before it.
        designer.Info.ClassID = 1;
        designer.Info.TBID = 7;
        designer.Info.ZBID = zb;
        designer.Info.Name = name;
        SaveStudyTemplet(Conn(), designer.Info, designer.SheetBytes(), QStringLiteral("admin"));
    }

    // The request of a template as the wizard makes it.
    TTempletAnalyseParam Param(int zb, const QStringList &thirdValues, const QStringList &thirdNames,
                               int32_t thirdClass = -1, int32_t thirdTB = -1)
    {
        // Conditions come from the store, so a test also covers the way from saving to reading
        // back.
        const TStudyTemplateConditions read = ReadStudyConditions(Conn(), 1, 7, zb);
        TTempletAnalyseParam param;
        param.ClassID = 1;
        param.TBID = 7;
        param.ZBID = zb;
        param.RowKind = read.RowKind;
        param.ColKind = read.ColKind;
        param.RowConditions = read.RowConditions;
        param.RowNumbers = read.RowNumbers;
        param.ColConditions = read.ColConditions;
        param.ColNumbers = read.ColNumbers;
        param.ThirdKind = GetThirdKind(read.RowKind, read.ColKind);
        param.ThirdClassID = thirdClass;
        param.ThirdTBID = thirdTB;
        // March itself holds seven commas; WriteList keeps it one entry where a plain join would
        // make eight.
        param.ThirdValues = TScriptParses::WriteList(thirdValues);
        param.ThirdNames = TScriptParses::WriteList(thirdNames);
        return param;
    }

    // The two data rows of a sheet, cells joined by "|".
    static QStringList DataArea(const TF1Book &sheet)
    {
        // Two title rows and columns put the 2 x 2 figures in rows and columns 3 to 4; texts 1.5
        // and 100 give "1.5|100".
        QStringList lines;
        for (int r = 3; r <= 4; ++r)
            lines << sheet.Entry(r, 3) + QLatin1Char('|') + sheet.Entry(r, 4);
        return lines;
    }

    // Chooses template zb of table set (1, 7) in the chooser.
    static void ChooseTemplate(TfrmRpAnalyeModiSelectZB *chooser, int zb)
    {
        chooser->Panes->Locate(1, 7);
        QListWidget *list = chooser->Panes->List;
        // The space after the number keeps a search for 2 from stopping at "20 ...".
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().startsWith(QString::number(zb) + QLatin1Char(' ')))
                list->setCurrentRow(i);
        chooser->btOK->click();
    }
};
