/*
 * Lets the user pick the cells of a report sheet that serve as analysis indicators. The class and
 * set of tables are chosen in a tree first, then the main window shows one sub-table at a time and
 * collects cells from it. FSheet translates between a cell and its entry text, while Book holds
 * the selection that the commands work on. The entries and their names stand in two list widgets
 * paired only by row number, so each insertion and deletion must touch both at the same row. The
 * lists are read back into the caller's record after the window closes.
 */
#include "frmRpStudyOrderbyItemsUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "RpCatalog.h"
#include "RpImageLists.h"
#include "RpStudyFunction_lib.h"
#include "TF1Book.h"
#include "TF1Book6.h"
#include "famRpClassTreeUnt.h"
#include "frmInputBoxDialogUnt.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Only the Yes answer counts as consent; any other result means no.
bool AskYes(QWidget *owner, const QString &text)
{
    return ShowMessageBox(owner, text, NoticeCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

} // namespace

TfrmRpSelectClassTB::TfrmRpSelectClassTB(TDMConn &conn, int32_t classId, int32_t tbId, QWidget *parent)
    : TFormDlg(parent)
{
    setWindowTitle(QStringLiteral("选择套表"));
    famTree = new TfamRpClassTree(this);
    famTree->setObjectName(QStringLiteral("famTree"));
    famTree->SetAdoConnection(&conn);
    famTree->SetImages(ImageListEdit());
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btnOK = buttons.OK;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择分析指标的套表"), this));
    layout->addWidget(famTree, 1);
    layout->addLayout(buttons.Layout);
    SetClientSize(300, 360);

    QTreeWidget *tree = famTree->veTree;
    // Opening or closing a branch makes it the current node, so the choice checked on OK follows
    // the branch the user last touched.
    connect(tree, &QTreeWidget::itemExpanded, this, [tree](QTreeWidgetItem *node) { tree->setCurrentItem(node); });
    connect(tree, &QTreeWidget::itemCollapsed, this, [tree](QTreeWidgetItem *node) { tree->setCurrentItem(node); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (CheckChoice())
            accept();
    });
    // The order matters: the tree is loaded, any current node is cleared, and then the caller's
    // table is sought. Without the clearing, a node left current by loading could pass for the
    // user's choice.
    famTree->LoadTree();
    tree->setCurrentItem(nullptr);
    famTree->LocateTB(classId, tbId);
}

// A node is required before its kind can be asked. A class node is refused because it names no set
// of tables; the dialog stays open after either message.
bool TfrmRpSelectClassTB::CheckChoice()
{
    const QTreeWidgetItem *node = famTree->veTree->currentItem();
    if (!node) {
        ShowNotice(this, QStringLiteral("请选择套表"));
        return false;
    }
    if (TfamRpClassTree::NodeKind(node) == rnkClass) {
        ShowNotice(this, QStringLiteral("你选择的是系统表，请选择套表"));
        return false;
    }
    return true;
}

TfrmRpSelectZB::TfrmRpSelectZB(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId, QWidget *parent)
    : TFormDlg(parent)
{
    setWindowTitle(QStringLiteral("选择子表"));
    lbZB = new QListWidget(this);
    lbZB->setObjectName(QStringLiteral("lbZB"));
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btnOK = buttons.OK;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请选择套表下的不同子表"), this));
    layout->addWidget(lbZB, 1);
    layout->addLayout(buttons.Layout);
    SetClientSize(300, 360);

    // The two ids are bound as parameters; only the condition for ordinary sub-tables is put into
    // the statement's text. The rows come in their display order, which becomes the list's order.
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT sZBID, sName, sIsStandardTable FROM Rp_ZB WHERE "
                                                    "sClassID=? AND sTBID=? AND %1 ORDER BY sDispOrder")
                                         .arg(ZBKindCondition(TRpZBKind::Ordinary)),
                                     {classId, tbId});
    while (query.next()) {
        const int32_t id = query.value(0).toInt();
        auto *item = new QListWidgetItem(QString::number(id) + QLatin1Char(' ') + FieldText(query.value(1)), lbZB);
        item->setIcon(ImageListEdit().value(query.value(2).toBool() ? riStandardSubTable : riSubTable));
        // The id is stored with the item, so ChosenZB need not take it apart from a caption such
        // as "12 name".
        item->setData(Qt::UserRole, id);
        // The caller's sub-table is preselected if it is among the rows. Otherwise no item is made
        // current here.
        if (id == zbId)
            lbZB->setCurrentItem(item);
    }
    // A single click is enough to choose and close. OK serves the preselected or keyboard-chosen
    // item and does nothing while there is no current one.
    connect(lbZB, &QListWidget::itemClicked, this, &QDialog::accept);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (lbZB->currentItem())
            accept();
    });
}

// Returns -1 when no item is current; ShowRpSelectZB treats a negative id like a cancel.
int32_t TfrmRpSelectZB::ChosenZB() const
{
    return lbZB->currentItem() ? lbZB->currentItem()->data(Qt::UserRole).toInt() : -1;
}

// The steps depend on each other: the sheet manager needs the book, the layout needs the actions
// and F1Book, and ShowSheet needs the labels as well as the ids set in FSheet. The caller's
// entries go in last, through AddEntry.
TfrmRpStudyOrderbyItems::TfrmRpStudyOrderbyItems(TDMConn &conn, const TRpStudyItemsParam &param, QWidget *parent)
    : TFormBase(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("选择分析指标"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    F1Book = new TF1Book6(this);
    F1Book->setObjectName(QStringLiteral("F1Book"));
    Book = F1Book->Book();
    FSheet = std::make_unique<TAnalyseItemMgr>(conn, *Book);
    FSheet->ClassID = param.ClassID;
    FSheet->TBID = param.TBID;
    CreateActions();
    CreateLayout();
    resize(1000, 640);

    ShowSheet(TAnalyseItemMgr::FirstOrdinaryZB(conn, param.ClassID, param.TBID));
    QSqlQuery names = conn.OpenQuery(QStringLiteral("SELECT Rp_TB.sName, Rp_TBClass.sName FROM Rp_TB, Rp_TBClass "
                                                    "WHERE Rp_TB.sTBID=? AND Rp_TB.sClassID=? "
                                                    "AND Rp_TBClass.sClassID=Rp_TB.sClassID"),
                                     {param.TBID, param.ClassID});
    // The names are only for display. If the query finds no row, the status bar shows the bare
    // numbers.
    const bool named = names.next();
    lblClass->setText(
        QStringLiteral("当前系统：%1  %2").arg(param.ClassID).arg(named ? FieldText(names.value(1)) : ""));
    lblTB->setText(QStringLiteral("当前套表：%1  %2").arg(param.TBID).arg(named ? FieldText(names.value(0)) : ""));
    // Entries decide how many rows there are; a missing name becomes an empty one, so both lists
    // still get the same number of rows.
    const QStringList entries = TScriptParses::ReadList(param.Conditions);
    const QStringList entryNames = TScriptParses::ReadList(param.Names);
    for (int i = 0; i < entries.size(); ++i)
        AddEntry(entries[i], entryNames.value(i));
}

// Defaulted in this file, where TAnalyseItemMgr is a complete type, as deleting it through a smart
// pointer requires. Being a member, FSheet is destroyed before F1Book, which the base class
// deletes later as a child widget.
TfrmRpStudyOrderbyItems::~TfrmRpStudyOrderbyItems() = default;

void TfrmRpStudyOrderbyItems::CreateActions()
{
    actPreview = AddWindowAction(this, "actPreview", QStringLiteral("预览"));
    actPrint = AddWindowAction(this, "actPrint", QStringLiteral("打印"));
    actPrior = AddWindowAction(this, "actPrior", QStringLiteral("上表"));
    actNext = AddWindowAction(this, "actNext", QStringLiteral("下表"));
    actSelect = AddWindowAction(this, "actSelect", QStringLiteral("选择"), QKeySequence(Qt::CTRL | Qt::Key_S));
    actCancel = AddWindowAction(this, "actCancel", QStringLiteral("取消"), QKeySequence(Qt::CTRL | Qt::Key_U));
    actSelectZB = AddWindowAction(this, "actSelectZB", QStringLiteral("选表..."));
    actDeleteEntry = AddWindowAction(this, "actDeleteEntry", QStringLiteral("删除 "));
    actDeleteName = AddWindowAction(this, "actDeleteName", QStringLiteral("删除 "));
    actRename = AddWindowAction(this, "actRename", QStringLiteral("重命名"));
    actQuit = AddWindowAction(this, "actQuit", QStringLiteral("退出"));
    // The sheet's printing comes with the analysis sheets' printing.
    actPreview->setEnabled(false);
    actPrint->setEnabled(false);
    SetEditImages({{actPrior, riPriorTable}, {actNext, riNextTable}, {actQuit, riExit}, {actPreview, riPreview}});

    const auto on = [this](QAction *action, const std::function<void()> &step) {
        connect(action, &QAction::triggered, this, [this, step] { RunShowingErrors(this, step); });
    };
    on(actPrior, [this] { StepSubTable(true); });
    on(actNext, [this] { StepSubTable(false); });
    on(actSelect, [this] { ChooseCells(); });
    on(actCancel, [this] { UnchooseCell(); });
    on(actSelectZB, [this] { ChooseSubTable(); });
    // Two delete actions exist because DeleteRow must know which list was asked: it takes the
    // current row and the wording of the question from that list.
    on(actDeleteEntry, [this] { DeleteRow(lbEntry); });
    on(actDeleteName, [this] { DeleteRow(lbName); });
    on(actRename, [this] { Rename(); });
    connect(actQuit, &QAction::triggered, this, &QDialog::reject);
}

void TfrmRpStudyOrderbyItems::CreateLayout()
{
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addAction(actPreview);
    toolBar->addSeparator();
    toolBar->addActions({actPrior, actNext});
    toolBar->addSeparator();
    toolBar->addActions({actSelect, actCancel});
    toolBar->addSeparator();
    toolBar->addAction(actQuit);
    auto *hint = new QLabel(QStringLiteral("双击选择指标"), this);
    hint->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    toolBar->addWidget(hint);

    btnZB = new QPushButton(QStringLiteral("子表"), this);
    btnZB->setObjectName(QStringLiteral("btnZB"));
    lblZB = new QLabel(this);
    lblZB->setObjectName(QStringLiteral("lblZB"));
    // A label has no click signal, so its mouse events are watched in eventFilter to make it work
    // like the button beside it.
    lblZB->installEventFilter(this);
    auto *zbBar = new QHBoxLayout;
    zbBar->addWidget(btnZB);
    zbBar->addWidget(lblZB, 1);
    connect(btnZB, &QPushButton::clicked, actSelectZB, &QAction::trigger);

    lbEntry = new QListWidget(this);
    lbEntry->setObjectName(QStringLiteral("lbEntry"));
    lbName = new QListWidget(this);
    lbName->setObjectName(QStringLiteral("lbName"));
    auto *lists = new QSplitter(Qt::Vertical, this);
    lists->addWidget(lbEntry);
    lists->addWidget(lbName);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(F1Book);
    split->addWidget(lists);
    split->setStretchFactor(0, 1);
    split->setSizes({760, 240});

    auto *status = new QStatusBar(this);
    lblClass = new QLabel(status);
    lblClass->setObjectName(QStringLiteral("lblClass"));
    lblClass->setFixedWidth(300);
    lblTB = new QLabel(status);
    lblTB->setObjectName(QStringLiteral("lblTB"));
    lblTB->setFixedWidth(200);
    status->addWidget(lblClass);
    status->addWidget(lblTB);

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->addActions({actPrint, actPreview});
    file->addSeparator();
    file->addAction(actQuit);
    QMenu *edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    edit->addActions({actPrior, actNext});
    edit->addSeparator();
    edit->addAction(actSelectZB);
    QMenu *operate = menuBar->addMenu(QStringLiteral("操作(&O)"));
    operate->addActions({actSelect, actCancel});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addLayout(zbBar);
    layout->addWidget(split, 1);
    layout->addWidget(status);

    PopupGrid = new QMenu(this);
    PopupGrid->addActions({actSelect, actCancel});
    PopupEntry = new QMenu(this);
    PopupEntry->addAction(actDeleteEntry);
    PopupName = new QMenu(this);
    PopupName->addActions({actDeleteName, actRename});

    // Rows and columns below 1 are not cells and are ignored. The selection is narrowed to the
    // cell that was hit because ChooseCells takes its cells from the book's selection and not from
    // arguments.
    connect(Book, &TF1Book::DblClick, this, [this](int row, int col) {
        if (row < 1 || col < 1)
            return;
        Book->SetSelection(row, col, row, col);
        RunShowingErrors(this, [this] { ChooseCells(); });
    });
    // A right click on a cell selects just that cell, so the menu's commands apply to it even if a
    // larger range was selected before. Outside the cells the selection stays and the menu still
    // opens.
    connect(Book, &TF1Book::RClick, this, [this](int row, int col, const QPoint &at) {
        if (row >= 1 && col >= 1)
            Book->SetSelection(row, col, row, col);
        PopupGrid->popup(at);
    });
    for (auto [list, menu] : {std::pair{lbEntry, PopupEntry}, std::pair{lbName, PopupName}}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list, menu](const QPoint &at) { ListContextMenu(list, menu, at); });
        // A click in either list goes through SelectRow, which moves the other list and the sheet
        // along with it.
        connect(list, &QListWidget::itemClicked, this,
                [this, list](QListWidgetItem *item) { SelectRow(list->row(item)); });
    }
    connect(lbName, &QListWidget::itemDoubleClicked, actRename, &QAction::trigger);
}

// Reacts to the release of any mouse button on the label and consumes that event; everything else
// goes on to the base class.
bool TfrmRpStudyOrderbyItems::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lblZB && event->type() == QEvent::MouseButtonRelease) {
        actSelectZB->trigger();
        return true;
    }
    return TFormBase::eventFilter(watched, event);
}

// Opens a sub-table of the class and set already held in FSheet. If that fails it returns before
// the label is touched. An id of 0 or less means there is nothing to open and gives no message.
void TfrmRpStudyOrderbyItems::ShowSheet(int32_t zbId)
{
    if (!FSheet->Open(FSheet->ClassID, FSheet->TBID, zbId)) {
        if (zbId > 0)
            ShowNotice(this, QStringLiteral("打开表样失败！"));
        return;
    }
    // Looked at, never changed.
    Book->SetAllowInCellEditing(false);
    Book->SetAllowDelete(false);
    Book->SetAllowMoveRange(false);
    Book->SetAllowFillRange(false);
    Book->SetAllowAutoFill(false);
    Book->SetShowTabs(false);
    ShowSubTableLabels();
}

void TfrmRpStudyOrderbyItems::ShowSubTableLabels()
{
    lblZB->setText(QString::number(FSheet->ZBID) + QLatin1Char(' ') + FSheet->Name);
}

// New rows are added only here, one to each list, which is what keeps an entry and its name at the
// same row number.
void TfrmRpStudyOrderbyItems::AddEntry(const QString &entry, const QString &name)
{
    lbEntry->addItem(entry);
    lbName->addItem(name);
}

// Compares the complete entry text exactly, so a cell is recognised only if its entry was written
// the same way as EntryOf(...).Text() writes it. Returns -1 when it is not listed.
int TfrmRpStudyOrderbyItems::IndexOfEntry(const QString &entry) const
{
    for (int i = 0; i < lbEntry->count(); ++i) {
        if (lbEntry->item(i)->text() == entry)
            return i;
    }
    return -1;
}

// Makes the row current in both lists and then shows its cell in the sheet. Setting a current row
// does not emit itemClicked, so the lists' click handlers do not call back into this method. A row
// of -1 clears the current row in both and ends there.
void TfrmRpStudyOrderbyItems::SelectRow(int row)
{
    lbEntry->setCurrentRow(row);
    lbName->setCurrentRow(row);
    if (row < 0 || row >= lbEntry->count())
        return;
    try {
        // SheetCellOf may yield no cell; then only the lists move and the sheet keeps its
        // selection.
        if (const auto cell = FSheet->SheetCellOf(ParseIndicatorBody(lbEntry->item(row)->text()))) {
            Book->SetSelection(cell->first, cell->second, cell->first, cell->second);
            F1Book->ShowCell(cell->first, cell->second);
        }
    } catch (const EStudyConditionError &) {
        // An entry brought in that names no cell: nothing to show.
    }
}

// Adds the selected cells row by row, from left to right. It stops at the first cell already
// listed: with rows 2 to 3 and columns 2 to 3 selected and (3,2) listed, (2,2) and (2,3) are
// added, the listed row is shown, and (3,3) is not reached.
void TfrmRpStudyOrderbyItems::ChooseCells()
{
    // The range is held as a local copy, which matters because SelectRow changes the book's
    // selection.
    const TF1Range selection = Book->GetSelection(0);
    // The whole range is checked before the first cell is added, so a range that fails the check
    // leaves the lists as they were.
    if (!FSheet->CheckDataCells(selection)) {
        ShowNotice(this, QStringLiteral("此单元格不能作为分析指标"));
        return;
    }
    for (int row = selection.Row1; row <= selection.Row2; ++row) {
        for (int col = selection.Col1; col <= selection.Col2; ++col) {
            const TStudyIndicatorBody entry = FSheet->EntryOf(row, col);
            const int listed = IndexOfEntry(entry.Text());
            if (listed >= 0) {
                SelectRow(listed);
                ShowNotice(this, QStringLiteral("该单元格已经选择！"));
                return;
            }
            AddEntry(entry.Text(), FSheet->GetCellName(entry));
            // AddEntry appends, so the last row is the new one. The lists are set directly,
            // without SelectRow, because the sheet's selection should stay on the range being
            // added.
            lbEntry->setCurrentRow(lbEntry->count() - 1);
            lbName->setCurrentRow(lbName->count() - 1);
        }
    }
}

void TfrmRpStudyOrderbyItems::UnchooseCell()
{
    const TF1Range selection = Book->GetSelection(0);
    if (!FSheet->CheckDataCells(selection)) {
        ShowNotice(this, QStringLiteral("此单元格不能作为分析指标"));
        return;
    }
    const int listed = IndexOfEntry(FSheet->EntryOf(selection.Row1, selection.Col2).Text());
    // A cell that is not listed is passed over without a message. takeItem gives up the list's
    // ownership, so the items have to be deleted here, at the same row in both lists.
    if (listed >= 0) {
        delete lbEntry->takeItem(listed);
        delete lbName->takeItem(listed);
    }
}

// The id goes in as the preselected sub-table and comes back as the chosen one. Entries picked
// from other sub-tables stay in the lists.
void TfrmRpStudyOrderbyItems::ChooseSubTable()
{
    int32_t zbId = FSheet->ZBID;
    if (ShowRpSelectZB(FConn, FSheet->ClassID, FSheet->TBID, zbId, this))
        ShowSheet(zbId);
}

// NeighbourZB answers 0 when there is no sub-table in that direction, and the present sheet then
// stays. True steps to the previous one, false to the next.
void TfrmRpStudyOrderbyItems::StepSubTable(bool up)
{
    if (const int32_t zbId = FSheet->NeighbourZB(up))
        ShowSheet(zbId);
}

// Whichever list was asked, the row is removed from both, or the names below it would slide onto
// the wrong entries. With no current row nothing is asked.
void TfrmRpStudyOrderbyItems::DeleteRow(QListWidget *list)
{
    const int row = list->currentRow();
    if (row < 0)
        return;
    // The two lists ask with their own question marks.
    const QString question = list == lbEntry ? QStringLiteral("此操作不可恢复，确定要删除吗？")
                                             : QStringLiteral("此操作不可恢复，确定要删除吗?");
    if (!AskYes(this, question))
        return;
    delete lbEntry->takeItem(row);
    delete lbName->takeItem(row);
}

// Changes the displayed name only. The entry text stays, so the cell is still found as already
// chosen.
void TfrmRpStudyOrderbyItems::Rename()
{
    QListWidgetItem *item = lbName->currentItem();
    if (!item)
        return;
    QString name = item->text();
    if (ShowInputBoxDialog(QStringLiteral("修改名称"), QStringLiteral("修改"), QString(), false, name))
        item->setText(name);
}

// Selects the item under the pointer before the menu opens, because deleting and renaming act on
// the current row. Over empty space the earlier current row stays and the menu works on that.
void TfrmRpStudyOrderbyItems::ListContextMenu(QListWidget *list, QMenu *menu, const QPoint &at)
{
    // The item under the pointer, as the list itself finds it.
    if (QListWidgetItem *item = list->itemAt(at))
        SelectRow(list->row(item));
    list->setFocus();
    menu->popup(list->viewport()->mapToGlobal(at));
}

// Counts the rows of lbEntry and reads lbName at the same index without a check, so lbName must
// never be shorter. The ids in the record are not written here.
void TfrmRpStudyOrderbyItems::SaveTo(TRpStudyItemsParam &param) const
{
    QStringList entries, names;
    for (int i = 0; i < lbEntry->count(); ++i) {
        entries << lbEntry->item(i)->text();
        names << lbName->item(i)->text();
    }
    param.Conditions = TScriptParses::WriteList(entries);
    param.Names = TScriptParses::WriteList(names);
}

// The ids serve as the starting position in the tree and receive the result. A cancel returns
// before GetSelectedTB and leaves them alone.
bool ShowRpSelectClassTB(TDMConn &conn, int32_t &classId, int32_t &tbId, QWidget *parent)
{
    TfrmRpSelectClassTB dialog(conn, classId, tbId, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return dialog.famTree->GetSelectedTB(classId, tbId);
}

bool ShowRpSelectZB(TDMConn &conn, int32_t classId, int32_t tbId, int32_t &zbId, QWidget *parent)
{
    TfrmRpSelectZB dialog(conn, classId, tbId, zbId, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenZB() < 0)
        return false;
    zbId = dialog.ChosenZB();
    return true;
}

// Runs the two steps, first the set of tables and then its cells. The test between them is on
// ClassID and not on the answer, so cancelling the first step with an earlier set in the record
// still opens the window on that set.
bool ShowRpStudyOrderbyItems(TDMConn &conn, TRpStudyItemsParam &param, QWidget *parent)
{
    const int32_t oldClassId = param.ClassID, oldTBID = param.TBID;
    const bool chosen = ShowRpSelectClassTB(conn, param.ClassID, param.TBID, parent);
    if (param.ClassID == -1)
        return chosen;
    // The window gets a copy. If the set of tables changed, the old entries are blanked there,
    // since they were picked from another set; the record keeps them until SaveTo.
    TRpStudyItemsParam shown = param;
    if (param.ClassID != oldClassId || param.TBID != oldTBID)
        shown.Conditions = shown.Names = QString();
    TfrmRpStudyOrderbyItems window(conn, shown, parent);
    window.setWindowState(Qt::WindowMaximized);
    // The result of exec is not looked at: however the window is left, its lists replace those in
    // the record, even when they are empty.
    window.exec();
    window.SaveTo(param);
    return true;
}
