#pragma once

#include "F1Types.h"
#include "RpDesignConditions.h"
#include "TempletDesignInfo.h"
#include "frmFDesignBaseUnt.h"

class QLabel;
class QStatusBar;
class QToolButton;
class TDMConn;
class TRpTempletDesignPrint;

// The template designer (表样设计): one sub-table's template laid out on the
// grid, its title and data sizes, marked ranges, numbering, note and page
// breaks, loaded from and saved to the report definition tables. Every change
// marks the template changed; closing a changed template asks to save it.
class TfrmRpTempletDesign : public TfrmFDesignBase
{
    Q_OBJECT

public:
    explicit TfrmRpTempletDesign(TDMConn &conn, QWidget *parent = nullptr);
    ~TfrmRpTempletDesign() override;

    TempletDesignInfo &Info() { return FInfo; }
    const TempletDesignInfo &Info() const { return FInfo; }
    // The print object of the template's pages (veRep).
    TRpTempletDesignPrint &PrintObject() { return *FPrint; }

    // Loads the sub-table; a missing one leaves the window as it was. Raises
    // EDatabaseError when the tables cannot be read; a stored workbook the grid
    // cannot read is told and leaves the window as it was.
    void LoadTemplet(int32_t classId, int32_t tbId, int32_t zbId);
    // Saves under the target; tells the outcome. False when nothing was saved.
    bool SaveTemplet(int32_t classId, int32_t tbId, bool isPublic, const QString &name, int32_t zbId);
    // Asks for the kind and starts a fresh template; false when cancelled.
    bool NewTemplet();
    // Offers to save a changed template; false when the user cancelled (also
    // the save it asked for).
    bool AskSave();
    // A merged cell in a standard template's data area, told and selected.
    bool CheckMergedData();
    void RefreshLayout(bool newLayout);
    void UpdateStatus();
    void UpdateRangeCommands();
    // Reads the names of the model's system and table set.
    void ReadNames();

    // The file commands; Save and SaveAs return whether the template was stored.
    bool FileSave();
    bool FileSaveAs();
    void FileOpen();
    void FileNew();
    // The imports replace the template by a workbook's first sheet or by a
    // table-definition file; a file that cannot be read changes nothing.
    void ImportWorkbook(const QString &title, const QString &filter);
    void ImportBdy();

    // LastConditionRow (LastConditionCol) of the template being designed.
    int32_t LastConditionRow() const { return ::LastConditionRow(FInfo); }
    int32_t LastConditionCol() const { return ::LastConditionCol(FInfo); }
    // The fetch-way dialog that "定义取值方法..." runs.
    void SetGetWayDialog(TRpGetWayDialog dialog) { FGetWayDialog = std::move(dialog); }

    QToolBar *tbStandard;
    QStatusBar *sbMain;
    QLabel *sbPanels[5];
    QMenu *pmPaste, *pmRange, *pmClear, *pmRightClick;
    QToolButton *btRange;

    QAction *actFileNew, *actFileOpen, *actFileSave, *actFileSaveAS, *actFileInPortExcel, *actFileInPortVTS,
        *actFileInPortBdy, *actFileExport, *actFilePageSetup, *actFilePreview, *actFilePrint, *actFileClose;
    QAction *acCellPasteValueFormat, *acCellPatseFormat, *acCellPatseCondition, *acClearValue, *acClearFormat,
        *acClearCondition, *actEditMulLineEdit;
    QAction *actRowColIDStart, *actRowIDStart, *actColIDStart, *actRowIDDelete, *actColIDDelete;
    QAction *actRowPageBreak, *actColPageBreak, *actClearAllPageBreak;
    QAction *actRowHeight, *actColWidth, *actCellFormat;
    QAction *actToolStandard, *actToolFormat, *actToolStatusBar, *actZoomAdd, *actZoomDec, *actZoomDefault,
        *actShowCellLine;
    QAction *actCondModify, *actCondNormal, *actCondCodes, *actCondDelete, *actCondGetWay, *actCondGeneralCondition,
        *actCondNew;
    QAction *actSetRowCol, *actSetNote, *actSetPersonFields, *actDataRange, *actTotalRange, *actTempletRange,
        *actReadOnlyRange, *actPersonRange, *actSetCoverParam, *actSetFormula;
    QAction *actSetScriptVar;
    QAction *actHelpContent;

public Q_SLOTS:
    // Closing asks first when the template changed.
    void reject() override;

protected:
    void GridChanged() override;
    void acMergAllExecute() override;
    void acInsertRowExecute() override;
    void acinsertColExecute() override;
    void acDeleteRowExecute() override;
    void acDeleteColExecute() override;
    void F1DblClick(int row, int col) override;
    // Copy, paste and clear carry the conditions and fetch rules along.
    void acCellCopyExecute() override;
    void acCellPatseExecute() override;
    void acCellPatseValueExecute() override;
    void acCellClearExecute() override;

private:
    void CreateDesignActions();
    void CreateDesignMenus();
    void CreateDesignToolBars();
    void CreateStatusBar();
    void SetDirty() { FInfo.Dirty = true; }
    void UpdateCaption();
    void InsertLine(bool rows);
    void DeleteLines(bool rows);
    void SetLineSize(bool rows);
    void CellFormat();
    void MulLineEdit();
    void Zoom(int step);
    void ShowCellLine();
    void SetNote();
    void SetCoverParam();
    // 定义校验、计算公式: the formula texts edited in memory, stored with the template.
    void SetFormula();
    void SetRowCol();
    void RangeCommand(const std::function<void(const TF1Range &)> &command);
    void SetNumbering(bool rowID, bool colID);
    void TogglePageBreak(bool rows);
    void TakeImportedBook(TF1Book &imported);
    // The condition commands: what the selection targets (a whole sheet
    // counting as all data rows when asked), paste, clear, the fetch rule.
    TRpDesignSelection DesignSelection(bool wholeSheet) const;
    void PasteConditions(const TRpDesignSelection &selection);
    void ClearConditions(bool wholeSheet);
    void DefineGetWay();

    TDMConn &FConn;
    TempletDesignInfo FInfo;
    std::unique_ptr<TRpTempletDesignPrint> FPrint;
    // A template numbered by an imported file is first stored through Save
    // As, so that it cannot replace a sub-table of that number unasked.
    bool FImportedNumber = false;
    QAction *FDataRangeEntry = nullptr;
    QAction *FRangeButton = nullptr;
    TRpGetWayDialog FGetWayDialog;
};

// The designer on a stored sub-table, shown modally. Raises EDatabaseError
// when the sub-table cannot be read.
bool OpenRpTempletDesign(TDMConn &conn, QWidget *parent, int32_t classId, int32_t tbId, int32_t zbId);
// The designer on a new template for the system and table set (-1 where not
// known: the template is then saved through Save As); false when the user
// cancelled the choice of kind.
bool NewRpTempletDesign(TDMConn &conn, QWidget *parent, int32_t classId, int32_t tbId);
