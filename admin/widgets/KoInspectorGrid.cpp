/*
 * Shows rows of text in a table and lets the current row be edited through one editor per column,
 * placed on a strip that lies over that row. The cells hold the data: Activate loads the row's
 * texts into the editors, and their signals bring changes back through WriteCell, with FLoading
 * keeping the loading itself from counting as a change. PlacePanel moves the strip whenever the
 * row, the scroll position or the sizes change. Public row numbers count the title as row 0, so
 * row n is row n - 1 of the table.
 */
#include "KoInspectorGrid.h"

#include "veEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Shared by the table rows, the title at first and the editor strip; the strip covers its row
// exactly only while they agree.
const int kRowHeight = 21;
}

QComboBox *TKoInspectorCol::List() const
{
    // The cast holds because MakeEditor creates a combo box for ckList and SetColumnKind changes
    // kind and editor together.
    return FKind == ckList ? static_cast<QComboBox *>(FEditor) : nullptr;
}

TKoInspectorGrid::TKoInspectorGrid(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    FGrid = new QTableWidget(this);
    FGrid->setFrameStyle(QFrame::NoFrame);
    FGrid->verticalHeader()->hide();
    FGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FGrid->horizontalHeader()->setHighlightSections(false);
    FGrid->horizontalHeader()->setFixedHeight(kRowHeight);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A child of the viewport, so the table's row and column positions serve as its coordinates
    // and the viewport's edge clips it.
    FPanel = new QWidget(FGrid->viewport());
    FPanel->hide();
    (new QVBoxLayout(this))->addWidget(FGrid);
    layout()->setContentsMargins(0, 0, 0, 0);
    resize(409, 212);

    connect(FGrid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        // Moving between columns of one row also emits this signal; reloading then would be
        // pointless and would call the row change handler again.
        if (row >= 0 && row != previous)
            Activate(row);
    });
    connect(FGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlacePanel(); });
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (FGrid->currentRow() >= 0)
            Activate(FGrid->currentRow());
    });
}

TKoInspectorGrid::~TKoInspectorGrid() = default;

int TKoInspectorGrid::ColCount() const
{
    return FGrid->columnCount();
}

void TKoInspectorGrid::SetColCount(int count)
{
    FGrid->setColumnCount(count);
    while (int(FCols.size()) > count)
        FCols.pop_back();
    // SetColumnKind called with the present count appends one column, so new columns start as
    // read-only.
    while (int(FCols.size()) < count)
        SetColumnKind(int(FCols.size()), TKoInspectorCol::ckReadOnly);
    if (!IsEmpty())
        Activate(FGrid->rowCount() - 1);
}

int TKoInspectorGrid::TitleHeight() const
{
    return FGrid->horizontalHeader()->height();
}

void TKoInspectorGrid::SetTitleHeight(int height)
{
    FGrid->horizontalHeader()->setFixedHeight(height);
}

void TKoInspectorGrid::SetIsColResize(bool resize)
{
    FIsColResize = resize;
    FGrid->horizontalHeader()->setSectionResizeMode(resize ? QHeaderView::Interactive : QHeaderView::Fixed);
}

QList<int> TKoInspectorGrid::ColWidths() const
{
    QList<int> widths;
    for (int col = 0; col < ColCount(); ++col)
        widths << FGrid->columnWidth(col);
    return widths;
}

void TKoInspectorGrid::SetColWidths(const QList<int> &widths)
{
    // Widths beyond the last column are ignored, and columns without an entry keep theirs.
    for (int col = 0; col < widths.size() && col < ColCount(); ++col)
        FGrid->setColumnWidth(col, widths[col]);
}

QString TKoInspectorGrid::Cells(int col, int row) const
{
    const QTableWidgetItem *item = row == 0 ? FGrid->horizontalHeaderItem(col) : FGrid->item(row - 1, col);
    return item ? item->text() : QString();
}

// Row 0 writes the title; other positions outside the grid are ignored. Only the cell changes:
// when the current row is written from outside, its editor shows the old text until RefreshRow.
void TKoInspectorGrid::SetCells(int col, int row, const QString &text)
{
    if (row == 0)
        FGrid->setHorizontalHeaderItem(col, new QTableWidgetItem(text));
    else if (row >= 1 && row < RowCount() && col >= 0 && col < ColCount())
        FGrid->setItem(row - 1, col, new QTableWidgetItem(text));
}

int TKoInspectorGrid::AddRow(bool select)
{
    const int row = FGrid->rowCount();
    {
        const QSignalBlocker quiet(FGrid); // a first row would become current by itself
        FGrid->insertRow(row);
        for (const auto &col : FCols) {
            // A check column must hold one of its two texts from the start; cells of the other
            // kinds stay empty.
            if (col->Kind() == TKoInspectorCol::ckCheck)
                SetCells(col->Index(), row + 1, col->DefaultChecked ? col->YesText : col->NoText);
        }
    }
    if (select)
        SelectRow(row + 1);
    else
        PlacePanel();
    return row + 1;
}

// No row change is reported, so the strip, which would otherwise stay over the empty table, is
// hidden here.
void TKoInspectorGrid::ClearRows()
{
    const QSignalBlocker quiet(FGrid);
    FGrid->setRowCount(0);
    FPanel->hide();
}

void TKoInspectorGrid::DeleteRow(int row, bool renumber)
{
    if (row < 1 || row >= RowCount())
        return;
    // The title counts, so 2 means a single data row; removing it leaves no row to select.
    if (RowCount() == 2) {
        ClearRows();
        return;
    }
    {
        const QSignalBlocker quiet(FGrid);
        FGrid->removeRow(row - 1);
    }
    // Comes before the selection, so the editors load the new numbers.
    if (renumber)
        Renumber();
    // Keeps the selection within the remaining rows. With three data rows and the last one
    // deleted, RowCount() is now 3 and the result is at most 2; no current row (-1) becomes 1. The
    // row change handler runs even if another row was deleted.
    SelectRow(std::min(std::max(CurrentRow(), 1), RowCount() - 1));
}

// Swaps the texts only. The current row number stays, and its editors need RefreshRow if it was
// one of the two.
void TKoInspectorGrid::ExchangeRows(int rowA, int rowB)
{
    for (int col = 0; col < ColCount(); ++col) {
        const QString a = Cells(col, rowA);
        SetCells(col, rowA, Cells(col, rowB));
        SetCells(col, rowB, a);
    }
}

int TKoInspectorGrid::CurrentRow() const
{
    return IsEmpty() || FGrid->currentRow() < 0 ? -1 : FGrid->currentRow() + 1;
}

int TKoInspectorGrid::RowCount() const
{
    return FGrid->rowCount() + 1;
}

// The table's own signal is blocked and Activate called directly, so the editors are loaded
// exactly once, even when the row is already current and the table would emit nothing.
void TKoInspectorGrid::SelectRow(int row)
{
    if (IsEmpty() || row < 1 || row >= RowCount())
        return;
    {
        const QSignalBlocker quiet(FGrid);
        FGrid->setCurrentCell(row - 1, 0);
    }
    Activate(row - 1);
}

void TKoInspectorGrid::RefreshRow()
{
    // Without a current row this passes -1, which SelectRow ignores. Otherwise the row change
    // handler is called too.
    SelectRow(CurrentRow());
}

// Moves the selection and the strip, but neither loads the editors nor calls the row change
// handler, unlike SelectRow.
void TKoInspectorGrid::SetCurrentRow(int row)
{
    if (IsEmpty() || row < 1 || row >= RowCount())
        return;
    const QSignalBlocker quiet(FGrid);
    FGrid->setCurrentCell(row - 1, 0);
    PlacePanel();
}

// Overwrites column 0 with 1, 2, 3 and so on, so that column cannot hold data where this is used.
void TKoInspectorGrid::Renumber()
{
    for (int row = 1; row < RowCount(); ++row)
        SetCells(0, row, QString::number(row));
}

TKoInspectorCol *TKoInspectorGrid::Column(int col) const
{
    return col >= 0 && col < int(FCols.size()) ? FCols[col].get() : nullptr;
}

TKoInspectorCol *TKoInspectorGrid::SetColumnKind(int col, TKoInspectorCol::TKind kind)
{
    if (col < 0)
        return nullptr;
    while (int(FCols.size()) <= col) {
        FCols.push_back(std::make_unique<TKoInspectorCol>());
        FCols.back()->FIndex = int(FCols.size()) - 1;
    }
    TKoInspectorCol &column = *FCols[col];
    // Destroys the old widget and its connections. A column's own callbacks must therefore not
    // change its kind, as that widget would still be in the middle of its signal.
    delete column.FEditor;
    column.FKind = kind;
    MakeEditor(column);
    if (!IsEmpty())
        RefreshRow();
    return &column;
}

void TKoInspectorGrid::MakeEditor(TKoInspectorCol &col)
{
    // The handlers below keep this pointer. FCols holds its columns by unique_ptr, so the address
    // stays valid when the vector grows.
    TKoInspectorCol *column = &col;
    switch (col.FKind) {
    case TKoInspectorCol::ckReadOnly: {
        auto *edit = new QLineEdit(FPanel);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus); // the focus stays with the grid
        QPalette face = edit->palette();
        face.setColor(QPalette::Base, face.color(QPalette::Button)); // read-only shows as a face
        edit->setPalette(face);
        col.FEditor = edit;
        break;
    }
    case TKoInspectorCol::ckMaskEdit: {
        auto *edit = new TveEdit2(FPanel);
        edit->installEventFilter(this); // Escape returns to the grid
        // textChanged also fires when LoadEditor sets the text; WriteCell drops that by FLoading.
        connect(edit, &QLineEdit::textChanged, this, [this, column](const QString &text) { WriteCell(*column, text); });
        col.FEditor = edit;
        break;
    }
    case TKoInspectorCol::ckList: {
        auto *list = new QComboBox(FPanel);
        connect(list, &QComboBox::currentIndexChanged, this, [this, column, list] {
            // Tested here as well as in WriteCell, since loading a row must not call OnChange
            // either.
            if (FLoading)
                return;
            WriteCell(*column, list->currentText());
            if (column->OnChange)
                column->OnChange();
        });
        col.FEditor = list;
        break;
    }
    case TKoInspectorCol::ckCheck: {
        auto *frame = new QFrame(FPanel);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        auto *check = new QCheckBox(frame);
        (new QHBoxLayout(frame))->addWidget(check);
        frame->layout()->setContentsMargins(2, 0, 2, 0);
        // clicked comes from the user only, so LoadEditor can set the check without reaching this.
        connect(check, &QCheckBox::clicked, this, [this, column, check](bool on) {
            check->setText(on ? column->YesText : column->NoText);
            WriteCell(*column, check->text());
            if (column->OnCheck)
                column->OnCheck();
        });
        col.FEditor = frame;
        break;
    }
    case TKoInspectorCol::ckButton: {
        auto *button = new QToolButton(FPanel);
        // A button writes nothing to its cell; whatever a click should change is up to
        // OnButtonClick.
        connect(button, &QToolButton::clicked, this, [column] {
            if (column->OnButtonClick)
                column->OnButtonClick();
        });
        col.FEditor = button;
        break;
    }
    }
    // A widget created under a parent that is already visible stays hidden until it is shown.
    col.FEditor->show();
}

void TKoInspectorGrid::LoadEditor(TKoInspectorCol &col, const QString &text)
{
    switch (col.FKind) {
    case TKoInspectorCol::ckReadOnly:
    case TKoInspectorCol::ckMaskEdit: static_cast<QLineEdit *>(col.FEditor)->setText(text); break;
    case TKoInspectorCol::ckList:
        col.List()->setCurrentIndex(col.List()->findText(text)); // not an entry: no selection
        break;
    case TKoInspectorCol::ckCheck: {
        // The column's editor is the frame, so the check box has to be found inside it.
        auto *check = col.FEditor->findChild<QCheckBox *>();
        // Any text other than YesText, an empty one included, shows as unchecked with NoText,
        // while the cell keeps what it holds.
        check->setChecked(text == col.YesText);
        check->setText(text == col.YesText ? col.YesText : col.NoText);
        break;
    }
    case TKoInspectorCol::ckButton:
        static_cast<QToolButton *>(col.FEditor)
            ->setText(text.isEmpty() || col.AlwaysShowCaption ? col.ButtonCaption : text);
        break;
    }
}

// Edits go to the current row, so they are dropped when there is none.
void TKoInspectorGrid::WriteCell(const TKoInspectorCol &col, const QString &text)
{
    if (!FLoading && CurrentRow() > 0)
        SetCells(col.Index(), CurrentRow(), text);
}

// Takes the table's row, counted from 0, and reports it to the handler counted from 1. The handler
// runs last, when the editors already show the new row.
void TKoInspectorGrid::Activate(int row)
{
    FLoading = true;
    for (const auto &col : FCols)
        LoadEditor(*col, Cells(col->Index(), row + 1));
    FLoading = false;
    PlacePanel();
    // An editor that had the focus now belongs to another row, so further typing must not land in
    // it.
    if (FPanel->isAncestorOf(QApplication::focusWidget()))
        FGrid->setFocus();
    if (OnInspectorGridRowChange)
        OnInspectorGridRowChange(FGrid, row + 1);
}

void TKoInspectorGrid::PlacePanel()
{
    const int row = FGrid->currentRow();
    if (IsEmpty() || row < 0) {
        FPanel->hide();
        return;
    }
    // Negative once the row has scrolled above the top. Unscrolled, row 4 is the table's row 3 and
    // starts at 3 * 21 = 63.
    const int top = FGrid->rowViewportPosition(row);
    FPanel->setGeometry(0, top, FGrid->horizontalHeader()->length() + ColCount(), kRowHeight);
    for (const auto &col : FCols) {
        const int x = FGrid->columnViewportPosition(col->Index());
        col->FEditor->setGeometry(x, 0, FGrid->columnWidth(col->Index()), kRowHeight);
    }
    // Hidden when the row starts outside the viewport; the editors keep their texts and reappear
    // when it scrolls back.
    FPanel->setVisible(top >= 0 && top < FGrid->viewport()->height());
}

bool TKoInspectorGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && qobject_cast<TveEdit2 *>(watched)) {
        // Leaves the edit without undoing anything, because each change was written to the cell as
        // it was typed.
        FGrid->setFocus();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TKoInspectorGrid::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Follows the base call because a new height can bring the current row into view or push it
    // out.
    PlacePanel();
}
