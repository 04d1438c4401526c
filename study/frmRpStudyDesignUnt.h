#pragma once

#include "RpStudyDesigner.h"
#include "RpStudyPrint_Lib.h"
#include "RpStudyTemplates.h"
#include "frmFDesignBaseUnt.h"
#include "veReportF1Book.h"

class QAction;
class QMenu;
class QToolBar;
class TDMConn;

// The analysis template designer "分析表样设计": the sheet with the base
// designer's formatting commands, the line and size commands that keep the
// bindings on their lines, the fills of the data area, printing, and the
// template saved and opened with its conditions.
class TfrmRpStudyDesign : public TfrmFDesignBase
{
    Q_OBJECT

public:
    explicit TfrmRpStudyDesign(TDMConn &conn, QWidget *parent = nullptr);

    // A new sheet from the new-analysis dialog's choice.
    void NewTemplet(const TRpStudyNewSides &sides);
    // A stored template, sheet and conditions together; told and false when
    // it cannot be read (the designer keeps what it had).
    bool OpenTemplet(const TRpStudyZBChoice &choice);

    const TRpStudyDesignInfo &Info() const { return FDesigner.Info; }
    bool Dirty() const { return FDirty; }

    QAction *actOpen, *actSave, *actSaveAs, *actPreview, *actPrint, *actQuit;
    QAction *actSetRowCol, *actTotalRange, *actDataRange;
    QToolBar *tbFile;
    QMenu *mnFile, *mnSetup, *pmGrid;

    // 保存 and 另存为: false when cancelled or failed (told).
    bool Save();
    bool SaveAs();

public Q_SLOTS:
    // Asks before a template with changes is left (保存 on Yes; a save that
    // does not happen keeps the window).
    void reject() override;

protected:
    void acMergAllExecute() override;
    void acInsertRowExecute() override;
    void acinsertColExecute() override;
    void acDeleteRowExecute() override;
    void acDeleteColExecute() override;
    void acCellCopyExecute() override;
    void acCellPatseExecute() override;
    void acCellPatseValueExecute() override;
    void acCellClearExecute() override;
    void acCellCutExecute() override;
    void F1DblClick(int row, int col) override;
    void GridChanged() override { FDirty = true; }

private:
    void CreateDesignActions();
    void CreateDesignMenus();
    // Runs a command that changes the sheet and notes the change when it did.
    void Changing(bool changed);
    bool ChooseTarget(const QString &caption);
    bool SaveTemplet();
    void OpenOther();
    void SetRowCol();
    void PreviewOrPrint(bool preview);

    TDMConn &FConn;
    TRpStudyDesigner FDesigner;
    TveF1BookReport FReport;
    TPrintRep FPrintRep;
    bool FDirty = false;
};

// 新建's designer on a new sheet, and 修改's on a stored template; both modal.
void ShowRpStudyDesignNew(TDMConn &conn, const TRpStudyNewSides &sides, QWidget *parent);
