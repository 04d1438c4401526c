/*
 * The designer window for analysis templates: it lays out a new sheet or loads a stored one,
 * passes editing commands to FDesigner and saves through the template store. The design's identity
 * and sizes live in FDesigner.Info. Info().Stored tells whether it has a database row, and FDirty
 * whether it has changed since it was opened or saved. Together they decide if closing asks to
 * save. FPrintRep is given the template's ids again after each successful open or save.
 */
#include "frmRpStudyDesignUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpImageLists.h"
#include "RpStudyTempletStore.h"
#include "TF1Book.h"
#include "TF1Book6.h"
#include "TempletDesignGrid.h"
#include "frmRpStudySetUpUnt.h"
#include "frmRpTempletSaveAsUnt.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

// The base class provides Book() and is built first, so FDesigner and FPrintRep can both be bound
// to that one sheet in the initializer list.
TfrmRpStudyDesign::TfrmRpStudyDesign(TDMConn &conn, QWidget *parent)
    : TfrmFDesignBase(parent), FConn(conn), FDesigner(Book(), [this](const QString &text) { ShowMessage(text); }),
      FPrintRep(conn, Book(), FReport)
{
    setObjectName(QStringLiteral("frmRpStudyDesign"));
    setWindowTitle(QStringLiteral("分析表样设计"));
    setWindowState(windowState() | Qt::WindowMaximized);
    // The actions must exist before the menus and tool bars that add them.
    CreateDesignActions();
    CreateDesignMenus();
    SetDesignerGridSwitches(Book());
    // A cancelled cell edit leaves the sheet as it was and does not count as a change.
    connect(&Book(), &TF1Book::EndEditing, this, [this](QString &, bool &cancel) {
        if (!cancel)
            FDirty = true;
    });
    F1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(F1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmGrid->popup(F1->viewport()->mapToGlobal(at)); });
}

void TfrmRpStudyDesign::CreateDesignActions()
{
    // The action is taken by reference, so the member pointer itself is filled. Each handler runs
    // under RunShowingErrors, so an exception raised in a command is shown to the user instead of
    // escaping through Qt's signal call.
    const auto make = [this](QAction *&action, const char *name, const QString &caption, std::function<void()> handler,
                             const QKeySequence &key = {}) {
        action = AddWindowAction(this, name, caption, key);
        connect(action, &QAction::triggered, this, [this, handler] { RunShowingErrors(this, handler); });
    };
    make(actOpen, "actOpen", QStringLiteral("打开(&O)"), [this] { OpenOther(); });
    make(
        actSave, "actSave", QStringLiteral("保存"), [this] { Save(); }, QKeySequence(Qt::CTRL | Qt::Key_S));
    make(
        actSaveAs, "actSaveAs", QStringLiteral("另存为..."), [this] { SaveAs(); },
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    make(
        actPreview, "actPreview", QStringLiteral("预览"), [this] { PreviewOrPrint(true); },
        QKeySequence(Qt::CTRL | Qt::Key_P));
    make(actPrint, "actPrint", QStringLiteral("打印"), [this] { PreviewOrPrint(false); });
    // Quits by way of reject, so the question about unsaved work is asked here too.
    make(actQuit, "actQuit", QStringLiteral("退出"), [this] { reject(); });
    make(actSetRowCol, "actSetRowCol", QStringLiteral("设置标题、数据行列数"), [this] { SetRowCol(); });
    // Painting an area gives no result to test, so the design counts as changed each time.
    make(actTotalRange, "actTotalRange", QStringLiteral("统计区"), [this] {
        FDesigner.PaintSelection(true);
        FDirty = true;
    });
    make(actDataRange, "actDataRange", QStringLiteral("数据区"), [this] {
        FDesigner.PaintSelection(false);
        FDirty = true;
    });
    SetEditImages({{actOpen, riOpen},
                   {actSave, riDisk},
                   {actPreview, riPreview},
                   {actPrint, riPrint},
                   {actQuit, riExit},
                   {actSetRowCol, riSetup},
                   {actTotalRange, riSum},
                   {actDataRange, riRange}});
}

void TfrmRpStudyDesign::CreateDesignMenus()
{
    mnFile = new QMenu(QStringLiteral("文件(&F)"), MainMenu1);
    mnFile->addActions({actOpen, actSave, actSaveAs});
    mnFile->addSeparator();
    mnFile->addActions({actPreview, actPrint});
    mnFile->addSeparator();
    mnFile->addAction(actQuit);
    MainMenu1->insertMenu(mnEdit->menuAction(), mnFile);
    mnEdit->insertAction(acCellCopy, acCellCut);
    mnSetup = MainMenu1->addMenu(QStringLiteral("设置(&S)"));
    mnSetup->addAction(actSetRowCol);
    mnSetup->addSeparator();
    mnSetup->addActions({actTotalRange, actDataRange});

    tbFile = new QToolBar(MainArea);
    tbFile->setObjectName(QStringLiteral("tbFile"));
    tbFile->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tbFile->addActions({actOpen, actSave, actPreview, actPrint});
    tbFile->addSeparator();
    tbFile->addActions({actSetRowCol, actTotalRange, actDataRange});
    tbFile->addSeparator();
    tbFile->addAction(actQuit);
    // The file bar goes in front of the format bar, and the break then moves the format bar to a
    // line of its own.
    MainArea->insertToolBar(tbFormat, tbFile);
    MainArea->insertToolBarBreak(tbFormat);

    pmGrid = new QMenu(this);
    pmGrid->addActions({acInsertRow, acinsertCol, acDeleteRow, acDeleteCol});
    pmGrid->addSeparator();
    pmGrid->addActions({acCellCut, acCellCopy, acCellPatse, acCellClear});
}

// A new sheet has no key yet, hence the -1 ids for printing. It starts unchanged, but reject still
// asks to save it for as long as it is not stored.
void TfrmRpStudyDesign::NewTemplet(const TRpStudyNewSides &sides)
{
    FDesigner.BuildNew(sides);
    FPrintRep.SetIds(-1, -1, -1);
    FDirty = false;
}

bool TfrmRpStudyDesign::OpenTemplet(const TRpStudyZBChoice &choice)
{
    TRpStudyDesignInfo info;
    QByteArray sheet;
    bool found = false;
    // The sheet is loaded only when the template was found, so a missing one leaves the current
    // design in place. An error has already been shown by RunShowingErrors, while a missing
    // template gets its own message below.
    if (!RunShowingErrors(this, [&] {
            found = LoadStudyTemplet(FConn, choice.ClassID, choice.TBID, choice.ZBID, info, sheet);
            if (found)
                FDesigner.Load(info, sheet);
        }))
        return false;
    if (!found) {
        ShowMessage(QStringLiteral("打开表样失败！"));
        return false;
    }
    FPrintRep.SetIds(info.ClassID, info.TBID, info.ZBID);
    FDirty = false;
    return true;
}

void TfrmRpStudyDesign::OpenOther()
{
    // Starting from the current template, the chooser opens on its table set.
    TRpStudyZBChoice choice{Info().ClassID, Info().TBID, Info().ZBID, Info().Name};
    if (ShowRpStudyModiSelectZB(FConn, QStringLiteral("选择修改表样"), choice, this))
        OpenTemplet(choice);
}

// Asks for the key and name to save under and writes them into the design only after the dialog is
// accepted. Nothing is stored yet, so the caller has to save or put the old identity back.
bool TfrmRpStudyDesign::ChooseTarget(const QString &caption)
{
    TTempletSaveAsPar par;
    const bool stored = Info().Stored;
    // A design that was never stored has no key of its own, so the system and table set of its
    // conditions are proposed.
    par.ClassID = stored ? Info().ClassID : Info().ConditionClassID();
    par.TBID = stored ? Info().TBID : Info().ConditionTBID();
    par.ZBID = stored ? Info().ZBID : -1; // a new one: the table set's next number
    par.Name = Info().Name;
    par.Caption = caption;
    par.Kind = TRpZBKind::Analysis;
    if (!ShowRpTempletSaveAs(FConn, par, this))
        return false;
    FDesigner.Info.ClassID = par.ClassID;
    FDesigner.Info.TBID = par.TBID;
    FDesigner.Info.ZBID = par.ZBID;
    FDesigner.Info.Name = par.Name;
    FDesigner.Info.IsPublic = par.IsPublic;
    return true;
}

bool TfrmRpStudyDesign::SaveTemplet()
{
    // The sheet bytes are produced inside the guarded call, so a failure there is shown just like
    // a database error. The state below changes only after the save went through.
    if (!RunShowingErrors(
            this, [this] { SaveStudyTemplet(FConn, Info(), FDesigner.SheetBytes(), LoginGlobals().CurrentUser); }))
        return false;
    FDesigner.Info.Stored = true;
    FDirty = false;
    FPrintRep.SetIds(Info().ClassID, Info().TBID, Info().ZBID);
    ShowMessage(QStringLiteral("表样保存成功！"));
    return true;
}

bool TfrmRpStudyDesign::Save()
{
    // A stored template is saved under its key without asking. After a failed first save Stored is
    // still false, so the next attempt asks for the target again.
    if (!Info().Stored && !ChooseTarget(QStringLiteral("保存表样")))
        return false;
    return SaveTemplet();
}

bool TfrmRpStudyDesign::SaveAs()
{
    // The identity changes only with a save that happened.
    const TRpStudyDesignInfo kept = Info();
    if (!ChooseTarget(QStringLiteral("表样另存为...")))
        return false;
    if (SaveTemplet())
        return true;
    // Saving template 4 as number 9 has already put 9 into Info; if that save fails, 4 comes back
    // and a later plain save does not go to 9.
    FDesigner.Info = kept;
    return false;
}

void TfrmRpStudyDesign::reject()
{
    // A design never stored asks even without a change. Answering no closes without saving;
    // answering yes closes only if the save succeeds, so a cancelled target dialog or a database
    // error keeps the window and the work.
    if (!Info().Stored || FDirty) {
        if (ShowMessageBox(this, QStringLiteral("报表还没有保存，是否保存！"), NoticeCaption,
                           MB_YESNO | MB_ICONQUESTION)
                == IDYES
            && !Save())
            return;
    }
    TfrmFDesignBase::reject();
}

void TfrmRpStudyDesign::SetRowCol()
{
    TRpStudySetUpCounts counts{Info().TitleRows, Info().TitleCols, Info().DataRows, Info().DataCols};
    // Resize reports whether it altered the sheet, and only then is the design marked as changed.
    if (ShowRpStudySetUp(counts, this))
        Changing(FDesigner.Resize(counts.TitleRows, counts.TitleCols, counts.DataRows, counts.DataCols));
}

void TfrmRpStudyDesign::PreviewOrPrint(bool preview)
{
    // The sizes come from the design in memory, so a resize not yet saved already counts for the
    // printout.
    const TRpStudyDesignInfo &info = Info();
    if (preview)
        FPrintRep.Preview(info.MaxRow(), info.MaxCol(), info.TitleRows, info.TitleCols, true);
    else
        FPrintRep.Print(info.MaxRow(), info.MaxCol(), info.TitleRows, info.TitleCols, true, true);
}

void TfrmRpStudyDesign::Changing(bool changed)
{
    // Only sets the mark and does not clear it, so a command without effect cannot hide an earlier
    // change.
    if (changed)
        FDirty = true;
}

void TfrmRpStudyDesign::acMergAllExecute()
{
    Changing(FDesigner.Merge());
}

void TfrmRpStudyDesign::acInsertRowExecute()
{
    // The argument selects the direction: true inserts a row, false a column. DeleteLine follows
    // the same rule.
    Changing(FDesigner.InsertLine(true));
}

void TfrmRpStudyDesign::acinsertColExecute()
{
    Changing(FDesigner.InsertLine(false));
}

void TfrmRpStudyDesign::acDeleteRowExecute()
{
    Changing(FDesigner.DeleteLine(true));
}

void TfrmRpStudyDesign::acDeleteColExecute()
{
    Changing(FDesigner.DeleteLine(false));
}

// The clipboard commands act on the data area only.
void TfrmRpStudyDesign::acCellCopyExecute()
{
    // The selection is narrowed before the inherited command runs, because that command works on
    // whatever is selected. The paste and cut commands below depend on the same order.
    FDesigner.ClipSelection();
    TfrmFDesignBase::acCellCopyExecute();
}

void TfrmRpStudyDesign::acCellPatseExecute()
{
    FDesigner.ClipSelection();
    TfrmFDesignBase::acCellPatseExecute();
}

void TfrmRpStudyDesign::acCellPatseValueExecute()
{
    FDesigner.ClipSelection();
    TfrmFDesignBase::acCellPatseValueExecute();
}

void TfrmRpStudyDesign::acCellClearExecute()
{
    // Values only: the formats of the sheet stay.
    FDesigner.ClipSelection();
    Book().EditClear(F1ClearValues);
    // Marked directly, since no designer method reports this change.
    FDirty = true;
}

void TfrmRpStudyDesign::acCellCutExecute()
{
    FDesigner.ClipSelection();
    TfrmFDesignBase::acCellCutExecute();
}

void TfrmRpStudyDesign::F1DblClick(int, int)
{
    // The arrow keys move within the text.
    Book().StartEdit(false, true, false);
}

void ShowRpStudyDesignNew(TDMConn &conn, const TRpStudyNewSides &sides, QWidget *parent)
{
    // The designer lives on the stack and exec blocks until it closes, so the connection and the
    // sides need to last only for this call.
    TfrmRpStudyDesign designer(conn, parent);
    designer.NewTemplet(sides);
    designer.exec();
}

void ShowRpStudyDesignModi(TDMConn &conn, TDMRp &, const TRpStudyZBChoice &choice, QWidget *parent)
{
    TfrmRpStudyDesign designer(conn, parent);
    // When the template cannot be opened the user has already been told, and the designer window
    // is not shown.
    if (designer.OpenTemplet(choice))
        designer.exec();
}
