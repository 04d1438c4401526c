/*
 * Edits the list of cover items in memory and writes it back as a whole on save. The tree widget
 * is the only copy of the list: the buttons change its rows and set FChanged, and Items() reads
 * them back for saving and for finding the next id. Closing without saving drops the edits.
 */
#include "frmRpTBInfoItemsUnt.h"

#include "KoMessageBox.h"
#include "frmInputBoxDialogUnt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString InUse = QStringLiteral("该指标已经存在");

// The item name typed in the input box; false when cancelled.
bool AskItemName(QString &name)
{
    return ShowInputBoxDialog(QStringLiteral("请输入指标名称"), QStringLiteral("新建指标"), QString(), false, name);
}
} // namespace

TfrmRpTBInfoItems::TfrmRpTBInfoItems(TDMConn &conn, QWidget *parent) : TFormDlgEsc(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("编辑套表信息指标"));
    lvItem = new QTreeWidget(this);
    lvItem->setObjectName(QStringLiteral("lvItem"));
    lvItem->setRootIsDecorated(false);
    // Column 0 is the name and column 1 the id, the reverse of the member order in TRpTBInfoItem;
    // AddItem and Items() both swap them.
    lvItem->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("编号")});
    lvItem->setColumnWidth(0, 240);
    lvItem->setColumnWidth(1, 80);
    lvItem->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvItem->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *buttons = new QVBoxLayout;
    // The button is taken by reference to the pointer, so the lambda fills the member itself.
    // Buttons appear in the order of the calls.
    auto button = [&](QPushButton *&b, const QString &caption) {
        b = new QPushButton(caption, this);
        buttons->addWidget(b);
    };
    button(btAdd, QStringLiteral("添加"));
    button(btDelete, QStringLiteral("删除"));
    button(btModify, QStringLiteral("修改"));
    button(btUp, QStringLiteral("上移"));
    button(btDown, QStringLiteral("下移"));
    buttons->addStretch();
    button(btSave, QStringLiteral("保存"));
    QPushButton *btClose = nullptr;
    button(btClose, QStringLiteral("关闭"));

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(lvItem, 1);
    layout->addLayout(buttons);
    resize(460, 320);

    // Loading goes through AddItem directly and leaves FChanged alone, so a freshly opened list
    // counts as unchanged.
    for (const TRpTBInfoItem &item : ReadTBInfoItems(conn))
        AddItem(item);

    connect(btAdd, &QPushButton::clicked, this, &TfrmRpTBInfoItems::btAddClick);
    connect(btModify, &QPushButton::clicked, this, &TfrmRpTBInfoItems::btModifyClick);
    connect(btDelete, &QPushButton::clicked, this, &TfrmRpTBInfoItems::btDeleteClick);
    connect(btUp, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(btDown, &QPushButton::clicked, this, [this] { Move(1); });
    connect(btSave, &QPushButton::clicked, this, &TfrmRpTBInfoItems::btSaveClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);
}

QVector<TRpTBInfoItem> TfrmRpTBInfoItems::Items() const
{
    QVector<TRpTBInfoItem> items;
    for (int i = 0; i < lvItem->topLevelItemCount(); ++i)
        items.append({lvItem->topLevelItem(i)->text(1), lvItem->topLevelItem(i)->text(0)});
    return items;
}

bool TfrmRpTBInfoItems::NameInUse(const QString &name, int exceptRow) const
{
    for (int i = 0; i < lvItem->topLevelItemCount(); ++i) {
        // The row being renamed is passed as exceptRow so that it does not match itself; -1
        // compares with all rows, as a new item needs.
        if (i != exceptRow && lvItem->topLevelItem(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TfrmRpTBInfoItems::AddItem(const TRpTBInfoItem &item)
{
    // Constructing the item with the tree as parent appends it as the last row and gives the tree
    // ownership.
    new QTreeWidgetItem(lvItem, {item.ItemName, item.ItemID});
}

void TfrmRpTBInfoItems::btAddClick()
{
    QString name = QStringLiteral("未命名指标");
    if (!AskItemName(name))
        return;
    if (NameInUse(name, -1)) {
        ShowMessageBox(this, InUse, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The id comes from the rows now shown, unsaved ones included, so two items added in a row get
    // different ids.
    AddItem({NextTBInfoItemID(Items()), name});
    lvItem->setCurrentItem(lvItem->topLevelItem(lvItem->topLevelItemCount() - 1));
    FChanged = true;
}

void TfrmRpTBInfoItems::btModifyClick()
{
    QTreeWidgetItem *item = lvItem->currentItem();
    if (!item)
        return;
    QString name = item->text(0);
    if (!AskItemName(name))
        return;
    if (NameInUse(name, lvItem->indexOfTopLevelItem(item))) {
        ShowMessageBox(this, InUse, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Only the name changes. The id stays, and with it the table sets' values stored under that
    // id.
    item->setText(0, name);
    FChanged = true;
}

void TfrmRpTBInfoItems::btDeleteClick()
{
    QTreeWidgetItem *item = lvItem->currentItem();
    // Without a current item the question is not asked, because the first condition already
    // decides.
    if (!item
        || ShowMessageBox(this, QStringLiteral("此操作不可恢复，要继续吗？"), NoticeCaption, MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return;
    // Deleting the item also takes it out of the tree. The database is untouched until the save,
    // which then drops the values stored for the id.
    delete item;
    FChanged = true;
}

void TfrmRpTBInfoItems::Move(int step)
{
    QTreeWidgetItem *item = lvItem->currentItem();
    // Without a selection row is -1, which the test below rejects even though target may be 0 when
    // moving down.
    const int row = item ? lvItem->indexOfTopLevelItem(item) : -1;
    const int target = row + step;
    if (row < 0 || target < 0 || target >= lvItem->topLevelItemCount())
        return;
    // The argument takes the item out before it is inserted, so target counts in the shortened
    // list: in A, B, C, moving C up from row 2 to 1 gives A, C, B.
    lvItem->insertTopLevelItem(target, lvItem->takeTopLevelItem(row));
    // Taking the item out moves the current position elsewhere; restoring it lets repeated clicks
    // move the same item.
    lvItem->setCurrentItem(item);
    FChanged = true;
}

void TfrmRpTBInfoItems::btSaveClick()
{
    if (!FChanged) {
        // With nothing to write the dialog ends as cancelled, so ShowRpTBInfoItems returns false
        // and the caller sees no change.
        reject();
        return;
    }
    if (!SaveTBInfoItems(FConn, Items())) {
        ShowMessageBox(this, QStringLiteral("指标没有保存：数据库拒绝了修改，原来的指标未变。"), ErrorCaption,
                       MB_OK | MB_ICONERROR);
        // FChanged and the rows are kept, so the save can be repeated from the open dialog.
        return;
    }
    accept();
}

bool ShowRpTBInfoItems(TDMConn &conn, QWidget *parent)
{
    TfrmRpTBInfoItems dialog(conn, parent);
    // Accepted is reached only after a successful save, so true means that the stored list was
    // rewritten.
    return dialog.exec() == QDialog::Accepted;
}
