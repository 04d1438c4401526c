#pragma once

#include "RpEntryEditCommands.h"
#include "RpEntryMgrInfo.h"
#include "TF1Book.h"
#include "frmBaseUnt.h"

class QLabel;
class QStatusBar;
class QToolBar;
class TF1Book6;
class TRpEntryCheckActions;

// The report editor window (编辑): the open report on its grid, with the
// unit, sub-table and period above it.
class TfrmRpEntryMgr : public TFormBase
{
    Q_OBJECT

public:
    explicit TfrmRpEntryMgr(TDMRp &rp, QWidget *parent = nullptr);

    TRpEntryMgrInfo &EntryInfo() { return FInfo; }
    TF1Book6 *GridWidget() const { return FGridWidget; }
    TRpEntryCheckActions *CheckActions() const { return FCheckActions; }

    // Commits the grid's edit and saves a modified report; after a failed
    // save the report stays modified and the failure has been shown.
    bool SaveData();
    // Commits the grid's edit and, when the report is modified, asks whether
    // to save it; true when the caller may go on.
    bool QuerySaveData();
    // Runs the open-report dialog on the open report and opens the choice;
    // false when the operator cancelled.
    bool SelectAndOpen();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void RefreshHeader();
    void GridEndEditing(QString &text, bool &cancel);
    // The editing actions and the grid's keys, double click and focus.
    void AddEditActions(QToolBar *tools);
    // The in-table check and calculation with their panel.
    void AddCheckActions(QToolBar *tools);

    TDMRp &FRp;
    TF1Book FBook;
    TRpEntryMgrInfo FInfo;
    TRpEntryEditCommands FEditCommands{FInfo};
    TF1Book6 *FGridWidget;
    QLabel *FDWName;
    QLabel *FZBName;
    QLabel *FDate;
    QStatusBar *FStatus;
    TRpEntryCheckActions *FCheckActions = nullptr;
};
