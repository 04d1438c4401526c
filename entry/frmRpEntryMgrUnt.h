#pragma once

#include "RpEntryEditCommands.h"
#include "RpEntryHeader.h"
#include "RpEntryMgrInfo.h"
#include "TF1Book.h"
#include "frmBaseUnt.h"

#include <memory>

class QLabel;
class QPushButton;
class QSplitter;
class QStatusBar;
class QToolBar;
class TF1Book6;
struct TRpSumFCJump;
class TRpEntryCheckActions;

// The report editor window (编辑): the open report on its grid under the
// unit, sub-table and period, the commands that switch to another report,
// and the drill-back of a total cell docked at its right.
class TfrmRpEntryMgr : public TFormBase
{
    Q_OBJECT

public:
    explicit TfrmRpEntryMgr(TDMRp &rp, QWidget *parent = nullptr);
    ~TfrmRpEntryMgr() override;

    TRpEntryMgrInfo &EntryInfo() { return FInfo; }
    TF1Book6 *GridWidget() const { return FGridWidget; }
    QWidget *DockPanel() const { return FDock; }
    QLabel *StatusPanel(int index) const { return FPanels[index]; }
    TRpEntryCheckActions *CheckActions() const { return FCheckActions; }
    // Puts a panel right under the grid, above those added before it.
    void AddBelowGrid(QWidget *panel);

    // Commits the grid's edit and saves a modified report; after a failed
    // save the report stays modified and the failure has been shown.
    bool SaveData();
    // Commits the grid's edit and, when the report is modified, asks whether
    // to save it; true when the caller may go on.
    bool QuerySaveData();
    // Runs the open-report dialog on the open report and opens the choice;
    // false when the operator cancelled.
    bool SelectAndOpen();

    // The session switches; hides and disables what the mode does not offer.
    void SetWindowMode(const TRpEntryWindowMode &mode);
    // The total version on a node of the unit tree: read-only unless the
    // settings allow total data to be edited (KoZncfg.ini [RpMgrVer]
    // TotalDataEnableEdit=1).
    void SetTotalNode(int32_t rootId, int32_t nodeId, bool readOnly);
    // 打开 of the total version: 查看数据, then the chosen node's report.
    bool OpenTotalData();

    // The caption, header labels and status panels from the open report.
    void RefreshHeader();

    // 选表..., 选单位... (or, for the total version's root unit, the data
    // kind), 选择日期; each first asks about unsaved figures.
    void SelectSubTable();
    void SelectUnit();
    void SelectDate();
    // 反查 of the current cell: the drill-back of a total cell, docked at the
    // right; "未发现汇总记录！" when the cell has no composition record.
    void ShowDrillBack();
    // 人员备注 ...: the persons of the current cell when it lies in the
    // template's person range, else "该单元格不必录入备注信息".
    void EditPersons();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateActions();
    QWidget *CreateHeader();
    void CreateStatusBar();
    // Figures cannot be changed in the total version's read-only mode nor by
    // a user who may only browse the open report.
    void ApplyReadOnly();
    void TemplateLoaded();
    void DataLoaded();
    void GridEndEditing(QString &text, bool &cancel);
    // The editing actions and the grid's keys, double click and focus.
    void AddEditActions();
    void GridSelChange();
    void Navigate(bool (TRpEntryMgrInfo::*move)());
    void SelectDataKind();
    void OpenDrillBackLine(const TRpSumFCJump &jump);
    void CloseDrillBack();
    // Shows or hides every command of that caption (menu and tool bar).
    void SetCommandVisible(const QString &caption, bool visible, bool alsoEnable);
    // Printing, output and the commands that run the engines and the sibling libraries.
    void AddOutputCommands();
    // The note panel below the grid with its actions, and 另存为汇总数据.
    void AddNoteCommands();
    // The in-table check and calculation with their panel.
    void AddCheckActions();

    TDMRp &FRp;
    TF1Book FBook;
    TRpEntryMgrInfo FInfo;
    TRpEntryEditCommands FEditCommands{FInfo};
    TRpEntryWindowMode FMode;
    // The cell hints of the person-note and read-only ranges.
    QString FPersonHint;
    QString FReadOnlyHint;
    TF1Book6 *FGridWidget;
    QWidget *FHeader;
    QPushButton *FDWButton;
    QPushButton *FDateButton;
    QLabel *FDWName;
    QLabel *FZBName;
    QLabel *FZBID;
    QLabel *FDate;
    QSplitter *FSplitter;
    QSplitter *FBelowGrid;
    QWidget *FDock;
    QStatusBar *FStatus;
    QLabel *FPanels[4];
    QLabel *FHiddenRows;
    TRpEntryCheckActions *FCheckActions = nullptr;
};
