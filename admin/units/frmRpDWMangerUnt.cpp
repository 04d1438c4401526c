/*
 * Main window for maintaining the units of a table set: a tree selects the set, a list shows its
 * units, and the actions work on the selected rows. The steps share one pattern: take the set from
 * SelectedSet(), stop if its ClassID is negative, change the database through the unit functions,
 * then call LoadUnits, which rebuilds the list from the database and reselects rows by id. The
 * list is therefore never patched by hand. LoadUnits deletes the old row items, so ids, not item
 * pointers, carry a selection across a reload. FFlag is fixed at construction and becomes part of
 * every set passed on.
 */
#include "frmRpDWMangerUnt.h"

#include "DBErrorText.h"
#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpAdminMessages.h"
#include "RpExportFrame.h"
#include "RpImageLists.h"
#include "RpKey_Lib.h"
#include "RpWaitCursor.h"
#include "ShellOpen.h"
#include "TextConvert.h"
#include "famRpClassTreeUnt.h"
#include "frmRpDWDialogsUnt.h"
#include "frmRpDWInfoEditUnt.h"
#include "frmRpStaticWaitMsg.h"
#include "veFunDialog.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column indexes of lvDW; the order has to match the header labels in CreateLayout and the texts
// given to each row in LoadUnits.
enum TUnitColumn { colName, colID, colDescript };

// The wait message for a scope.
struct TWaitMessage
{
    // Shown on construction and closed by the destructor, so the message also goes away when the
    // work raises an exception. Copying is disabled because each copy would close it once more.
    explicit TWaitMessage(const QString &text) { ShowStaticWaitMsg(text); }
    ~TWaitMessage() { CloseStaticWaitMsg(); }
    TWaitMessage(const TWaitMessage &) = delete;
    TWaitMessage &operator=(const TWaitMessage &) = delete;
};

// Reads the number LoadUnits stored as item data, so the id does not depend on the text displayed
// in the column.
int32_t UnitID(const QTreeWidgetItem *item)
{
    return item->data(colID, Qt::UserRole).toInt();
}

} // namespace

// The order of the calls matters: the layout places actions, and the menus need both the actions
// and the menu bar that CreateLayout installs. The tree's settings, connection and images are
// given before LoadTree. The last UpdateActions sets the actions even if loading the tree selected
// nothing.
TfrmRpDWManger::TfrmRpDWManger(TDMConn &conn, int32_t flag, bool administrator, QWidget *parent)
    : TFormBase(parent), FConn(conn), FFlag(flag), FAdministrator(administrator)
{
    setWindowTitle(QStringLiteral("单位管理"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    EnsureDWColumns(conn);
    CreateActions();
    CreateLayout();
    CreateMenus();
    resize(900, 600);
    famTree->LoadTypes = {bltClass, bltTB};
    famTree->ShowID = true;
    famTree->SetAdoConnection(&conn);
    famTree->SetImages(ImageListEdit());
    famTree->LoadTree();
    UpdateActions();
}

void TfrmRpDWManger::CreateActions()
{
    actDWAdd = AddWindowAction(this, "actDWAdd", QStringLiteral("添加"), QKeySequence(Qt::CTRL | Qt::Key_N));
    actDWBatAdd = AddWindowAction(this, "actDWBatAdd", QStringLiteral("批量添加"));
    actDWPublicAdd = AddWindowAction(this, "actDWPublicAdd", QStringLiteral("从公用单位添加"));
    actDWDelete = AddWindowAction(this, "actDWDelete", QStringLiteral("删除"), QKeySequence(Qt::CTRL | Qt::Key_Delete));
    actDWModify = AddWindowAction(this, "actDWModify", QStringLiteral("重命名"));
    actDWInfo = AddWindowAction(this, "actDWInfo", QStringLiteral("单位信息"), QKeySequence(Qt::CTRL | Qt::Key_B));
    ActDescript = AddWindowAction(this, "ActDescript", QStringLiteral("备注"));
    actChangeID = AddWindowAction(this, "actChangeID", QStringLiteral("改编号"));
    actMoveUp = AddWindowAction(this, "actMoveUp", QStringLiteral("上移"));
    actMoveDown = AddWindowAction(this, "actMoveDown", QStringLiteral("下移"));
    actToExcel = AddWindowAction(this, "actToExcel", QStringLiteral("导出单位列表"));
    ActExport = AddWindowAction(this, "ActExport", QStringLiteral("导出 ..."));
    actSelectAll = AddWindowAction(this, "actSelectAll", QStringLiteral("全选"));
    actUnSelectAll = AddWindowAction(this, "actUnSelectAll", QStringLiteral("反向选择"));
    actHelpConent = AddWindowAction(this, "actHelpConent", QStringLiteral("内容"), QKeySequence(Qt::Key_F1));
    actHelpAbout = AddWindowAction(this, "actHelpAbout", QStringLiteral("关于"));
    actClose = AddWindowAction(this, "actClose", QStringLiteral("退出"));
    // Deleting units deletes their figures: the administrator's, as clearing data is.
    actDWDelete->setVisible(FAdministrator);

    // Database steps can raise exceptions, which must not leave a Qt slot, so each one runs inside
    // RunShowingErrors. The step is captured by value because the connection outlives this
    // function.
    const auto on = [this](QAction *action, const std::function<void()> &step) {
        connect(action, &QAction::triggered, this, [this, step] { RunShowingErrors(this, step); });
    };
    on(actDWAdd, [this] { AddUnit(); });
    on(actDWBatAdd, [this] {
        QStringList lines;
        // Without a selected table set the condition is false before the dialog opens, so the user
        // is not asked for names that have nowhere to go.
        if (SelectedSet().ClassID >= 0 && ShowRpDWBatAdd(this, lines))
            AddNames(lines);
    });
    on(actDWPublicAdd, [this] {
        QStringList names;
        // The set is tested first here as well, since the dialog reads its names for that set.
        if (SelectedSet().ClassID >= 0 && ShowRpDWPublic(this, FConn, SelectedSet(), names))
            AddNames(names);
    });
    on(actDWDelete, [this] { DeleteUnits(); });
    on(actDWModify, [this] { RenameUnit(); });
    on(actDWInfo, [this] { EditInfo(); });
    on(ActDescript, [this] { EditDescript(); });
    on(actChangeID, [this] { ChangeID(); });
    on(actMoveUp, [this] { MoveUnit(-1); });
    on(actMoveDown, [this] { MoveUnit(1); });
    on(actToExcel, [this] { AskExportList(); });
    on(ActExport, [this] { AskExportNames(); });
    connect(actSelectAll, &QAction::triggered, this, [this] { lvDW->selectAll(); });
    connect(actUnSelectAll, &QAction::triggered, this, [this] {
        // Inverts the selection row by row: with rows 1 and 3 of 4 selected, rows 2 and 4 are
        // selected afterwards.
        for (int i = 0; i < lvDW->topLevelItemCount(); ++i)
            lvDW->topLevelItem(i)->setSelected(!lvDW->topLevelItem(i)->isSelected());
    });
    connect(actHelpConent, &QAction::triggered, this, [] { ShowRpHelp(); });
    connect(actClose, &QAction::triggered, this, &QDialog::reject);
}

// Expects the actions to exist already. The menu bar is installed empty and filled later by
// CreateMenus.
void TfrmRpDWManger::CreateLayout()
{
    famTree = new TfamRpClassTree(this);
    famTree->setObjectName(QStringLiteral("famTree"));
    lvDW = new QTreeWidget(this);
    lvDW->setObjectName(QStringLiteral("lvDW"));
    lvDW->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("编号"), QStringLiteral("备注")});
    lvDW->setRootIsDecorated(false);
    lvDW->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvDW->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvDW->setAlternatingRowColors(true);
    lvDW->header()->setStretchLastSection(true);
    // Screens at least 1024 pixels wide get 250 pixels for the tree and the name column, narrower
    // ones 200.
    const bool wide = screen() && screen()->geometry().width() >= 1024;
    lvDW->setColumnWidth(colName, wide ? 250 : 200);
    lvDW->setColumnWidth(colID, 80);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(famTree);
    split->addWidget(lvDW);
    split->setStretchFactor(1, 1);
    split->setSizes({wide ? 250 : 200, 650});

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    SetEditImages({{actDWAdd, riAdd},
                   {actDWDelete, riDelete},
                   {actDWModify, riRename},
                   {actDWInfo, riUnitInfo},
                   {actToExcel, riExport},
                   {actChangeID, riChangeID},
                   {actMoveUp, riMoveUp},
                   {actMoveDown, riMoveDown},
                   {actClose, riExit}});
    toolBar->addAction(actDWAdd);
    toolBar->addActions({actDWDelete, actDWModify, actDWInfo, actToExcel});
    toolBar->addSeparator();
    toolBar->addAction(actChangeID);
    toolBar->addSeparator();
    toolBar->addActions({actMoveUp, actMoveDown});
    toolBar->addSeparator();
    toolBar->addAction(actClose);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("MainMenu"));
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(split, 1);

    // Moving to another tree node reloads the list, also when the program moves it, as Locate
    // does. LoadUnits reads the database, hence RunShowingErrors.
    connect(famTree->veTree, &QTreeWidget::currentItemChanged, this,
            [this] { RunShowingErrors(this, [this] { LoadUnits(); }); });
    connect(lvDW, &QTreeWidget::itemSelectionChanged, this, &TfrmRpDWManger::UpdateActions);
    connect(lvDW, &QTreeWidget::itemDoubleClicked, this, [this] { RunShowingErrors(this, [this] { EditInfo(); }); });
}

// The cast holds because CreateLayout has put a QMenuBar into the layout; calling this earlier
// would find no layout.
void TfrmRpDWManger::CreateMenus()
{
    auto *menuBar = static_cast<QMenuBar *>(layout()->menuBar());
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(ActExport);
    file->addSeparator();
    file->addAction(actClose);
    QMenu *units = menuBar->addMenu(QStringLiteral("单位(&O)"));
    units->addAction(actDWAdd);
    units->addSeparator();
    units->addActions({actDWDelete, actDWModify, actDWInfo, ActDescript});
    units->addSeparator();
    units->addActions({actSelectAll, actUnSelectAll});
    QMenu *help = menuBar->addMenu(QStringLiteral("帮助(&H)"));
    help->addAction(actHelpConent);

    PopupMenuTree = new QMenu(this);
    PopupMenuTree->addAction(actDWAdd);
    PopupMenuList = new QMenu(this);
    PopupMenuList->addAction(actDWAdd);
    PopupMenuList->addSeparator();
    PopupMenuList->addActions({actDWDelete, actDWModify, actDWInfo, ActDescript});
    PopupMenuList->addSeparator();
    PopupMenuList->addAction(actChangeID);
    PopupMenuList->addSeparator();
    PopupMenuList->addActions({actSelectAll, actUnSelectAll});
    famTree->veTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // For item views Qt reports the menu position in viewport coordinates, so it is the viewport
    // that maps it to the screen; mapping from the widget would shift the menu by the header and
    // frame.
    connect(famTree->veTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuTree->popup(famTree->veTree->viewport()->mapToGlobal(at)); });
    lvDW->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvDW, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuList->popup(lvDW->viewport()->mapToGlobal(at)); });
}

// Called after every reload and selection change. Adding and exporting the list need a table set,
// the other steps listed here also a selected unit, and deleting an administrator in addition.
void TfrmRpDWManger::UpdateActions()
{
    const bool hasSet = SelectedSet().ClassID >= 0;
    const bool hasUnit = hasSet && CurrentUnit();
    for (QAction *action : {actDWAdd, actDWBatAdd, actToExcel})
        action->setEnabled(hasSet);
    for (QAction *action : {actDWModify, actDWInfo, ActDescript, actChangeID, actMoveUp, actMoveDown})
        action->setEnabled(hasUnit);
    actDWDelete->setEnabled(hasUnit && FAdministrator);
}

// The class id comes from the parent node, so a table set node without a parent does not count. A
// ClassID of -1 means no set is selected, and callers test for a negative value before using the
// result.
TRpDWSet TfrmRpDWManger::SelectedSet() const
{
    const QTreeWidgetItem *node = famTree->veTree->currentItem();
    if (!node || TfamRpClassTree::NodeKind(node) != rnkTB || !node->parent())
        return {-1, -1, FFlag};
    return {TfamRpClassTree::NodeID(node->parent()), TfamRpClassTree::NodeID(node), FFlag};
}

void TfrmRpDWManger::Locate(int32_t classId, int32_t tbId)
{
    famTree->LocateTB(classId, tbId);
}

// Rebuilds the list and selects the rows whose ids are given; ids that are no longer in the set
// are ignored, and an empty list selects nothing.
void TfrmRpDWManger::LoadUnits(const QVector<int32_t> &selectIds)
{
    TRpWaitCursor wait;
    // Deletes all row items. Pointers obtained from CurrentUnit before this call are invalid
    // afterwards.
    lvDW->clear();
    const TRpDWSet set = SelectedSet();
    if (set.ClassID >= 0) {
        const QIcon icon = ImageListEdit().value(riUnit);
        for (const TRpDWUnit &unit : ReadDWUnits(FConn, set)) {
            auto *item = new QTreeWidgetItem(lvDW, {unit.Name, QString::number(unit.DWID), unit.Descript});
            item->setIcon(colName, icon);
            item->setData(colID, Qt::UserRole, unit.DWID);
            if (selectIds.contains(unit.DWID)) {
                item->setSelected(true);
                // The Current flag moves the current row without touching the selection. The
                // default would clear the other rows, so after a batch addition only the last new
                // unit would stay selected.
                lvDW->setCurrentItem(item, colName, QItemSelectionModel::Current);
            }
        }
    }
    UpdateActions();
}

// Walks the rows from top to bottom, so the ids come in list order, which selectedItems() does not
// promise.
QVector<int32_t> TfrmRpDWManger::SelectedIds() const
{
    QVector<int32_t> ids;
    for (int i = 0; i < lvDW->topLevelItemCount(); ++i) {
        if (lvDW->topLevelItem(i)->isSelected())
            ids.append(UnitID(lvDW->topLevelItem(i)));
    }
    return ids;
}

// The unit that single-unit steps work on. The current row can be unselected, for example after
// Ctrl+click, so it counts only while selected; otherwise the first entry of selectedItems() is
// taken, and null means no selection.
QTreeWidgetItem *TfrmRpDWManger::CurrentUnit() const
{
    QTreeWidgetItem *item = lvDW->currentItem();
    if (item && item->isSelected())
        return item;
    const QList<QTreeWidgetItem *> selected = lvDW->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// name is both the suggestion in the input box and its result. A cancelled box or a name of blanks
// ends the step without a message.
void TfrmRpDWManger::AddUnit()
{
    const TRpDWSet set = SelectedSet();
    QString name = QStringLiteral("未命名单位");
    if (set.ClassID < 0
        || !TveFunctionDialog::InputBox(QStringLiteral("请输入单位名称"), QStringLiteral("添加单位"),
                                        QStringLiteral("S"), false, name))
        return;
    name = name.trimmed();
    if (name.isEmpty())
        return;
    int32_t id = 0;
    // Only Added goes on; an existing name and a failed write are told differently and leave the
    // list as it is.
    switch (AddDWUnit(FConn, set, name, id)) {
    case TRpDWAdd::NameExists:
        ShowMessageBox(this, QStringLiteral("该单位已经存在"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    case TRpDWAdd::Failed: ShowRefusedChange(this, QStringLiteral("单位 %1 没有添加").arg(name)); return;
    case TRpDWAdd::Added: break;
    }
    // The new unit is listed and selected first, then its information is opened. showMsg is false
    // so that a table set without items causes no message after each addition.
    LoadUnits({id});
    OpenInfo(id, name, false);
}

// Adds the names one by one, so a failure does not undo the units added before it. Blank lines are
// skipped, names that exist are passed over silently, and failures are gathered into a single
// message. From "A", "" and "B", where B exists, only A is added and nothing is reported.
void TfrmRpDWManger::AddNames(const QStringList &names)
{
    const TRpDWSet set = SelectedSet();
    if (set.ClassID < 0)
        return;
    QVector<int32_t> added;
    QStringList refused;
    {
        TRpWaitCursor wait;
        for (const QString &line : names) {
            const QString name = line.trimmed();
            int32_t id = 0;
            if (name.isEmpty())
                continue;
            const TRpDWAdd result = AddDWUnit(FConn, set, name, id);
            if (result == TRpDWAdd::Added)
                added.append(id);
            else if (result == TRpDWAdd::Failed)
                refused << name;
        }
    }
    // Reloads before the message, so the user already sees and has selected what was added.
    LoadUnits(added);
    if (!refused.isEmpty())
        ShowRefusedChange(this, QStringLiteral("单位 %1 没有添加").arg(refused.join(QStringLiteral("、"))));
}

// Renames the current unit only, even if several rows are selected. The id is kept apart from the
// item because it is needed for the reselection.
void TfrmRpDWManger::RenameUnit()
{
    QTreeWidgetItem *item = CurrentUnit();
    const TRpDWSet set = SelectedSet();
    if (!item || set.ClassID < 0)
        return;
    QString name = item->text(colName);
    if (!TveFunctionDialog::InputBox(QStringLiteral("请输入单位新名称"), QStringLiteral("修改单位"),
                                     QStringLiteral("S"), false, name))
        return;
    name = name.trimmed();
    const int32_t id = UnitID(item);
    if (name.isEmpty())
        return;
    if (DWNameExists(FConn, set, name, id)) {
        ShowMessageBox(this, QStringLiteral("该单位已经存在"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The message still needs the old name from the item, so it comes before LoadUnits, which
    // deletes that item. The reload follows in both cases and shows the name actually stored.
    if (!RenameDWUnit(FConn, set, id, name))
        ShowRefusedChange(this, QStringLiteral("单位 %1 没有改名").arg(item->text(colName)));
    LoadUnits({id});
}

// Acts on the whole selection, unlike the steps that use CurrentUnit. The ids are collected before
// the question, so the answer applies to exactly those rows.
void TfrmRpDWManger::DeleteUnits()
{
    const TRpDWSet set = SelectedSet();
    const QVector<int32_t> ids = SelectedIds();
    // The right is checked here too and does not rest on the action being hidden and disabled.
    if (!FAdministrator || set.ClassID < 0 || ids.isEmpty())
        return;
    if (TveFunctionDialog::ConfirmYesNo(this, QStringLiteral("此操作不可恢复, 要继续吗？")) != IDYES)
        return;
    bool deleted = false;
    QString failure;
    {
        TRpWaitCursor wait;
        deleted = DeleteDWUnits(FConn, set, ids, &failure);
    }
    // After a failure the same units are selected again, so the step can be repeated; after
    // success there is nothing left to select.
    LoadUnits(deleted ? QVector<int32_t>() : ids);
    if (!deleted)
        ShowMessageBox(this, DatabaseErrorMessage(QStringLiteral("所选单位没有删除"), failure), ErrorCaption,
                       MB_OK | MB_ICONERROR);
}

void TfrmRpDWManger::ChangeID()
{
    QTreeWidgetItem *item = CurrentUnit();
    const TRpDWSet set = SelectedSet();
    if (!item || set.ClassID < 0)
        return;
    const int32_t oldId = UnitID(item);
    QString text = QString::number(oldId);
    if (!TveFunctionDialog::InputBox(QStringLiteral("请输入新编号"), QStringLiteral("修改编号"), QStringLiteral("I"),
                                     false, text))
        return;
    int32_t newId = 0;
    if (!TryStrToInt(text.trimmed(), newId)) {
        ShowMessageBox(this, QStringLiteral("必须输入整数"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Zero and negative numbers are refused before the database is asked.
    if (newId <= 0) {
        ShowMessageBox(this, QStringLiteral("单位编号必须大于 0"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Entering the unit's present number skips this test, which would otherwise find the unit
    // itself: changing 12 to 12 passes, changing 12 to a number in use is refused.
    if (newId != oldId && DWIDExists(FConn, set, newId)) {
        ShowMessageBox(this, QStringLiteral("该单位编号已经存在"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The result is declared outside the scope so that cursor and wait message are gone before the
    // list is reloaded or another message appears.
    bool changed = false;
    {
        TRpWaitCursor wait;
        TWaitMessage message(QStringLiteral("系统处理中，请稍候 ..."));
        changed = ChangeDWID(FConn, set, oldId, newId);
    }
    LoadUnits({changed ? newId : oldId});
    if (!changed)
        ShowRefusedChange(this, QStringLiteral("单位 %1 的编号没有修改").arg(item->text(colName)));
}

// step is -1 for up and 1 for down. The unit trades its place with the row next to it in the
// database, and the reload then shows the new order with the unit still selected.
void TfrmRpDWManger::MoveUnit(int step)
{
    QTreeWidgetItem *item = CurrentUnit();
    const TRpDWSet set = SelectedSet();
    if (!item || set.ClassID < 0)
        return;
    const int index = lvDW->indexOfTopLevelItem(item);
    // topLevelItem returns null outside the list, which covers both ends: row 0 with step -1 asks
    // for row -1, and the step ends without a message.
    QTreeWidgetItem *other = lvDW->topLevelItem(index + step);
    if (!other)
        return;
    const int32_t id = UnitID(item);
    if (!SwapDWOrder(FConn, set, id, UnitID(other)))
        ShowRefusedChange(this, QStringLiteral("单位 %1 没有移动").arg(item->text(colName)));
    LoadUnits({id});
}

// The dialog starts from the text in the list, and the reload afterwards shows what is stored,
// also when saving was refused.
void TfrmRpDWManger::EditDescript()
{
    QTreeWidgetItem *item = CurrentUnit();
    const TRpDWSet set = SelectedSet();
    if (!item || set.ClassID < 0)
        return;
    QString text = item->text(colDescript);
    if (!ShowRpDWDescript(this, text))
        return;
    const int32_t id = UnitID(item);
    if (!StoreDWDescript(FConn, set, id, text))
        ShowRefusedChange(this, QStringLiteral("单位 %1 的备注没有保存").arg(item->text(colName)));
    LoadUnits({id});
}

// Reached by the action and by a double click. It asks for the message about missing items,
// because here the user wanted to see the information.
void TfrmRpDWManger::EditInfo()
{
    if (QTreeWidgetItem *item = CurrentUnit(); item && SelectedSet().ClassID >= 0)
        OpenInfo(UnitID(item), item->text(colName), true);
}

// The braces fill the key part first (class, table set, unit, flag), then the caption and the
// message switch, so the order must follow the fields of TRpDWInfoEditPars and its base. Whether
// the editor was accepted makes no difference here, as the list shows none of its values.
void TfrmRpDWManger::OpenInfo(int32_t dwId, const QString &name, bool showMsg)
{
    const TRpDWSet set = SelectedSet();
    ShowRpDWInfoEditor(FConn, {{set.ClassID, set.TBID, dwId, set.Flag}, name, showMsg}, this);
}

// Chooses the file only; ExportNames does the reading and writing.
void TfrmRpDWManger::AskExportNames()
{
    int classId = -1, tbId = -1;
    const QTreeWidgetItem *node = famTree->veTree->currentItem();
    if (!node || !famTree->GetSelectedTB(classId, tbId))
        return;
    // Climbs to the table set node, whose text serves as dialog title and suggested file name. If
    // the current node is the table set, the loop ends at once.
    while (node->parent() && TfamRpClassTree::NodeKind(node) != rnkTB)
        node = node->parent();
    QFileDialog dialog(this, QStringLiteral("导出 %1 套表的单位").arg(node->text(0)), QString(),
                       QStringLiteral("文本文件(*.txt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(node->text(0));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        ExportNames(dialog.selectedFiles().first());
}

// Takes the names from the database, not from the list, so all units of the set are written
// whatever is selected. Success gives no message.
void TfrmRpDWManger::ExportNames(const QString &fileName)
{
    int classId = -1, tbId = -1;
    if (!famTree->GetSelectedTB(classId, tbId))
        return;
    QStringList names;
    for (const TRpDWUnit &unit : ReadDWUnits(FConn, {classId, tbId, FFlag}))
        names << unit.Name;
    QString error;
    if (!WriteDWNamesFile(fileName, names, error))
        ShowError(this, QStringLiteral("导出失败：%1").arg(error));
}

// The suffix is added after the dialog has closed, so the dialog's own overwrite question is
// switched off and asked here instead.
void TfrmRpDWManger::AskExportList()
{
    const QTreeWidgetItem *node = famTree->veTree->currentItem();
    if (SelectedSet().ClassID < 0 || !node)
        return;
    QString fileName =
        QFileDialog::getSaveFileName(this, QStringLiteral("导出单位列表"), node->text(0),
                                     QStringLiteral("Excel文件(*.xlsx)"), nullptr, QFileDialog::DontConfirmOverwrite);
    if (fileName.isEmpty())
        return;
    // Only a name without any suffix is extended: "list" becomes "list.xlsx", while "list.v2"
    // keeps its name because "v2" counts as the suffix.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".xlsx");
    // Asked of the name that is written, with the suffix the dialog did not see.
    if (QFileInfo::exists(fileName)
        && ShowMessageBox(this, fileName + QStringLiteral("文件已经存在是否覆盖？"), NoticeCaption,
                          MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return;
    ExportList(fileName);
}

// Writes without asking about an existing file; AskExportList has done that. After success the
// file is opened for the user.
void TfrmRpDWManger::ExportList(const QString &fileName)
{
    const TRpDWSet set = SelectedSet();
    if (set.ClassID < 0)
        return;
    QString error;
    bool written = false;
    {
        // The scope ends the wait cursor before either message box is shown.
        TRpWaitCursor wait;
        written = ExportDWListToExcel(FConn, set, fileName, error);
    }
    if (!written) {
        ShowMessageBox(this, QStringLiteral("导出失败，可能文件正被使用中!\n%1").arg(error), NoticeCaption,
                       MB_OK | MB_ICONWARNING);
        return;
    }
    ShowMessageBox(this, QStringLiteral("成功导出Excel!"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    ShellOpenFile(fileName, QString());
}

// The window is held by a pointer so that it can be built under the wait cursor and outlive that
// scope. The cursor must be gone before exec(), which returns only when the window is closed; the
// window is then destroyed.
void ShowRpDWManger(TDMConn &conn, int32_t flag, QWidget *parent)
{
    std::unique_ptr<TfrmRpDWManger> window;
    {
        TRpWaitCursor wait;
        window = std::make_unique<TfrmRpDWManger>(conn, flag, RpCurrentUserIsAdministrator(), parent);
        // Starts on the table set in use at login level; the tree is already loaded by the
        // constructor, which Locate depends on.
        window->Locate(LoginGlobals().CurClassID, LoginGlobals().CurTBID);
    }
    window->setWindowState(Qt::WindowMaximized);
    window->exec();
}
