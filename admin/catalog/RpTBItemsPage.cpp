/*
 * Shows the items of one table set in a grid and lets the administrator add, change, delete and
 * reorder them. Load chooses the table set and fills the grid, and the toolbar actions then work
 * on that set and the current row. Additions, changes and deletions go through Store, which also
 * brings the unit-information table in line, and the grid follows only once that is done. Move
 * works the other way round: it reorders the grid first and stores the order read from it. After a
 * failed change, deletion or move, Failed reloads the grid from the database.
 */
#include "RpTBItemsPage.h"

#include "DMConnUnt.h"
#include "KoInspectorGrid.h"
#include "KoMessageBox.h"
#include "RpAdminMessages.h"
#include "frmRpTempletNewItemUnt.h"

#include <QAction>
#include <QToolBar>
#include <QVBoxLayout>

TRpTBItemsPage::TRpTBItemsPage(TDMConn &conn, QWidget *parent) : QWidget(parent), FConn(conn)
{
    auto *toolBar = new QToolBar(this);
    // A database that cannot be read is told; nothing leaves the slot.
    const auto add = [this, toolBar](const QString &caption, const std::function<void()> &work) {
        // The inner function copies work, since the argument is gone by the time the action is
        // triggered.
        return toolBar->addAction(caption, this, [this, work] { RunShowingErrors(this, work); });
    };
    actAddItem = add(QStringLiteral("添加指标"), [this] { AddItem(); });
    actModifyItem = add(QStringLiteral("修改指标"), [this] { ModifyItem(); });
    actDeleteItem = add(QStringLiteral("删除指标"), [this] { DeleteItem(); });
    toolBar->addSeparator();
    actUp = add(QStringLiteral("上移"), [this] { Move(-1); });
    actDown = add(QStringLiteral("下移"), [this] { Move(1); });

    TBItems = new TKoInspectorGrid(this);
    TBItems->setObjectName(QStringLiteral("TBItems"));
    TBItems->SetColCount(3);
    TBItems->SetTitleHeight(21);
    TBItems->SetColWidths({86, 188, 98});
    // Row 0 holds the titles, so items start at row 1 and a current row below 1 means that no item
    // is selected.
    TBItems->SetCells(0, 0, QStringLiteral("编码"));
    TBItems->SetCells(1, 0, QStringLiteral("名称"));
    TBItems->SetCells(2, 0, QStringLiteral("类型"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(TBItems, 1);
}

void TRpTBItemsPage::Load(int32_t classId, int32_t tbId)
{
    // The ids are kept and the grid emptied before the read, so a read that raises leaves no items
    // of the previous table set on show.
    FClassID = classId;
    FTBID = tbId;
    TBItems->ClearRows();
    for (const TRpTempletItemInfo &item : ReadTBItems(FConn, classId, tbId))
        ShowRow(TBItems->AddRow(false), item.ItemID, item.ItemName, item.ItemType);
    if (!TBItems->IsEmpty())
        TBItems->SelectRow(1);
}

void TRpTBItemsPage::ShowRow(int row, const QString &id, const QString &name, const QString &type)
{
    TBItems->SetCells(0, row, id);
    TBItems->SetCells(1, row, name);
    TBItems->SetCells(2, row, TBItemTypeName(type));
}

// Unlike ModifyItem, which stores after the dialog has returned, the item is stored inside
// OnAccept, whose result tells the dialog whether it was.
void TRpTBItemsPage::AddItem()
{
    if (FClassID < 0)
        return;
    TRpTempletNewItemPars pars;
    pars.Item.ClassID = FClassID;
    pars.Item.TBID = FTBID;
    pars.Caption = QStringLiteral("添加指标");
    pars.OnAccept = [this](const TRpTempletItemInfo &item) {
        const TRpDWInfoSync::Outcome added = Store([&] { return InsertTBItem(FConn, item); });
        if (added == TRpDWInfoSync::Failed)
            ShowMessageBox(this, QStringLiteral("添加指标出错"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        // A declined question gets no further message, as the user has just answered it.
        if (added != TRpDWInfoSync::Done)
            return false;
        const int row = TBItems->AddRow(true);
        ShowRow(row, item.ItemID, item.ItemName, item.ItemType);
        TBItems->RefreshRow();
        return true;
    };
    ShowRpTempletNewItem(FConn, pars, this);
}

void TRpTBItemsPage::ModifyItem()
{
    const int row = TBItems->CurrentRow();
    if (row < 1)
        return;
    TRpTempletNewItemPars pars;
    pars.Item.ClassID = FClassID;
    pars.Item.TBID = FTBID;
    pars.Item.ItemID = TBItems->Cells(0, row);
    pars.Item.ItemName = TBItems->Cells(1, row);
    pars.Modify = true;
    pars.Caption = QStringLiteral("修改指标 %1,%2").arg(pars.Item.ItemID, pars.Item.ItemName);
    // The dialog leaves the accepted values in pars.Item, and the id may be among them, so the
    // stored id is copied beforehand to find the row.
    const QString oldId = pars.Item.ItemID;
    if (!ShowRpTempletNewItem(FConn, pars, this))
        return;
    const TRpDWInfoSync::Outcome changed = Store([&] { return UpdateTBItem(FConn, oldId, pars.Item); });
    if (changed == TRpDWInfoSync::Failed)
        return Failed(QStringLiteral("指标 %1 没有修改").arg(oldId));
    // Nothing was stored, so the row still shows the valid values.
    if (changed == TRpDWInfoSync::Declined)
        return;
    ShowRow(row, pars.Item.ItemID, pars.Item.ItemName, pars.Item.ItemType);
    TBItems->RefreshRow();
}

// Two questions may come up: this one before anything is done, and the one from Store when the
// units' values in the item's column would be lost.
void TRpTBItemsPage::DeleteItem()
{
    const int row = TBItems->CurrentRow();
    if (row < 1
        || ShowMessageBox(this, QStringLiteral("确定要删除该指标吗？"), NoticeCaption, MB_YESNO | MB_ICONINFORMATION)
            != IDYES)
        return;
    const QString id = TBItems->Cells(0, row);
    const TRpDWInfoSync::Outcome deleted = Store([&] { return DeleteTBItem(FConn, FClassID, FTBID, id); });
    if (deleted == TRpDWInfoSync::Failed)
        return Failed(QStringLiteral("指标 %1 没有删除").arg(id));
    if (deleted == TRpDWInfoSync::Done)
        TBItems->DeleteRow(row, false);
}

// The title row counts in RowCount: with three items it is 4, so row 3 cannot move down, and row 1
// cannot move up into the titles. Testing row as well keeps a step down from row 0 from passing as
// target 1.
void TRpTBItemsPage::Move(int step)
{
    const int row = TBItems->CurrentRow();
    const int target = row + step;
    if (row < 1 || target < 1 || target >= TBItems->RowCount())
        return;
    TBItems->ExchangeRows(row, target);
    TBItems->SelectRow(target);
    // The whole list is sent, not just the two rows. Moving the third item up gives RP001, RP003,
    // RP002, stored as 1, 2, 3.
    QStringList ids;
    for (int r = 1; r < TBItems->RowCount(); ++r)
        ids << TBItems->Cells(0, r);
    // Order alone calls for no change of columns, so this bypasses Store and its question.
    if (!StoreTBItemOrder(FConn, FClassID, FTBID, ids))
        Failed(QStringLiteral("指标的顺序没有保存"));
}

// The question is asked while the transaction is open; any answer but yes makes the outcome
// Declined.
TRpDWInfoSync::Outcome TRpTBItemsPage::Store(const std::function<bool()> &change)
{
    return ChangeTBItems(FConn, FClassID, FTBID, change, [this](const QString &question) {
        return ShowMessageBox(this, question, NoticeCaption, MB_YESNO | MB_ICONQUESTION) == IDYES;
    });
}

// Reloading also takes back what the grid already shows, such as the exchanged rows of Move, and
// puts the selection on the first item.
void TRpTBItemsPage::Failed(const QString &text)
{
    ShowRefusedChange(this, text);
    Load(FClassID, FTBID);
}
