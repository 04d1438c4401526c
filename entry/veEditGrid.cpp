/*
 * Shows database rows in a table whose columns are described by field items, and lets the user
 * edit them. The model keeps the rows fetched so far, the delegate makes an editor to suit each
 * item's type, and TveEditGrid adds row operations, a one-cell clipboard and column widths. A
 * typed value passes from the delegate through SetCellValue to the model's setData, which writes
 * to the database before it changes the listed text. Row operations write through FRows and then
 * reload. The grid counts rows and columns from 1, the model from 0.
 */
#include "veEditGrid.h"

#include "DMConnUnt.h"
#include "FontSubstitution.h"
#include "FunStr_Lib.h"
#include "KoMessageBox.h"
#include "veFieldManger.h"
#include "veFunDialog.h"
#include "veOtherFun.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <cmath>

namespace {

// With 70 rows counted the list grows to 30, then 60, then 70 rows.
constexpr int kRowsPerFetch = 30;

bool IsType(const TveField &field, const char *type)
{
    return field.ItemType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0;
}

// A typed date, completed from 2002-01-01 when shorter than a whole date;
// empty stays empty. Invalid (null) when it is no date of 1800 to 2299.
QString CompletedDate(const QString &typed)
{
    if (typed.isEmpty())
        return typed;
    const QString text = typed.size() < 10 ? TveFunctionStr::CompleteDateText(typed) : typed;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // An empty result stands both for nothing typed and for a refused date, so setData tells them
    // apart by testing the typed text first.
    if (!date.isValid() || date.year() < 1800 || date.year() > 2299)
        return {};
    return date.toString(Qt::ISODate);
}

} // namespace

// The listed rows, fetched kRowsPerFetch at a time as the view needs them.
class TveEditGridModel : public QAbstractTableModel
{
public:
    TveEditGridModel(TveEditGridRows &rows, TveEditGridInfo &info, QObject *parent)
        : QAbstractTableModel(parent), FRows(rows), FInfo(info)
    {}

    int Total() const { return FTotal; }
    const TveField *Item(int column) const { return FInfo.Fields ? FInfo.Fields->GetField(column) : nullptr; }

    // False when the rows cannot be read; what is listed stays.
    bool Reload()
    {
        // Both reads go into locals, and the members change only when both succeeded, so total and
        // rows stay in step with each other.
        int total = 0;
        QVector<TveEditGridRow> first;
        try {
            total = FRows.Count();
            first = FRows.Fetch(0, kRowsPerFetch);
        } catch (const EDatabaseError &error) {
            qWarning().noquote() << "detail rows not listed:" << error.what();
            return false;
        }
        // A reset makes the view drop its current cell, which is why TveEditGrid::Reload notes the
        // position and sets it again.
        beginResetModel();
        FTotal = total;
        FListed = first;
        endResetModel();
        return true;
    }
    // Fetches until the index is listed or nothing is left: with 30 of 100 rows listed, index 65
    // takes two fetches and leaves 90. The loop ends even when a read fails, because fetchMore
    // then lowers the total. The pointer leads into FListed, so it must not be used after another
    // fetch or a reload.
    const TveEditGridRow *Row(int index)
    {
        while (index >= FListed.size() && canFetchMore({}))
            fetchMore({});
        return index >= 0 && index < FListed.size() ? &FListed[index] : nullptr;
    }
    // The column headings follow the items again.
    void ColumnsChanged()
    {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(FListed.size()); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !FInfo.Fields ? 0 : FInfo.Fields->GetCount();
    }
    bool canFetchMore(const QModelIndex &parent) const override { return !parent.isValid() && FListed.size() < FTotal; }
    void fetchMore(const QModelIndex &parent) override
    {
        if (parent.isValid())
            return;
        QVector<TveEditGridRow> more;
        try {
            more = FRows.Fetch(int(FListed.size()), kRowsPerFetch);
        } catch (const EDatabaseError &error) {
            qWarning().noquote() << "detail rows not listed:" << error.what();
        }
        // A failed read arrives here too, with no rows. Lowering the total makes canFetchMore
        // false, so the view stops asking until the next reload.
        if (more.isEmpty()) {
            FTotal = int(FListed.size()); // the rows ran out sooner than counted
            return;
        }
        // The last index is inclusive: 10 rows added to 60 are announced as 60 to 69.
        beginInsertRows({}, int(FListed.size()), int(FListed.size() + more.size() - 1));
        FListed += more;
        endInsertRows();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // value() gives an empty text when a row holds fewer texts than there are columns.
        const QString &text = FListed[index.row()].Texts.value(index.column());
        // Only the display shows the marker; the edit role still returns the full text, which the
        // editor and CopyCell use.
        if (role == Qt::DisplayRole && IsType(*Item(index.column()), "M"))
            return QStringLiteral("备注...");
        return text;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        if (orientation == Qt::Vertical)
            return section + 1;
        const TveField *item = Item(section);
        return item ? item->ItemName : QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        if (index.isValid() && !Item(index.column())->ReadOnly)
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    // Writes the value at once; false (with the reason in Failure) when the
    // database refused it, the cell keeping its stored value.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        const TveField &item = *Item(index.column());
        if (item.ReadOnly)
            return false;
        QString text = value.toString();
        // An empty text skips the check, so a date can be cleared.
        if (IsType(item, "D") && !text.isEmpty()) {
            text = CompletedDate(text);
            if (text.isEmpty()) {
                Failure = QStringLiteral("“%1”不是 1800 至 2299 年间的日期").arg(value.toString());
                return false;
            }
        }
        TveEditGridRow &row = FListed[index.row()];
        // The row is addressed by its ID, not its position. The completed date is what gets
        // written, and the same text is then listed.
        if (!FRows.UpdateItem(row.ID, item, text)) {
            Failure = FRows.LastErrorText();
            return false;
        }
        row.Texts[index.column()] = text;
        emit dataChanged(index, index);
        return true;
    }

    // Set for a bad date or a refused write only. An invalid index or a read-only item returns
    // false without touching it, so SetCellValue rules those out before it shows this text.
    QString Failure;

private:
    TveEditGridRows &FRows;
    TveEditGridInfo &FInfo;
    int FTotal = 0;
    QVector<TveEditGridRow> FListed;
};

namespace {

// The editors of the items' kinds; a refused value is shown by the grid.
class TveEditGridDelegate : public QStyledItemDelegate
{
public:
    // Edits are handed to a callback, not to the model's setData, so that a refused value reaches
    // SetCellValue and its message.
    TveEditGridDelegate(TveEditGridModel &model, std::function<void(const QModelIndex &, const QString &)> write,
                        QObject *parent)
        : QStyledItemDelegate(parent), FModel(model), FWrite(std::move(write))
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const TveField &item = *FModel.Item(index.column());
        if (IsType(item, "M")) {
            auto *button = new QPushButton(QStringLiteral("备注..."), parent);
            // The click comes after this call has returned, when a plain index may no longer be
            // valid; the persistent one follows the cell.
            const QPersistentModelIndex at(index);
            QObject::connect(button, &QPushButton::clicked, button, [this, at, button, name = item.ItemName] {
                bool ok = false;
                const QString text =
                    QInputDialog::getMultiLineText(button->window(), name, name, at.data(Qt::EditRole).toString(), &ok);
                if (ok)
                    FWrite(at, text);
            });
            return button;
        }
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        if (IsType(item, "D")) {
            // Lets unfinished dates such as "2003-5" through, as the text must be allowed to grow;
            // whether it is a real date is decided in CompletedDate.
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\d{0,4}(-\\d{0,2}(-\\d{0,2})?)?")), edit));
        } else if (IsType(item, "N")) {
            // The item's length includes its decimals: length 10 with 2 decimals allows 8 digits
            // before the point and 2 after it. When the length does not exceed the decimals, 15
            // digits are allowed before the point.
            const int decimals = qMax(0, item.ItemDecimal);
            const int digits = item.ItemLen > decimals ? item.ItemLen - decimals : 15;
            const QString pattern = decimals > 0
                ? QStringLiteral("-?\\d{0,%1}(\\.\\d{0,%2})?").arg(digits).arg(decimals)
                : QStringLiteral("-?\\d{0,%1}").arg(digits);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
        } else if (item.ItemLen > 0) {
            // A length of zero or less sets no limit.
            edit->setMaxLength(item.ItemLen);
        }
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // The memo button is no line edit, so it is passed over here; it writes by itself when its
        // text window is confirmed. An unchanged text is not written, so merely opening and
        // leaving an editor costs no database update.
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (edit && edit->text() != index.data(Qt::EditRole).toString())
            FWrite(index, edit->text());
    }

private:
    TveEditGridModel &FModel;
    std::function<void(const QModelIndex &, const QString &)> FWrite;
};

// The table: Enter that closes an editor moves on as Enter outside one does.
class TveEditGridView : public QTableView
{
public:
    using QTableView::QTableView;
    std::function<void()> EnterPressed;

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // The base class goes first, so the editor is closed before the current cell moves. Qt's
        // delegate sends SubmitModelCache for Enter, while Tab and Escape come with other hints
        // and do not move on from here.
        QTableView::closeEditor(editor, hint);
        if (hint == QAbstractItemDelegate::SubmitModelCache && EnterPressed)
            EnterPressed();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // While an editor is open the key is left to the base class; the move then comes from
        // closeEditor.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState
            && EnterPressed) {
            EnterPressed();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

} // namespace

TveEditGrid::TveEditGrid(TDMConn &conn, QWidget *parent) : QWidget(parent), FConn(conn)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new TveEditGridView(this);
    FSpread = view;
    FSpread->setObjectName(QStringLiteral("vaSpreadMain"));
    FSpread->setFont(SubstitutedFont(QStringLiteral("宋体"), 9));
    FModel = new TveEditGridModel(FRows, FInfo, this);
    FSpread->setModel(FModel);
    FSpread->setItemDelegate(new TveEditGridDelegate(
        *FModel,
        [this](const QModelIndex &index, const QString &text) {
            // Turns the model's zero-based position into the grid's, which starts at 1.
            SetCellValue(index.row() + 1, index.column() + 1, text);
        },
        this));
    FSpread->setSelectionMode(QAbstractItemView::ContiguousSelection);
    FSpread->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    FSpread->setWordWrap(false);
    const int rowHeight = FSpread->fontMetrics().height() + 4;
    FSpread->verticalHeader()->setDefaultSectionSize(rowHeight);
    FSpread->verticalHeader()->setMinimumWidth(CharWidth() * 5);
    FSpread->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    FSpread->horizontalHeader()->setFixedHeight(rowHeight + 5);
    // The corner above the row numbers names them.
    if (auto *corner = FSpread->findChild<QAbstractButton *>())
        corner->installEventFilter(this);
    view->EnterPressed = [this] { MoveAfterEnter(); };
    connect(FSpread->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { StoreColumnWidth(column, width); });
    layout->addWidget(FSpread);
}

TveEditGrid::~TveEditGrid() = default;

// Never less than 1, because StoreColumnWidth divides by it.
int TveEditGrid::CharWidth() const
{
    return qMax(1, FSpread->fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

bool TveEditGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The constructor puts this filter on the corner button. Its paint event is replaced by a
    // header section drawn with the caption, and returning true keeps the button from painting
    // over it.
    if (event->type() == QEvent::Paint && watched != FSpread) {
        auto *corner = static_cast<QWidget *>(watched);
        QStyleOptionHeader option;
        option.initFrom(corner);
        option.rect = corner->rect();
        option.text = QStringLiteral("序号");
        option.textAlignment = Qt::AlignCenter;
        QPainter painter(corner);
        corner->style()->drawControl(QStyle::CE_Header, &option, &painter, corner);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TveEditGrid::SetSQL(const QString &sql)
{
    FInfo.SelectSQL = sql;
    if (!FModel->Reload())
        return false;
    // Follows the read, so the widths are set on the columns that go with the rows now listed.
    SetupColumns();
    return true;
}

bool TveEditGrid::Reload()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int row = ActiveRow(), col = ActiveCol();
    const bool loaded = FModel->Reload();
    // The table may have become shorter: if row 12 was active and 11 rows are left, row 11 becomes
    // active. With no rows left the row is 0, whose index is invalid, so no cell is active.
    if (loaded && row > 0)
        SetActiveCell(qMin(row, MaxRows()), col);
    QApplication::restoreOverrideCursor();
    return loaded;
}

void TveEditGrid::SetupColumns()
{
    // setColumnWidth emits sectionResized, which ends in StoreColumnWidth; the flag keeps these
    // widths from being written back to the database.
    FSettingUp = true;
    FModel->ColumnsChanged();
    for (int i = 0; i < MaxCols(); ++i) {
        TveField *item = FInfo.Fields->GetField(i);
        if (item->DispWidth < 2)
            item->DispWidth = 10;
        // Widths are kept in characters, with 6 pixels added: 10 characters of 7 pixels make 76.
        FSpread->setColumnWidth(i, item->DispWidth * CharWidth() + 6);
    }
    FSettingUp = false;
}

void TveEditGrid::StoreColumnWidth(int column, int width)
{
    TveField *item = FInfo.Fields ? FInfo.Fields->GetField(column) : nullptr;
    if (FSettingUp || !item)
        return;
    // Reverses the sum in SetupColumns: with 7-pixel characters, 76 pixels give 10 again and 80
    // give 11, being rounded to the nearest. A failure to store is only logged, since this runs
    // repeatedly while a column is being dragged.
    item->DispWidth = qMax(1, int(std::lround(double(width - 6) / CharWidth())));
    if (!FRows.StoreDisplayWidth(item->ItemID, item->DispWidth))
        qWarning().noquote() << "column width not kept:" << FRows.LastErrorText();
}

// The counted total, which exceeds the model's rowCount until all rows have been fetched.
int TveEditGrid::MaxRows() const
{
    return FModel->Total();
}

int TveEditGrid::MaxCols() const
{
    return FModel->columnCount();
}

// 0 means that no cell is active; ActiveCol follows the same rule.
int TveEditGrid::ActiveRow() const
{
    const QModelIndex current = FSpread->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

int TveEditGrid::ActiveCol() const
{
    const QModelIndex current = FSpread->currentIndex();
    return current.isValid() ? current.column() + 1 : 0;
}

void TveEditGrid::SetActiveCell(int row, int col)
{
    // Fetches up to the row first, because the model has no valid index for a row it has not
    // listed yet. A column below 1 is taken as the first.
    RowAt(row);
    FSpread->setCurrentIndex(FModel->index(row - 1, qMax(col, 1) - 1));
}

bool TveEditGrid::HasActiveCell() const
{
    const int row = ActiveRow(), col = ActiveCol();
    return col >= 1 && col <= MaxCols() && row >= 1 && row <= MaxRows();
}

bool TveEditGrid::CanPaste() const
{
    // HasActiveCell is tested first, as it guarantees that the column has an item to compare. The
    // types must match, so a copied date goes only into a date column.
    return HasActiveCell() && !FClipBoard.Empty
        && FClipBoard.ItemType.compare(FModel->Item(ActiveCol() - 1)->ItemType, Qt::CaseInsensitive) == 0;
}

// Null when the row does not exist. Any later call may fetch more rows and move the list, so take
// what is needed from the result before calling again.
const TveEditGridRow *TveEditGrid::RowAt(int row)
{
    return FModel->Row(row - 1);
}

void TveEditGrid::ShowFailure(const QString &what)
{
    ShowMessageBox(this, what, QStringLiteral("提示"), MB_OK | MB_ICONWARNING);
}

void TveEditGrid::AppendRow()
{
    if (!FRows.AppendRow())
        ShowFailure(QStringLiteral("添加失败：") + FRows.LastErrorText());
    const int col = qMax(ActiveCol(), 1);
    // Reloads even after a failure, to show what the database holds; MaxRows is read only
    // afterwards, so that it counts an added row.
    Reload();
    SetActiveCell(MaxRows(), col);
}

void TveEditGrid::InsertRow()
{
    // With no row to insert before, the new one is appended.
    if (MaxRows() == 0) {
        AppendRow();
        return;
    }
    // Without an active cell ActiveRow is 0, which becomes row 1.
    const int row = qBound(1, ActiveRow(), MaxRows());
    const TveEditGridRow *at = RowAt(row);
    if (at && !FRows.InsertBefore(at->Order))
        ShowFailure(QStringLiteral("插入失败：") + FRows.LastErrorText());
    Reload();
}

void TveEditGrid::DeleteRows()
{
    QStringList rows;
    TveOtherFun::GetSelectedRows(*FSpread, rows, true);
    if (rows.isEmpty() || TveFunctionDialog::ConfirmYesNo(this, QStringLiteral("真的要删除吗?")) != IDYES)
        return;
    QList<int> ids;
    // IDs are gathered before the first deletion, so no row number has to stay true while rows
    // disappear.
    for (const QString &row : rows)
        if (const TveEditGridRow *listed = RowAt(row.toInt()))
            ids << listed->ID;
    for (int id : ids)
        if (!FRows.DeleteRow(id)) {
            // Stops at the first refusal; rows deleted before it stay deleted, and the reload
            // shows the result.
            ShowFailure(QStringLiteral("删除失败：") + FRows.LastErrorText());
            break;
        }
    Reload();
}

void TveEditGrid::MoveRow()
{
    const int row = ActiveRow();
    if (row < 1 || row > MaxRows())
        return;
    QString typed;
    if (!TveFunctionDialog::InputBox(QStringLiteral("移动到某一行前? "), QStringLiteral("提示"), QStringLiteral("I"),
                                     false, typed))
        return;
    bool whole = false;
    const int target = typed.trimmed().toInt(&whole);
    // Moving a row before itself or before the next one would change nothing, so both are dropped
    // along with text that is no whole number and rows out of range.
    if (!whole || target < 1 || target > MaxRows() || target == row || target == row + 1)
        return;
    const int col = ActiveCol();
    MoveRowBefore(row, target);
    // Follows the moved row: row 5 moved before 2 ends at 2, but row 2 moved before 5 ends at 4,
    // as the rows between shift up by one.
    SetActiveCell(target < row ? target : target - 1, col);
}

void TveEditGrid::MoveRowBefore(int row, int target)
{
    const TveEditGridRow *moved = RowAt(row);
    // The ID is copied at once, because RowAt(target) may fetch more rows and leave the first
    // pointer dangling. After that call, moved is only tested for null.
    const int id = moved ? moved->ID : 0;
    const TveEditGridRow *before = RowAt(target);
    if (moved && before && !FRows.MoveBefore(id, before->Order))
        ShowFailure(QStringLiteral("移动失败：") + FRows.LastErrorText());
    Reload();
}

void TveEditGrid::CopyCell()
{
    if (!HasActiveCell())
        return;
    const QModelIndex current = FSpread->currentIndex();
    FClipBoard.ItemType = FModel->Item(current.column())->ItemType;
    // The edit role gives the full memo text, not the marker shown in the cell.
    FClipBoard.Text = current.data(Qt::EditRole).toString();
    FClipBoard.Empty = false;
}

void TveEditGrid::CutCell()
{
    if (!HasActiveCell())
        return;
    // Copying comes first, since clearing removes the text. On a read-only cell the clearing is
    // refused silently, so a cut there amounts to a copy.
    CopyCell();
    ClearCell();
}

void TveEditGrid::ClearCell()
{
    if (HasActiveCell())
        SetCellValue(ActiveRow(), ActiveCol(), QString());
}

void TveEditGrid::PasteCell()
{
    if (CanPaste())
        SetCellValue(ActiveRow(), ActiveCol(), FClipBoard.Text);
}

// Typing, pasting and clearing all pass through here. A missing row or a read-only item returns
// false without a message, while a bad date or a refused write is shown to the user.
bool TveEditGrid::SetCellValue(int row, int col, const QString &value)
{
    // Also fetches the row when it is not listed yet, without which the index below would be
    // invalid.
    if (!RowAt(row))
        return false;
    const QModelIndex index = FModel->index(row - 1, col - 1);
    if (!index.isValid() || FModel->Item(col - 1)->ReadOnly)
        return false;
    if (FModel->setData(index, value, Qt::EditRole))
        return true;
    ShowFailure(QStringLiteral("保存失败：") + FModel->Failure);
    return false;
}

// Goes right, then to the first column of the next row: with 4 columns, row 2 column 4 leads to
// row 3 column 1. The last cell of the last row stays active.
void TveEditGrid::MoveAfterEnter()
{
    if (!HasActiveCell())
        return;
    const int row = ActiveRow(), col = ActiveCol();
    if (col < MaxCols())
        SetActiveCell(row, col + 1);
    else if (row < MaxRows())
        SetActiveCell(row + 1, 1);
}
