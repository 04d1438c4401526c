/*
 * Shows a tree beside a two-page area: a system node brings up an icon list of its table sets, a
 * table set brings up a grid of cover items and their values. The tree drives the pages:
 * double-clicking an icon only moves the tree's selection, and famTreeChange then fills the page.
 * FClassID and FTBID name what is shown, with FTBID at -1 on the list page. A value is stored when
 * the edit of its cell ends, so a pending edit is finished before another node is shown or the
 * tree is reloaded.
 */
#include "frmRpEntryCoverUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpCatalog.h"
#include "RpImageLists.h"
#include "TF1Book6.h"
#include "famRpClassTreeUnt.h"

#include <QAction>
#include <QEvent>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each icon carries the system and table set IDs under these roles, which is all a double-click
// needs to find the tree node.
constexpr int ClassRole = Qt::UserRole;
constexpr int TBRole = Qt::UserRole + 1;
// Grid rows count from 1 and row 1 is the heading, so item i sits in row 2 + i.
constexpr int FirstItemRow = 2;

} // namespace

TfrmRpEntryCover::TfrmRpEntryCover(TDMConn &conn, QWidget *parent) : TFormBase(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("录改封面信息"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    famTree = new TfamRpClassTree;
    famTree->LoadTypes = {bltClass, bltTB};
    famTree->SetAdoConnection(&conn);
    famTree->SetImages(ImageListEdit());
    famTree->veTree->setContextMenuPolicy(Qt::PreventContextMenu);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actRefresh = AddWindowAction(this, "actRefresh", QStringLiteral("刷新"));
    actClose = AddWindowAction(this, "actClose", QStringLiteral("退出"));
    toolBar->addAction(actRefresh);
    toolBar->addAction(actClose);
    // Only the button gets the blanks around its text; the action keeps the plain one.
    if (auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(actClose)))
        button->setText(QStringLiteral(" 退出 "));

    pcMain = new QStackedWidget;
    tsTB = new QWidget;
    lvTB = new QListWidget(tsTB);
    lvTB->setViewMode(QListView::IconMode);
    lvTB->setIconSize(QSize(32, 32));
    lvTB->setResizeMode(QListView::Adjust);
    lvTB->setMovement(QListView::Static);
    lvTB->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *tbLayout = new QVBoxLayout(tsTB);
    tbLayout->setContentsMargins(0, 0, 0, 0);
    tbLayout->addWidget(lvTB);
    tsTBInfo = new QWidget;
    GridValue = new TF1Book6(tsTBInfo);
    auto *infoLayout = new QVBoxLayout(tsTBInfo);
    infoLayout->setContentsMargins(0, 0, 0, 0);
    infoLayout->addWidget(GridValue);
    pcMain->addWidget(tsTB);
    pcMain->addWidget(tsTBInfo);

    auto *splitter = new QSplitter(this);
    // The tree and the page stack were created without a parent; the splitter becomes their owner
    // here.
    splitter->addWidget(famTree);
    splitter->addWidget(pcMain);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 580});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    resize(800, 560);
    setWindowState(Qt::WindowMaximized);

    // The filter sits on the viewport because the value column is fitted to the viewport's width.
    GridValue->viewport()->installEventFilter(this);
    TF1Book *book = GridValue->Book();
    book->SetShowRowHeading(false);
    book->SetShowColHeading(false);
    connect(famTree->veTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { famTreeChange(node); });
    connect(lvTB, &QListWidget::itemDoubleClicked, this, &TfrmRpEntryCover::lvTBDblClick);
    connect(book, &TF1Book::DblClick, this, &TfrmRpEntryCover::GridValueDblClick);
    connect(book, &TF1Book::EndEditing, this, &TfrmRpEntryCover::GridValueEndEdit);
    connect(actRefresh, &QAction::triggered, this, &TfrmRpEntryCover::actRefreshExecute);
    connect(actClose, &QAction::triggered, this, &QDialog::close);

    // Has to come before the load: the signals are connected already, so locating a node runs
    // famTreeChange, which shows the area again.
    pcMain->hide();
    RunShowingErrors(this, [this] {
        famTree->LoadTree();
        const TLoginGlobals &session = LoginGlobals();
        // When the session's table set is not in the tree, its system is selected instead.
        if (!famTree->LocateTB(session.CurClassID, session.CurTBID))
            famTree->LocateClass(session.CurClassID);
    });
}

bool TfrmRpEntryCover::ShownTB(int &classId, int &tbId) const
{
    // Both outputs are written even when the answer is false; on the list page they are the listed
    // system and -1.
    classId = FClassID;
    tbId = FTBID;
    return FTBID >= 0;
}

void TfrmRpEntryCover::famTreeChange(QTreeWidgetItem *node)
{
    // A pending edit belongs to the table set shown until now.
    GridValue->Book()->EndEdit();
    // A tree being cleared can report a null current node; the page then keeps what it shows.
    if (!node || TfamRpClassTree::NodeHasNoData(node))
        return;
    pcMain->show();
    RunShowingErrors(this, [this, node] {
        if (TfamRpClassTree::NodeKind(node) == rnkClass)
            ShowTBs(TfamRpClassTree::NodeID(node));
        else
            ShowValues(TfamRpClassTree::NodeID(node->parent()), TfamRpClassTree::NodeID(node));
    });
}

void TfrmRpEntryCover::ShowTBs(int classId)
{
    // The IDs change before the read. With FTBID at -1 both grid handlers refuse to edit or store,
    // even if ReadRpTBs throws.
    FClassID = classId;
    FTBID = -1;
    pcMain->setCurrentWidget(tsTB);
    lvTB->clear();
    const QList<QIcon> &icons = ImageListBig();
    for (const TRpCatalogEntry &tb : ReadRpTBs(FConn, classId)) {
        auto *item = new QListWidgetItem(icons.value(riTableSet), tb.Name, lvTB);
        item->setData(ClassRole, classId);
        item->setData(TBRole, tb.ID);
    }
}

void TfrmRpEntryCover::lvTBDblClick(QListWidgetItem *item)
{
    RunShowingErrors(this,
                     [this, item] { famTree->LocateTB(item->data(ClassRole).toInt(), item->data(TBRole).toInt()); });
}

// Called from ShowValues for the first table set shown. The items are the same for all table sets,
// so later calls only replace the values in column 2.
void TfrmRpEntryCover::PrepareGrid()
{
    FPrepared = true;
    FItems = ReadCoverItems(FConn);
    TF1Book *book = GridValue->Book();
    // Five items give a last row of 6: the heading and rows 2 to 6. With no items it is 1, and the
    // ranges from row 2 on would run backwards, hence the check for an empty list below.
    const int lastRow = FItems.size() + 1;
    book->SetMaxRow(lastRow);
    book->SetMaxCol(2);
    book->SetText(1, 1, QStringLiteral("项目"));
    book->SetText(1, 2, QStringLiteral("内容"));
    TF1CellFormat heading;
    heading.SetFontBold(true);
    heading.SetAlignHorizontal(F1HAlignCenter);
    book->SetCellFormat(TF1Range{1, 1, 1, 2}, heading);
    book->SetColWidth(1, 20 * 256);
    FitValueColumn();
    for (int i = 0; i < FItems.size(); ++i)
        book->SetText(FirstItemRow + i, 1, FItems[i].ItemName);
    if (!FItems.isEmpty()) {
        // Values are text: "0012" keeps its zeros.
        TF1CellFormat values;
        values.SetNumberFormat(QStringLiteral("@"));
        book->SetCellFormat(TF1Range{FirstItemRow, 2, lastRow, 2}, values);
        TF1CellFormat names;
        names.SetPatternStyle(1);
        names.SetPatternFG(0xF0F0F0);
        book->SetCellFormat(TF1Range{FirstItemRow, 1, lastRow, 1}, names);
    }
}

// The value column fills the grid: its width in pixels x 35 (the grid's
// width units), less the name column.
void TfrmRpEntryCover::FitValueColumn()
{
    TF1Book *book = GridValue->Book();
    // With a name column of 5120, a viewport of 580 pixels gives 580 x 35 - 5120 = 15180. At 200
    // pixels only 1880 would be left, so the minimum of 5120 applies and the column runs past the
    // edge.
    book->SetColWidth(2, qMax(20 * 256, GridValue->viewport()->width() * 35 - book->ColWidth(1)));
}

bool TfrmRpEntryCover::eventFilter(QObject *watched, QEvent *event)
{
    // Before PrepareGrid has run there are no columns to fit. The event goes on to the base class
    // in any case.
    if (watched == GridValue->viewport() && event->type() == QEvent::Resize && FPrepared)
        FitValueColumn();
    return TFormBase::eventFilter(watched, event);
}

void TfrmRpEntryCover::ShowValues(int classId, int tbId)
{
    pcMain->setCurrentWidget(tsTBInfo);
    if (!FPrepared)
        PrepareGrid();
    TF1Book *book = GridValue->Book();
    // The frozen heading is released while the cells are refilled and frozen again only when the
    // view is back at row 1.
    book->SetFixedRows(0);
    const QHash<QString, QString> values = ReadCoverValues(FConn, classId, tbId);
    // Set only after the read has succeeded. If it throws, the IDs still belong to the values left
    // in the cells, so an edit cannot be stored under the wrong table set.
    FClassID = classId;
    FTBID = tbId;
    // An item without a stored value yields an empty text, which also wipes what the previous
    // table set left in that row.
    for (int i = 0; i < FItems.size(); ++i)
        book->SetText(FirstItemRow + i, 2, values.value(FItems[i].ItemID));
    book->SetTopRow(1);
    book->SetLeftCol(1);
    if (!FItems.isEmpty()) {
        book->SetSelection(FirstItemRow, 2, FirstItemRow, 2);
        book->SetFixedRows(1);
    }
}

void TfrmRpEntryCover::GridValueDblClick(int row, int col)
{
    // Only value cells open for editing: with five items, rows 2 to 6 of column 2, and only while
    // a table set is shown.
    if (FTBID >= 0 && row >= FirstItemRow && row - FirstItemRow < FItems.size() && col == 2)
        GridValue->Book()->StartEdit(false, true, false);
}

// text carries the typed value in and the cell's final content out, so a refused or failed edit is
// undone by assigning to it, without using cancel.
void TfrmRpEntryCover::GridValueEndEdit(QString &text, bool &cancel)
{
    Q_UNUSED(cancel);
    TF1Book *book = GridValue->Book();
    const int row = book->EditRow(), col = book->EditCol();
    const int index = row - FirstItemRow;
    if (FTBID < 0 || col != 2 || index < 0 || index >= FItems.size()) {
        text = book->Text(row, col); // names and the heading stay as they are
        return;
    }
    if (StoreCoverValue(FConn, FClassID, FTBID, FItems[index].ItemID, text))
        return;
    // Taken now because the read below uses the same connection and could replace the error text.
    const QString failure = FConn.LastErrorText();
    // Nothing may look saved that is not: the cell shows what is stored.
    text = book->Text(row, col);
    try {
        text = ReadCoverValues(FConn, FClassID, FTBID).value(FItems[index].ItemID);
    } catch (const EDatabaseError &) {
        // Unreadable too: the cell keeps what it showed before the edit.
    }
    ShowError(this, QStringLiteral("封面信息未能保存：") + failure);
}

void TfrmRpEntryCover::actRefreshExecute()
{
    GridValue->Book()->EndEdit();
    // The selection is remembered as IDs, not as a node pointer, because the tree is about to be
    // loaded anew. With nothing selected both stay at -1.
    int classId = -1, tbId = -1;
    QTreeWidgetItem *node = famTree->veTree->currentItem();
    if (node && !TfamRpClassTree::NodeHasNoData(node)) {
        const bool isTB = TfamRpClassTree::NodeKind(node) == rnkTB;
        classId = TfamRpClassTree::NodeID(isTB ? node->parent() : node);
        tbId = isTB ? TfamRpClassTree::NodeID(node) : -1;
    }
    RunShowingErrors(this, [this, classId, tbId] {
        famTree->LoadTree();
        // A system goes straight to LocateClass; a table set that is no longer found falls back to
        // its system.
        if (tbId < 0 || !famTree->LocateTB(classId, tbId))
            famTree->LocateClass(classId);
    });
    // Hides the pages when the reloaded tree is empty, as there is then no node they could belong
    // to.
    pcMain->setVisible(famTree->veTree->topLevelItemCount() > 0);
}

void ShowRpEntryCover(TDMConn &conn, QWidget *parent)
{
    TfrmRpEntryCover window(conn, parent);
    window.exec();
}
