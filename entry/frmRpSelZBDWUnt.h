#pragma once

#include "RpSelZBDW.h"
#include "frmBaseUnt.h"

#include <QDate>
#include <QString>
#include <cstdint>

class QKeyEvent;
class QLabel;
class QWidget;
class TDMConn;
class TfamRpClassTree;
class TfamRpList;
class TfamRpListDW;
class TfamRpListZB;

// What the open-report dialogs (打开报表) share: systems and table sets, the
// sub-tables the user may see, a list of the units of the data kind beside
// them, and in monthly mode the period. Enter anywhere opens a complete
// choice without naming what is missing; OK names it.
class TfrmRpSelZBDWBase : public TFormDlg
{
    Q_OBJECT

public:
    TfamRpClassTree *famRpTree;
    TfamRpListZB *famRpZB;
    QWidget *pnlDate;
    QLabel *lblDate;

    // The message of an incomplete choice; empty when complete.
    QString ChoiceProblem() const;

protected:
    TfrmRpSelZBDWBase(TDMConn &conn, QWidget *parent);
    // Puts the unit list under "单位"; called once by the constructor of a dialog.
    void PlaceUnitList(TfamRpList *units);
    // The tree of the data kind at the table set, its lists and the period.
    void LoadChoice(int32_t flag, int32_t classId, int32_t tbId, int32_t zbId, const QDate &startDate,
                    const QDate &endDate);
    // The chosen system and table set as the tree shows them ("1 人事"), the
    // sub-table and the period; they become the login globals' current pair.
    void StoreChoice(int32_t &classId, int32_t &tbId, QString &className, QString &tbName, int32_t &zbId,
                     QString &zbName, QDate &startDate, QDate &endDate) const;
    virtual void LoadUnits(int32_t classId, int32_t tbId, int32_t flag) = 0;
    virtual void ClearUnits() = 0;
    virtual bool HasUnitChoice() const = 0;
    void Confirm(bool withMessages);

    void keyPressEvent(QKeyEvent *event) override;
    // A click on the period or its panel chooses the period, as 日期 does.
    bool eventFilter(QObject *watched, QEvent *event) override;

    TDMConn &FConn;

private:
    void TreeChanged();
    void ShowPeriod();
    void ChooseDates();

    QDate FStartDate;
    QDate FEndDate;
};

// 打开报表 of the editor: one sub-table and one unit, which the administrator
// may delete with all its data.
class TfrmRpSelZBDW : public TfrmRpSelZBDWBase
{
    Q_OBJECT

public:
    TfrmRpSelZBDW(TDMConn &conn, QWidget *parent = nullptr);

    TfamRpListDW *famRpDW;

    void Load(const TRpSelZBDW &choice);
    void Store(TRpSelZBDW &choice) const;

protected:
    void LoadUnits(int32_t classId, int32_t tbId, int32_t flag) override;
    void ClearUnits() override;
    bool HasUnitChoice() const override;
};

// The owner of a dialog shown from an export: the caller's active window.
QWidget *RpSelDialogOwner();

// Shows a dialog of this family on the choice; true, and the choice written
// back, when the user pressed OK.
template <class Dialog, class Choice>
bool RunRpSelDialog(TDMConn &conn, Choice &choice)
{
    Dialog dialog(conn, RpSelDialogOwner());
    dialog.Load(choice);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.Store(choice);
    return true;
}

// True, and the choice written back, when the operator pressed OK.
bool ShowRpSelZBDWDialog(TDMConn &conn, TRpSelZBDW &choice);

// The period as the dialog and the editor show it: "2003-1", or
// "2003-1<==>2003-3" for a range of months.
QString RpPeriodText(const QDate &startDate, const QDate &endDate);
