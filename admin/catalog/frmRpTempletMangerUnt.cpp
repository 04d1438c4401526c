/*
 * Runs a window in which the current tree node decides both the page on the right and what the
 * commands work on. The constructor makes actions, then the layout, then the menus, because each
 * step uses objects of the one before. A change of the current node goes to TreeChange, which
 * fills a page from the database and then enables the actions that fit. Adding, deleting and
 * sorting read the selection as IDs, write or open a dialog, and reload the tree at the IDs to be
 * selected next. Renaming starts in the tree's own editor and ends in its itemChanged signal, with
 * FRenaming linking the two.
 */
#include "frmRpTempletMangerUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "ProgramFolder.h"
#include "PublicVar_Lib.h"
#include "RpAdminMessages.h"
#include "RpExportFrame.h"
#include "RpImageLists.h"
#include "RpSchema_Lib.h"
#include "RpTBItemsPage.h"
#include "RpTreeSelection.h"
#include "RpWaitCursor.h"
#include "RpZBPreviewGrid.h"
#include "TF1Book6.h"
#include "famRpClassTreeUnt.h"
#include "frmRpChangeOrderUnt.h"
#include "frmRpDefFormulaUnt.h"
#include "frmRpItemAddUnt.h"
#include "frmRpStaticWaitMsg.h"
#include "frmRpTBInfoItemsUnt.h"
#include "frmRpTempletDesignUnt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// What a step of the window that failed was doing.
const QString ReadFailed = QStringLiteral("读取报表目录失败");

// The wait note with the hourglass for a long step; both go also when it raises.
struct WaitNote : TRpWaitCursor
{
    // The base class is built first and destroyed last, so the note opens and closes while the
    // hourglass is still up.
    WaitNote() { ShowStaticWaitMsg(); }
    ~WaitNote() { CloseStaticWaitMsg(); }
};

} // namespace

// The deepest ID that is not negative decides: {3, 7, -1} is a table set, {3, 7, 12} a sub-table.
// An empty selection also answers Class, so callers for whom that matters test IsEmpty first.
TRpCatalogLevel TfrmRpTempletManger::TSelection::Level() const
{
    if (ZBID >= 0)
        return TRpCatalogLevel::ZB;
    return TBID >= 0 ? TRpCatalogLevel::TB : TRpCatalogLevel::Class;
}

// Drops the deepest ID: {3, 7, 12} becomes {3, 7, -1}, that becomes {3, -1, -1}, and a system's
// parent is the empty selection.
TfrmRpTempletManger::TSelection TfrmRpTempletManger::TSelection::Parent() const
{
    if (ZBID >= 0)
        return {ClassID, TBID};
    return TBID >= 0 ? TSelection{ClassID} : TSelection{};
}

// The tree's signals are connected in CreateLayout, before LoadTree runs here, so TreeChange can
// already be called during the load. The members it uses must therefore exist by then.
TfrmRpTempletManger::TfrmRpTempletManger(TDMConn &conn, QWidget *parent) : TFormBase(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("报表管理器"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    CreateActions();
    CreateLayout();
    CreateMenus();
    resize(1000, 680);

    famTree->LoadTypes = {bltClass, bltTB, bltZB};
    famTree->SetAdoConnection(&conn);
    famTree->SetImages(ImageListEdit());
    famTree->LoadTree();
    TreeChange(); // the page of the node the tree selected, or none
    // A refused upgrade is reported but does not stop the window from opening.
    if (!UpgradeBiuldItems(conn))
        ShowRefusedChange(this, QStringLiteral("子表人员指标的小数位没有加入"));
}

void TfrmRpTempletManger::CreateActions()
{
    actInport = AddWindowAction(this, "actInport", QStringLiteral("接收"));
    actExport = AddWindowAction(this, "actExport", QStringLiteral("发送"));
    actClose = AddWindowAction(this, "actClose", QStringLiteral("退出"));
    actEditAddClass = AddWindowAction(this, "actEditAddClass", QStringLiteral("新建系统"));
    actEditAddTB = AddWindowAction(this, "actEditAddTB", QStringLiteral("新建套表"));
    actEditAddZB = AddWindowAction(this, "actEditAddZB", QStringLiteral("新建子表"));
    actEditReName = AddWindowAction(this, "actEditReName", QStringLiteral("重命名"), QKeySequence(Qt::Key_F2));
    actEditDelete =
        AddWindowAction(this, "actEditDelete", QStringLiteral("删除"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actEditSort = AddWindowAction(this, "actEditSort", QStringLiteral("排序"), QKeySequence(Qt::CTRL | Qt::Key_O));
    actHelpConent = AddWindowAction(this, "actHelpConent", QStringLiteral("内容"), QKeySequence(Qt::Key_F1));
    actHelpAbout = AddWindowAction(this, "actHelpAbout", QStringLiteral("关于"));
    actEditModify = AddWindowAction(this, "actEditModify", QStringLiteral("修改"), QKeySequence(Qt::CTRL | Qt::Key_E));
    actTBStruct = AddWindowAction(this, "actTBStruct", QStringLiteral("设置套表指标"));
    actRefresh = AddWindowAction(this, "actRefresh", QStringLiteral("刷新"), QKeySequence(Qt::Key_F5));
    actDefFormula = AddWindowAction(this, "actDefFormula", QStringLiteral("高级定义公式"));
    actDefFormulaSimple = AddWindowAction(this, "actDefFormulaSimple", QStringLiteral("公式"));
    ActSetupDWInfoCheck = AddWindowAction(this, "ActSetupDWInfoCheck", QStringLiteral("套表设置选项"));
    // The outside about box has no counterpart here.
    actHelpAbout->setVisible(false);

    // Qt does not support exceptions that leave a slot, so each handler runs inside
    // RunShowingErrors. The handler pointer is captured by value because the parameter is gone by
    // the time the action fires.
    const auto on = [this](QAction *action, void (TfrmRpTempletManger::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { RunShowingErrors(this, ReadFailed, [this, handler] { (this->*handler)(); }); });
    };
    on(actEditAddClass, &TfrmRpTempletManger::AddClass);
    on(actEditAddTB, &TfrmRpTempletManger::AddTB);
    on(actEditAddZB, &TfrmRpTempletManger::AddZB);
    on(actEditModify, &TfrmRpTempletManger::ModifyZB);
    on(actEditReName, &TfrmRpTempletManger::StartRename);
    on(actEditDelete, &TfrmRpTempletManger::DeleteSelected);
    on(actEditSort, &TfrmRpTempletManger::Sort);
    on(actRefresh, &TfrmRpTempletManger::Refresh);
    on(ActSetupDWInfoCheck, &TfrmRpTempletManger::SetupDWInfoCheck);
    // The formula window opens on the selected sub-table, as deep as there is one.
    const auto showFormulas = [this](void (*show)(TDMConn &, const TRpZBSelection &, QWidget *)) {
        // The selection is read when the action fires, not when it is connected, so the formula
        // window gets the node that is current at that moment.
        RunShowingErrors(this, ReadFailed, [this, show] { show(FConn, SelectedInTree(*famTree), this); });
    };
    connect(actDefFormula, &QAction::triggered, this, [showFormulas] { showFormulas(ShowRpDefFormulaAt); });
    connect(actDefFormulaSimple, &QAction::triggered, this, [showFormulas] { showFormulas(ShowRpDefFormulaSimple); });
    connect(actTBStruct, &QAction::triggered, this,
            [this] { RunShowingErrors(this, ReadFailed, [this] { ShowRpTBInfoItems(FConn, this); }); });
    connect(actExport, &QAction::triggered, this, [this] { SendOrReceive(true); });
    connect(actInport, &QAction::triggered, this, [this] { SendOrReceive(false); });
    connect(actClose, &QAction::triggered, this, &QDialog::reject);
    connect(actHelpConent, &QAction::triggered, this, [] {
        // Without the help file the action does nothing.
        const QString help = ProgramPath(QStringLiteral("RpHelp.chm"));
        if (QFileInfo::exists(help))
            QDesktopServices::openUrl(QUrl::fromLocalFile(help));
    });
}

void TfrmRpTempletManger::CreateLayout()
{
    famTree = new TfamRpClassTree(this);
    famTree->setObjectName(QStringLiteral("famTree"));
    famTree->veTree->setContextMenuPolicy(Qt::CustomContextMenu);

    // Widgets made here without a parent get one when they are added to a layout, splitter or
    // stack, which then also takes care of deleting them.
    lvTB = new QListWidget;
    lvTB->setObjectName(QStringLiteral("lvTB"));
    lvTB->setViewMode(QListView::IconMode);
    lvTB->setIconSize(QSize(32, 32));
    lvTB->setGridSize(QSize(96, 72));
    lvTB->setResizeMode(QListView::Adjust);
    lvTB->setMovement(QListView::Static);
    lvTB->setWordWrap(true);
    tsTB = new QWidget;
    (new QVBoxLayout(tsTB))->addWidget(lvTB);

    tsTBInfo = new TRpTBItemsPage(FConn);

    F1Book = new TF1Book6;
    F1Book->setObjectName(QStringLiteral("F1Book"));
    // This policy makes Qt emit customContextMenuRequested, which is connected below to the zoom
    // menu.
    F1Book->setContextMenuPolicy(Qt::CustomContextMenu);
    mm = new QPlainTextEdit;
    mm->setObjectName(QStringLiteral("mm"));
    mm->setReadOnly(true);
    sptmm = new QSplitter(Qt::Vertical);
    sptmm->addWidget(F1Book);
    sptmm->addWidget(mm);
    sptmm->setStretchFactor(0, 4);
    sptmm->setStretchFactor(1, 1);
    tsZBTemplet = new QWidget;
    (new QVBoxLayout(tsZBTemplet))->addWidget(sptmm);

    PCMain = new QStackedWidget;
    PCMain->setObjectName(QStringLiteral("PCMain"));
    for (QWidget *page : std::initializer_list<QWidget *>{tsTB, tsTBInfo, tsZBTemplet}) {
        page->layout()->setContentsMargins(0, 0, 0, 0);
        PCMain->addWidget(page);
    }

    // The pages come and go inside a side that keeps its place in the splitter.
    auto *pages = new QWidget;
    auto *pagesLayout = new QVBoxLayout(pages);
    pagesLayout->setContentsMargins(0, 0, 0, 0);
    pagesLayout->addWidget(PCMain);
    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(famTree);
    split->addWidget(pages);
    split->setStretchFactor(1, 1);
    // The two widths add up to the 1000 pixels the constructor asks for. With the stretch factor
    // on the right side alone, a wider window widens the pages and leaves the tree as it is.
    split->setSizes({249, 751});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SetEditImages({{actEditSort, riSort},
                   {actEditDelete, riDelete},
                   {actEditModify, riEntry},
                   {actEditReName, riRename},
                   {actRefresh, riRefresh},
                   {actDefFormulaSimple, riFormula},
                   {actClose, riExit}});
    auto *newMenu = new QMenu(this);
    newMenu->addActions({actEditAddClass, actEditAddTB, actEditAddZB});
    auto *newButton = new QToolButton(toolBar);
    newButton->setText(QStringLiteral("新建"));
    newButton->setIcon(ImageListEdit().value(riNew));
    newButton->setMenu(newMenu);
    // The button has no action of its own, so a click anywhere on it opens the menu.
    newButton->setPopupMode(QToolButton::InstantPopup);
    newButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->addWidget(newButton);
    toolBar->addActions({actEditSort, actEditDelete, actEditModify, actEditReName});
    toolBar->addSeparator();
    toolBar->addAction(actRefresh);
    toolBar->addSeparator();
    auto *formulaMenu = new QMenu(this);
    formulaMenu->addAction(actDefFormula);
    auto *formulaButton = new QToolButton(toolBar);
    formulaButton->setDefaultAction(actDefFormulaSimple);
    formulaButton->setMenu(formulaMenu);
    // A click on the button itself runs the simple formula action; the arrow beside it opens the
    // menu with the advanced one.
    formulaButton->setPopupMode(QToolButton::MenuButtonPopup);
    formulaButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->addWidget(formulaButton);
    toolBar->addSeparator();
    toolBar->addAction(actClose);
    layout->addWidget(toolBar);
    layout->addWidget(split, 1);

    connect(famTree->veTree, &QTreeWidget::currentItemChanged, this,
            [this] { RunShowingErrors(this, ReadFailed, [this] { TreeChange(); }); });
    // itemChanged fires for changes of flags and icons as well as text, and for nodes nobody is
    // editing. Comparing with FRenaming, which is null outside a rename, lets through just the
    // node being renamed.
    connect(famTree->veTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *node) {
        if (node == FRenaming)
            RunShowingErrors(this, ReadFailed, [this, node] { FinishRename(node); });
    });
    // A disabled action ignores trigger, so a double click on a system or table set does not open
    // the designer once UpdateActions has run.
    connect(famTree->veTree, &QTreeWidget::itemDoubleClicked, actEditModify, &QAction::trigger);
    // The node under the mouse becomes current first, because the menu's commands work on the
    // current node. A click on empty space keeps the selection. The position is in viewport
    // coordinates, hence the mapping through the viewport.
    connect(famTree->veTree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QTreeWidgetItem *node = famTree->veTree->itemAt(at))
            famTree->veTree->setCurrentItem(node);
        PopupMenu2->popup(famTree->veTree->viewport()->mapToGlobal(at));
    });
    // The list entry carries the table set's ID, put there by ShowTBs. The system's ID comes from
    // the tree, where the system is still selected while this page shows.
    connect(lvTB, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        RunShowingErrors(this, ReadFailed,
                         [this, item] { famTree->LocateTB(Selected().ClassID, item->data(Qt::UserRole).toInt()); });
    });
    connect(F1Book, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu3->popup(F1Book->viewport()->mapToGlobal(at)); });
}

void TfrmRpTempletManger::CreateMenus()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->addActions({actEditAddClass, actEditAddTB, actEditAddZB});
    PopupMenu2->addSeparator();
    PopupMenu2->addActions({actEditModify, actEditDelete, actEditReName});

    // The menu starts at the present zoom and reports a choice through SetZoom.
    PopupMenu3 = NewZoomMenu(this, FZoom, [this](int percent) { SetZoom(percent); });

    auto *bar = new QMenuBar(this);
    QMenu *file = bar->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({actExport, actInport});
    file->addSeparator();
    file->addAction(actClose);
    QMenu *edit = bar->addMenu(QStringLiteral("编辑(&E)"));
    edit->addActions({actEditAddClass, actEditAddTB, actEditAddZB});
    edit->addSeparator();
    edit->addActions({actEditDelete, actEditSort, actEditReName});
    QMenu *setup = bar->addMenu(QStringLiteral("设置(&S)"));
    setup->addAction(ActSetupDWInfoCheck);
    setup->addSeparator();
    // These two entries have a wording of their own, so they are separate actions that merely
    // trigger the shared ones.
    setup->addAction(QStringLiteral("定义公式－－简单"), actDefFormulaSimple, &QAction::trigger);
    setup->addAction(QStringLiteral("定义公式－－高级"), actDefFormula, &QAction::trigger);
    QMenu *help = bar->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(actHelpConent);
    help->addSeparator();
    help->addAction(actHelpAbout);
    // The menu bar hangs on the window's layout, which CreateLayout has made; calling this method
    // earlier would find no layout.
    layout()->setMenuBar(bar);
}

// The tree is asked anew on each call and no copy is kept, so the answer changes as soon as the
// current node does. Code that reloads the tree has to take the selection beforehand.
TfrmRpTempletManger::TSelection TfrmRpTempletManger::Selected() const
{
    const TRpZBSelection at = SelectedInTree(*famTree);
    return {at.ClassID, at.TBID, at.ZBID};
}

void TfrmRpTempletManger::Locate(const TSelection &selection)
{
    LocateInTree(*famTree, {selection.ClassID, selection.TBID, selection.ZBID});
}

// A table set can be added from a node of any level, since AddTB needs just the system's ID. A
// sub-table needs a table set, so {3, -1, -1} disables it while {3, 7, -1} and {3, 7, 12} allow
// it. Actions not named here, such as sorting and refreshing, keep their state.
void TfrmRpTempletManger::UpdateActions()
{
    const TSelection selection = Selected();
    const bool any = !selection.IsEmpty();
    actEditModify->setEnabled(any && selection.Level() == TRpCatalogLevel::ZB);
    actEditAddZB->setEnabled(any && selection.Level() != TRpCatalogLevel::Class);
    for (QAction *action : {actEditDelete, actEditAddTB, actEditReName})
        action->setEnabled(any);
}

// With nothing selected the whole stack is hidden and no page is read. Otherwise the level picks
// the page, and the contents are read from the database again on each visit.
void TfrmRpTempletManger::TreeChange()
{
    const TSelection selection = Selected();
    PCMain->setVisible(!selection.IsEmpty());
    if (!selection.IsEmpty()) {
        switch (selection.Level()) {
        case TRpCatalogLevel::Class: ShowTBs(selection.ClassID); break;
        case TRpCatalogLevel::TB:
            PCMain->setCurrentWidget(tsTBInfo);
            tsTBInfo->Load(selection.ClassID, selection.TBID);
            break;
        case TRpCatalogLevel::ZB: ShowPreview(selection); break;
        }
    }
    UpdateActions();
}

void TfrmRpTempletManger::ShowTBs(int32_t classId)
{
    PCMain->setCurrentWidget(tsTB);
    // Clearing deletes the entries of the system shown before; without it the table sets of both
    // would stand in one list.
    lvTB->clear();
    const QIcon icon = ImageListBig().value(riTableSet);
    for (const TRpOrderEntry &tb : ReadOrderEntries(FConn, TRpCatalogLevel::TB, classId, -1)) {
        // Giving the list to the constructor appends the entry and makes the list its owner.
        auto *item = new QListWidgetItem(icon, tb.Name, lvTB);
        item->setData(Qt::UserRole, tb.ID);
    }
}

// Also called by ModifyZB after the designer closes, so it must fill the page completely even when
// the same sub-table is already showing.
void TfrmRpTempletManger::ShowPreview(const TSelection &zb)
{
    TRpWaitCursor wait;
    const TRpZBPreview preview = ReadZBPreview(FConn, zb.ClassID, zb.TBID, zb.ZBID);
    TF1Book *book = F1Book->Book();
    ShowZBPreview(this, *book, preview, FZoom);
    book->SetHdrHeight(230);
    book->SetHdrWidth(500);
    ClearHeadings(*book);
    // A note of blanks alone counts as no note: the box is hidden and the splitter gives its room
    // to the sheet.
    const QString note = preview.NoteInfo.trimmed();
    mm->setPlainText(note);
    mm->setVisible(!note.isEmpty());
    F1Book->viewport()->update();
    // The page is switched last, so a read that raises leaves the former page in front.
    PCMain->setCurrentWidget(tsZBTemplet);
}

void TfrmRpTempletManger::SetZoom(int percent)
{
    FZoom = percent;
    F1Book->Book()->SetViewScale(percent);
    // The scale is set on the book and not on the widget, so the widget is told to repaint.
    F1Book->viewport()->update();
}

// Takes IDs and not a node, because a node pointer from before LoadTree cannot be relied on
// afterwards. Locate goes as deep as it finds entries, so an ID that was never stored ends at its
// nearest stored parent.
void TfrmRpTempletManger::Reload(const TSelection &selection)
{
    famTree->LoadTree();
    Locate(selection);
    // Set here directly and not left to the tree's signal, so that an empty tree also hides the
    // pages.
    PCMain->setVisible(famTree->veTree->topLevelItemCount() > 0 && !Selected().IsEmpty());
    UpdateActions();
}

void TfrmRpTempletManger::AddClass()
{
    TRpItemAddPar par{QStringLiteral("新建系统"), 0};
    if (!ShowRpItemAdd(FConn, par, this))
        return;
    // A refused insert does not return early: the reload below then shows what is really stored.
    if (!InsertClass(FConn, par.NewID, par.Name))
        ShowRefusedChange(this, QStringLiteral("系统 %1 没有建立").arg(par.Name));
    Reload({par.NewID});
}

void TfrmRpTempletManger::AddTB()
{
    // Just the system's ID is used, so the command works from a table set or sub-table too. With
    // {3, 7, 12} selected and 9 as the new ID, the reload goes to {3, 9, -1}.
    const int32_t classId = Selected().ClassID;
    if (classId < 0)
        return;
    TRpItemAddPar par{QStringLiteral("新建套表"), 1, classId};
    if (!ShowRpItemAdd(FConn, par, this))
        return;
    if (!InsertTB(FConn, classId, par.NewID, par.Name))
        ShowRefusedChange(this, QStringLiteral("套表 %1 没有建立").arg(par.Name));
    Reload({classId, par.NewID});
}

// NewRpTempletDesign reports success but no ID, so the reload returns to the node that was
// selected before and not to the new sub-table.
void TfrmRpTempletManger::AddZB()
{
    const TSelection selection = Selected();
    if (!selection.IsEmpty() && NewRpTempletDesign(FConn, this, selection.ClassID, selection.TBID))
        Reload(selection);
}

void TfrmRpTempletManger::ModifyZB()
{
    const TSelection selection = Selected();
    // The level is tested here as well because ShowRpTempletManger enables the action whatever is
    // selected. An empty selection has the level Class and so falls out too.
    if (selection.Level() == TRpCatalogLevel::ZB) {
        OpenRpTempletDesign(FConn, this, selection.ClassID, selection.TBID, selection.ZBID);
        ShowPreview(selection); // the preview shows what was saved
    }
}

void TfrmRpTempletManger::StartRename()
{
    QTreeWidgetItem *node = famTree->veTree->currentItem();
    if (!node)
        return;
    node->setFlags(node->flags() | Qt::ItemIsEditable); // itemChanged fires: not renaming yet
    // Set after the flags and before the editor opens: earlier, the change of flags would count as
    // a finished rename; later, the edit could be missed.
    FRenaming = node;
    FNameBefore = node->text(0);
    famTree->veTree->editItem(node, 0);
}

void TfrmRpTempletManger::FinishRename(QTreeWidgetItem *node)
{
    // Cleared first, because the change of flags on the next line fires itemChanged again and
    // would otherwise enter this method a second time.
    FRenaming = nullptr;
    node->setFlags(node->flags() & ~Qt::ItemIsEditable);
    const QString name = node->text(0).trimmed();
    if (name == FNameBefore)
        return;
    const TSelection selection = Selected();
    // An empty text means the name is allowed; otherwise it is the message for the user. The write
    // further down can still be refused by itself, so both paths put the old name back.
    const QString refusal =
        CheckCatalogName(FConn, selection.Level(), selection.ClassID, selection.TBID, selection.ZBID, name);
    const auto restore = [&] {
        // Blocks the signals of the tree widget, not those of its model, so the view still
        // repaints while no itemChanged handler runs.
        const QSignalBlocker quiet(famTree->veTree);
        node->setText(0, FNameBefore);
    };
    if (!refusal.isEmpty()) {
        restore();
        ShowMessageBox(this, refusal, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!RenameCatalogEntry(FConn, selection.Level(), selection.ClassID, selection.TBID, selection.ZBID, name)) {
        restore();
        ShowRefusedChange(this, QStringLiteral("%1 没有改名").arg(FNameBefore));
        return;
    }
    // The node is corrected in place and the tree is not reloaded. Writing the trimmed name back
    // turns a typed " A1 " into the stored "A1".
    const QSignalBlocker quiet(famTree->veTree);
    node->setText(0, name);
    if (selection.Level() == TRpCatalogLevel::TB)
        TreeChange();
}

void TfrmRpTempletManger::DeleteSelected()
{
    const TSelection selection = Selected();
    // The empty test comes first, so no question is asked when there is nothing to delete.
    if (selection.IsEmpty()
        || ShowMessageBox(this, QStringLiteral("此操作不可恢复，要继续吗？"), NoticeCaption,
                          MB_YESNO | MB_ICONINFORMATION)
            != IDYES)
        return;
    // Declared outside the block so that the result outlives the wait note, which must be gone
    // before a message box appears.
    bool deleted = false;
    {
        // A system's cascade drops the data tables of all its sub-tables.
        WaitNote wait;
        switch (selection.Level()) {
        case TRpCatalogLevel::Class: deleted = DeleteRpClass(FConn, selection.ClassID); break;
        case TRpCatalogLevel::TB: deleted = DeleteRpTB(FConn, selection.ClassID, selection.TBID); break;
        case TRpCatalogLevel::ZB: deleted = DeleteRpZB(FConn, selection.ClassID, selection.TBID, selection.ZBID); break;
        }
    }
    // The name is read from the current node before Reload, while that node still exists.
    if (!deleted)
        ShowRefusedChange(this, QStringLiteral("%1 没有全部删除").arg(famTree->veTree->currentItem()->text(0)));
    // The parent takes the selection; what is still stored stays in the tree.
    Reload(deleted ? selection.Parent() : selection);
}

// Works on the level of the selected node. The reload finds the entry by its IDs and not by its
// position, so it can be selected again after the order has changed.
void TfrmRpTempletManger::Sort()
{
    const TSelection selection = Selected();
    if (selection.IsEmpty())
        return;
    TRpChangeOrderPar par{selection.ClassID, selection.TBID, selection.Level()};
    if (ShowRpChangeOrder(FConn, par, this))
        Reload(selection);
}

void TfrmRpTempletManger::Refresh()
{
    TRpWaitCursor wait;
    // Selected is evaluated as the argument, before Reload touches the tree, so the old IDs
    // survive the reload.
    Reload(Selected());
}

void TfrmRpTempletManger::SetupDWInfoCheck()
{
    const TSelection selection = Selected();
    // UpdateActions does not handle this action, so it can fire on any level; outside a table set
    // it simply returns.
    if (selection.IsEmpty() || selection.Level() != TRpCatalogLevel::TB)
        return;
    TFormDlgEsc dialog(this);
    dialog.setWindowTitle(QStringLiteral("设置"));
    auto *panel = new QFrame(&dialog);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *check = new QCheckBox(QStringLiteral("自动审核单位信息"), panel);
    check->setObjectName(QStringLiteral("cbAutoCheck"));
    (new QVBoxLayout(panel))->addWidget(check);
    const TDialogButtonRow buttons = MakeDialogButtonRow(&dialog);
    connect(buttons.OK, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(panel);
    layout->addLayout(buttons.Layout);
    dialog.SetClientSize(256, 158);
    // Read before the dialog opens, so an error in reading is reported without showing a box with
    // a wrong state.
    check->setChecked(ReadTBAutoCheck(FConn, selection.ClassID, selection.TBID));
    // The store runs after OK alone. The check box is still valid here because the dialog that
    // owns it lives until the method returns.
    if (dialog.exec() == QDialog::Accepted
        && !StoreTBAutoCheck(FConn, selection.ClassID, selection.TBID, check->isChecked()))
        ShowRefusedChange(this, QStringLiteral("套表设置选项没有保存"));
}

void TfrmRpTempletManger::SendOrReceive(bool send)
{
    TRpExchangeRangeParam param;
    FillPublicParam(param);
    param.IsSend = send;
    // Receiving needs a file first, and cancelling the file dialog ends the command before the
    // exchange is called.
    if (!send) {
        param.FileName = QFileDialog::getOpenFileName(this, QStringLiteral("接收表样"), QString(),
                                                      QStringLiteral("报表文件(*.QZP)"));
        if (param.FileName.isEmpty())
            return;
    }
    CallRpRecordExport(QStringLiteral("RpExchange"), "ShowSendRangeDlg", param);
    // Receiving may change the catalogue, so the tree is read again; sending leaves it alone. The
    // error wrapper is here because this method is connected directly and not through the helper
    // in CreateActions.
    if (!send)
        RunShowingErrors(this, ReadFailed, [this] { Refresh(); });
}

void ShowRpTempletManger(TDMConn &conn, QWidget *parent)
{
    // Declared outside the block so that the hourglass ends before exec while the window lives on.
    std::unique_ptr<TfrmRpTempletManger> window;
    {
        TRpWaitCursor wait;
        // The enabling below lasts until the next node change or reload runs UpdateActions. The
        // five handlers return without doing anything when nothing is selected, so this holds for
        // an empty catalogue too.
        window = std::make_unique<TfrmRpTempletManger>(conn, parent);
        window->Locate({LoginGlobals().CurClassID, LoginGlobals().CurTBID});
        // Every catalogue action is offered at opening, whatever is selected.
        for (QAction *action : {window->actEditModify, window->actEditAddZB, window->actEditDelete,
                                window->actEditAddTB, window->actEditReName})
            action->setEnabled(true);
    }
    // Maximised before exec shows it: a window already shown would not become modal.
    window->setWindowState(Qt::WindowMaximized);
    window->exec();
}
