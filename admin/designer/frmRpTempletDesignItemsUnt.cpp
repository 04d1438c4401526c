/*
 * Lets the user maintain an ordered list of person items in a window that works on its own copy.
 * Each action changes FItems and then calls FillList, which rebuilds the visible rows, so row i of
 * the tree is always FItems[i] and a row number can index both. Adding and modifying go through
 * the item dialog, and TakeItemValues brings its answer into stored form. The caller's list is
 * replaced when the window is accepted and not otherwise.
 */
#include "frmRpTempletDesignItemsUnt.h"

#include "FunStr_Lib.h"
#include "KoMessageBox.h"
#include "frmRpTempletDesignItemsAddUnt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

QString ProposePersonItemID(const QVector<TRpDesignPersonItem> &items)
{
    QString largest = QStringLiteral("F00000");
    if (!items.isEmpty()) {
        largest = items.first().ItemID;
        // Text order equals number order while ids share a letter and length: of "F00002" and
        // "F00010" the second is larger. Across letters the letter decides, so "F00001" beats
        // "A99999".
        for (const TRpDesignPersonItem &item : items)
            largest = std::max(largest, item.ItemID);
    }
    return TveFunctionStr::IncrementCode(largest, 1);
}

TfrmRpTempletDesignItems::TfrmRpTempletDesignItems(const QVector<TRpDesignPersonItem> &items, QWidget *parent)
    : TFormDlgEsc(parent), FItems(items)
{
    setWindowTitle(QStringLiteral("备注人员指标"));
    lvMain = new QTreeWidget(this);
    lvMain->setObjectName(QStringLiteral("lvMain"));
    lvMain->setRootIsDecorated(false);
    lvMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvMain->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("代号"), QStringLiteral("类型"),
                             QStringLiteral("长度"), QStringLiteral("小数位"), QStringLiteral("相关代号")});
    // grid lines; a style sheet on the items takes the selection's colours too
    lvMain->setStyleSheet(QStringLiteral("QTreeWidget::item { border: 1px solid #d0d0d0; } "
                                         "QTreeWidget::item:selected { background: palette(highlight); "
                                         "color: palette(highlighted-text); }"));
    for (const auto &[column, width] : {std::pair{0, 150}, {1, 70}, {2, 80}, {3, 50}, {4, 50}, {5, 80}})
        lvMain->setColumnWidth(column, width);

    auto *buttons = new QVBoxLayout;
    // Creates, wires and places a button in one step, so the order of the calls below is the order
    // on screen.
    const auto button = [&](const char *name, const QString &caption, auto handler) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    button("btnAdd", QStringLiteral("添加"), [this] { AddItem(); });
    button("btnDelete", QStringLiteral("删除"), [this] { DeleteItem(); });
    button("btnModify", QStringLiteral("修改"), [this] { ModifyItem(); });
    button("btnUp", QStringLiteral("上移"), [this] { MoveItem(-1); });
    button("btnDown", QStringLiteral("下移"), [this] { MoveItem(1); });
    buttons->addStretch();
    button("btnSave", QStringLiteral("保存"), [this] { accept(); });
    button("btnClose", QStringLiteral("关闭"), [this] { reject(); });

    auto *list = new QVBoxLayout;
    list->addWidget(new QLabel(QStringLiteral("已选指标"), this));
    list->addWidget(lvMain);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(list, 1);
    layout->addLayout(buttons);
    SetClientSize(600, 320);
    // Starts on the first row, or with -1, meaning no row, when the list is empty.
    FillList(FItems.isEmpty() ? -1 : 0);
}

// Rebuilds all rows, which drops the old selection, then selects the given row. An index outside
// the list, such as -1, selects nothing.
void TfrmRpTempletDesignItems::FillList(int select)
{
    lvMain->clear();
    for (const TRpDesignPersonItem &item : std::as_const(FItems)) {
        const bool isDate = item.ItemType == QLatin1String("D"), isNumber = item.ItemType == QLatin1String("N");
        // Values that do not apply to the type stay blank: a date shows no length, and only a
        // number shows decimals.
        new QTreeWidgetItem(lvMain,
                            {item.ItemName, item.ItemID, PersonItemTypeText(item.ItemType),
                             isDate ? QString() : QString::number(item.ItemLen),
                             isNumber ? QString::number(item.ItemDecimal) : QString(), item.Selected});
    }
    if (select >= 0 && select < FItems.size())
        lvMain->setCurrentItem(lvMain->topLevelItem(select));
}

int TfrmRpTempletDesignItems::SelectedRow()
{
    const QList<QTreeWidgetItem *> selected = lvMain->selectedItems();
    if (selected.isEmpty()) {
        ShowMessageBox(this, QStringLiteral("请选择指标"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return -1;
    }
    return lvMain->indexOfTopLevelItem(selected.first());
}

bool TfrmRpTempletDesignItems::HasItemID(const QString &itemId, int except) const
{
    // Passing -1 as except matches no index, so every row is compared; a new item needs that.
    for (int i = 0; i < FItems.size(); ++i)
        if (i != except && FItems[i].ItemID.compare(itemId, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A date has no length and only a number keeps its decimals.
static void TakeItemValues(TRpDesignPersonItem &item, const TTempletDesignItemsAddPar &par)
{
    // Ids are stored in upper case whatever was typed. As for the rest, a character item entered
    // with length 20 and decimals 3 is kept as 20 and 0, and a date as 0 and 0.
    item.ItemID = par.ItemID.toUpper();
    item.ItemName = par.ItemName;
    item.ItemType = par.ItemType;
    item.ItemLen = par.ItemType == QLatin1String("D") ? 0 : par.ItemLen;
    item.ItemDecimal = par.ItemType == QLatin1String("N") ? par.ItemDecimal : 0;
}

void TfrmRpTempletDesignItems::AddItem()
{
    TTempletDesignItemsAddPar par;
    par.Caption = QStringLiteral("添加指标");
    par.ItemID = ProposePersonItemID(FItems);
    if (!ShowRpTempletDesignItemsAdd(par, this))
        return;
    // The proposed id can be edited in the dialog, so it is checked again here. On a duplicate the
    // entered values are dropped and the list stays unchanged.
    if (HasItemID(par.ItemID, -1)) {
        // told in the caption only, as the window always has
        setWindowTitle(par.ItemID + QStringLiteral("指标已经存在"));
        return;
    }
    TRpDesignPersonItem item;
    TakeItemValues(item, par);
    FItems << item;
    FillList(FItems.size() - 1);
}

void TfrmRpTempletDesignItems::ModifyItem()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // This reference points into FItems, so no row may be added, removed or moved before
    // TakeItemValues has used it.
    TRpDesignPersonItem &item = FItems[row];
    TTempletDesignItemsAddPar par;
    par.Caption = QStringLiteral("修改指标");
    par.IsModify = true;
    par.ItemID = item.ItemID;
    par.ItemName = item.ItemName;
    par.ItemType = PersonItemTypeText(item.ItemType);
    // A date is stored with length 0, which the dialog's length box cannot hold because its range
    // starts at 1. It gets 10 instead, and TakeItemValues turns that back into 0.
    par.ItemLen = item.ItemType == QLatin1String("D") ? 10 : item.ItemLen;
    par.ItemDecimal = item.ItemDecimal;
    if (!ShowRpTempletDesignItemsAdd(par, this))
        return;
    // An id that differs from the old one in case alone skips the duplicate search, and the row
    // being edited is left out of it, so an item never clashes with itself.
    if (par.ItemID.compare(item.ItemID, Qt::CaseInsensitive) != 0 && HasItemID(par.ItemID, row)) {
        ShowMessageBox(this, par.ItemID + QStringLiteral("已经存在"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    TakeItemValues(item, par);
    FillList(row);
}

void TfrmRpTempletDesignItems::DeleteItem()
{
    const int row = SelectedRow();
    // With no selection the first test already ends the method, so the confirmation is not asked.
    if (row < 0
        || ShowMessageBox(this, QStringLiteral("此操作不可恢复，真的要删除吗？"), NoticeCaption,
                          MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return;
    FItems.remove(row);
    // Selects the row that moved up into the gap, or the new last one. Deleting row 2 of three
    // gives min(2, 1) = 1; deleting the sole row gives min(0, -1) = -1, no selection.
    FillList(std::min<int>(row, FItems.size() - 1));
}

// The step is -1 for up and 1 for down. Unlike SelectedRow, this stays silent when nothing is
// selected, and a move past either end is ignored: row 0 with step -1 gives target -1 and returns.
void TfrmRpTempletDesignItems::MoveItem(int step)
{
    const QList<QTreeWidgetItem *> selected = lvMain->selectedItems();
    if (FItems.size() < 2 || selected.isEmpty())
        return;
    const int row = lvMain->indexOfTopLevelItem(selected.first());
    const int target = row + step;
    if (target < 0 || target >= FItems.size())
        return;
    FItems.move(row, target);
    // Selecting the target keeps the moved item current, so repeated clicks carry the same item
    // further.
    FillList(target);
}

bool ShowRpTempletDesignItems(QVector<TRpDesignPersonItem> &items, QWidget *parent)
{
    TfrmRpTempletDesignItems window(items, parent);
    if (window.exec() != QDialog::Accepted)
        return false;
    // Copied out before the window, which owns the list, is destroyed on return.
    items = window.Items();
    return true;
}
