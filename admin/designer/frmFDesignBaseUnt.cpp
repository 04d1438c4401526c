/*
 * Provides the base form of a grid designer: a grid inside an embedded main window, with a menu, a
 * tool bar and the editing commands behind them. A triggered action runs its handler under
 * RunShowingErrors, and the handler works on the grid's current selection. Format commands build a
 * TF1CellFormat holding just what they change and pass it to ApplyFormat, while content and layout
 * commands call the book directly. After a successful change GridChanged is called, so that call
 * is the common end of the editing paths. The selection queries at the end only read the grid.
 */
#include "frmFDesignBaseUnt.h"

#include "FontDialog.h"
#include "KoMessageBox.h"
#include "RpImageLists.h"
#include "TF1Book6.h"
#include "TF1CellPainter.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The character set of the fonts the form picks: GB2312.
constexpr int kGB2312CharSet = 134;

// The four outline sides plus the two inner directions; kOutline and kInside split the same six,
// so the toggles for outline and inside lines do not touch each other's sides.
const int kAllSides[] = {F1BorderLeft,          F1BorderTop, F1BorderRight, F1BorderBottom, F1BorderInsideHorizontal,
                         F1BorderInsideVertical};
const int kOutline[] = {F1BorderLeft, F1BorderRight, F1BorderTop, F1BorderBottom};
const int kInside[] = {F1BorderInsideHorizontal, F1BorderInsideVertical};

bool BorderSet(const TF1CellFormat &format, int side)
{
    return format.BorderStyle(side) != F1LineNone;
}

// A format setting the given sides to a thin black line, or to none.
template <typename Sides>
TF1CellFormat BorderFormat(const Sides &sides, bool on)
{
    // Starts from an empty format and fills in only the sides asked for. A colour is set only
    // together with a line, as a removed line needs none.
    TF1CellFormat format;
    for (int side : sides) {
        format.SetBorderStyle(side, on ? F1LineThin : F1LineNone);
        if (on)
            format.SetBorderColor(side, 0);
    }
    return format;
}

} // namespace

TfrmFDesignBase::TfrmFDesignBase(QWidget *parent) : TFormBase(parent)
{
    setWindowTitle(QStringLiteral("frmFDesignBase"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The Qt::Widget flag makes this main window an ordinary child, which lets the form hold a
    // menu bar and a tool bar around the grid. It is created without a parent and gets the form as
    // its parent when the layout takes it in.
    MainArea = new QMainWindow(nullptr, Qt::Widget);
    MainArea->setObjectName(QStringLiteral("MainArea"));
    F1 = new TF1Book6;
    F1->setObjectName(QStringLiteral("F1"));
    MainArea->setCentralWidget(F1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MainArea);

    // The actions must exist first: the menus and the tool bar are filled with the pointers that
    // CreateActions stores.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    // Rows and columns count from 1, so a double click reported with a 0 or a negative position is
    // on no cell and is dropped before F1DblClick.
    connect(F1->Book(), &TF1Book::DblClick, this, [this](int row, int col) {
        if (row > 0 && col > 0)
            F1DblClick(row, col);
    });
}

TF1Book &TfrmFDesignBase::Book() const
{
    return *F1->Book();
}

void TfrmFDesignBase::CreateActions()
{
    // Each action runs its handler with the grid's refusals shown, never thrown out of a slot.
    const auto make = [this](QAction *&action, const char *name, const QString &caption, const QString &hint,
                             std::function<void()> handler, const QKeySequence &key = {}) {
        // `action` is a reference to the form's member, so this assignment is what makes the
        // command available to the menus, the tool bar and the pictures.
        action = AddWindowAction(this, name, caption, key);
        action->setToolTip(hint);
        action->setStatusTip(hint);
        // The handler is captured by value because the parameter is gone when make returns, long
        // before the action triggers. Passing `this` as the context ends the connection with the
        // form.
        connect(action, &QAction::triggered, this, [this, handler] { RunShowingErrors(this, handler); });
    };
    make(acLineLeft, "acLineLeft", QStringLiteral("左"), QStringLiteral("左边线"),
         [this] { ToggleBorder(F1BorderLeft); });
    make(acLineRight, "acLineRight", QStringLiteral("右"), QStringLiteral("右边线"),
         [this] { ToggleBorder(F1BorderRight); });
    make(acLineTop, "acLineTop", QStringLiteral("上"), QStringLiteral("上边线"), [this] { ToggleBorder(F1BorderTop); });
    make(acLineBottom, "acLineBottom", QStringLiteral("下"), QStringLiteral("下边线"),
         [this] { ToggleBorder(F1BorderBottom); });
    make(acLineRect, "acLineRect", QStringLiteral("边框"), QStringLiteral("边框线"), [this] { acLineRectExecute(); });
    make(acLineNone, "acLineNone", QStringLiteral("无"), QStringLiteral("无边线"), [this] { acLineNoneExecute(); });
    make(acLineAll, "acLineAll", QStringLiteral("全部"), QStringLiteral("全部边线"), [this] { acLineAllExecute(); });
    make(acLineInside, "acLineInside", QStringLiteral("内部"), QStringLiteral("内部边线"),
         [this] { acLineInsideExecute(); });
    make(acMergAll, "acMergAll", QStringLiteral("合并"), QStringLiteral("合并单元格"), [this] { acMergAllExecute(); });
    make(acMergCancel, "acMergCancel", QStringLiteral("取消"), QStringLiteral("取消合并"),
         [this] { acMergCancelExecute(); });
    make(acInsertRow, "acInsertRow", QStringLiteral("插入行"), QStringLiteral("插入行"),
         [this] { acInsertRowExecute(); });
    make(acinsertCol, "acinsertCol", QStringLiteral("插入列"), QStringLiteral("插入列"),
         [this] { acinsertColExecute(); });
    make(acDeleteRow, "acDeleteRow", QStringLiteral("删除行"), QStringLiteral("删除行"),
         [this] { acDeleteRowExecute(); });
    make(acDeleteCol, "acDeleteCol", QStringLiteral("删除列"), QStringLiteral("删除列"),
         [this] { acDeleteColExecute(); });
    make(acBreakLine, "acBreakLine", QStringLiteral("折行"), QStringLiteral("自动折行"),
         [this] { acBreakLineExecute(); });
    make(acCellFont, "acCellFont", QStringLiteral("字体"), QStringLiteral("字体"), [this] { acCellFontExecute(); });
    make(
        acCellCopy, "acCellCopy", QStringLiteral("复制"), QStringLiteral("复制"), [this] { acCellCopyExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_C));
    make(
        acCellPatse, "acCellPatse", QStringLiteral("粘贴"), QStringLiteral("粘贴"), [this] { acCellPatseExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_V));
    make(acCellPatseValue, "acCellPatseValue", QStringLiteral("粘贴值"), QStringLiteral("粘贴值"),
         [this] { acCellPatseValueExecute(); });
    make(
        acCellClear, "acCellClear", QStringLiteral("删除"), QStringLiteral("删除"), [this] { acCellClearExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_D));
    make(
        acCellCut, "acCellCut", QStringLiteral("剪切"), QStringLiteral("剪切"), [this] { acCellCutExecute(); },
        QKeySequence(Qt::CTRL | Qt::Key_X));
    // The first argument picks the axis: true sets the horizontal alignment, false the vertical
    // one.
    make(acHAlignLeft, "acHAlignLeft", QStringLiteral("靠左"), QStringLiteral("靠左"),
         [this] { ApplyAlignment(true, F1HAlignLeft); });
    make(acHAlignCenter, "acHAlignCenter", QStringLiteral("居中"), QStringLiteral("水平居中"),
         [this] { ApplyAlignment(true, F1HAlignCenter); });
    make(acHAlignRight, "acHAlignRight", QStringLiteral("靠右"), QStringLiteral("靠右"),
         [this] { ApplyAlignment(true, F1HAlignRight); });
    make(acVAligntop, "acVAligntop", QStringLiteral("靠上"), QStringLiteral("靠上"),
         [this] { ApplyAlignment(false, F1VAlignTop); });
    make(acVAlignCenter, "acVAlignCenter", QStringLiteral("居中"), QStringLiteral("垂直居中"),
         [this] { ApplyAlignment(false, F1VAlignCenter); });
    make(acVAlignBottom, "acVAlignBottom", QStringLiteral("靠下"), QStringLiteral("靠下"),
         [this] { ApplyAlignment(false, F1VAlignBottom); });
}

void TfrmFDesignBase::CreateMenus()
{
    MainMenu1 = new QMenuBar(MainArea);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    MainArea->setMenuBar(MainMenu1);
    mnEdit = MainMenu1->addMenu(QStringLiteral("编辑(&E)"));
    // Cut is left out of this menu and is not added to the tool bar below either; in this form it
    // is reached by its Ctrl+X key.
    mnEdit->addActions({acCellCopy, acCellPatse, acCellPatseValue, acCellClear});
    mnEdit->addSeparator();
    mnEdit->addActions({acinsertCol, acInsertRow, acDeleteCol, acDeleteRow});
    mnFormat = MainMenu1->addMenu(QStringLiteral("格式(&O)"));
    mnFormat->addAction(acCellFont);
    mnFormat->addSeparator();
    mnLine = mnFormat->addMenu(QStringLiteral("边线(&L)"));
    mnLine->addActions(
        {acLineAll, acLineNone, acLineRect, acLineInside, acLineTop, acLineBottom, acLineLeft, acLineRight});
    mnHAlign = mnFormat->addMenu(QStringLiteral("水平对齐"));
    mnHAlign->addActions({acHAlignLeft, acHAlignCenter, acHAlignRight});
    mnVAlign = mnFormat->addMenu(QStringLiteral("垂直对齐"));
    mnVAlign->addActions({acVAligntop, acVAlignCenter, acVAlignBottom});
    mnFormat->addSeparator();
    mnFormat->addActions({acMergAll, acMergCancel});
    mnFormat->addSeparator();
    mnFormat->addAction(acBreakLine);
}

void TfrmFDesignBase::CreateToolBar()
{
    tbFormat = new QToolBar(MainArea);
    tbFormat->setObjectName(QStringLiteral("tbFormat"));
    // Pictures only: the commands' names show as their tips.
    tbFormat->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // This list is wider than the tool bar: inserting and deleting lines, copy, paste and cut get
    // a picture here but no button in this method.
    SetEditImages({{acLineAll, riBorderAll},
                   {acLineInside, riBorderInside},
                   {acLineRect, riBorderOutline},
                   {acLineNone, riBorderNone},
                   {acLineLeft, riBorderLeft},
                   {acLineTop, riBorderTop},
                   {acLineRight, riBorderRight},
                   {acLineBottom, riBorderBottom},
                   {acBreakLine, riWrap},
                   {acCellFont, riFont},
                   {acMergAll, riMerge},
                   {acMergCancel, riUnmerge},
                   {acHAlignLeft, riAlignLeft},
                   {acHAlignCenter, riAlignCenter},
                   {acHAlignRight, riAlignRight},
                   {acVAligntop, riAlignTop},
                   {acVAlignCenter, riAlignMiddle},
                   {acVAlignBottom, riAlignBottom},
                   {acinsertCol, riInsertCol},
                   {acInsertRow, riInsertRow},
                   {acDeleteCol, riDeleteCol},
                   {acDeleteRow, riDeleteRow},
                   {acCellCopy, riCopy},
                   {acCellPatse, riPaste},
                   {acCellCut, riCut}});
    tbFormat->addActions(
        {acLineAll, acLineInside, acLineRect, acLineNone, acLineLeft, acLineTop, acLineRight, acLineBottom});
    tbFormat->addSeparator();
    tbFormat->addActions({acBreakLine, acCellFont});
    tbFormat->addSeparator();
    tbFormat->addActions({acMergAll, acMergCancel});
    tbFormat->addSeparator();
    tbFormat->addActions({acHAlignLeft, acHAlignCenter, acHAlignRight});
    tbFormat->addSeparator();
    tbFormat->addActions({acVAligntop, acVAlignCenter, acVAlignBottom});
    MainArea->addToolBar(Qt::TopToolBarArea, tbFormat);
}

void TfrmFDesignBase::ShowMessage(const QString &text)
{
    ShowMessageBox(this, text, NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

void TfrmFDesignBase::ApplyFormat(const TF1CellFormat &format)
{
    // The shared last step of the format commands, which therefore do not call GridChanged
    // themselves. If the grid throws, the change is not reported.
    Book().SetCellFormat(format);
    GridChanged();
}

void TfrmFDesignBase::ToggleBorder(int side)
{
    // Reads the side's present state and applies the opposite. The initializer_list is spelled out
    // because a template parameter cannot be deduced from a bare braced list.
    ApplyFormat(BorderFormat(std::initializer_list<int>{side}, !BorderSet(Book().GetCellFormat(), side)));
}

void TfrmFDesignBase::acLineRectExecute()
{
    // The outline is removed only when all four sides are set. With three of them set, the command
    // completes the fourth, and only a second call clears them.
    const TF1CellFormat current = Book().GetCellFormat();
    const bool all =
        std::all_of(std::begin(kOutline), std::end(kOutline), [&](int side) { return BorderSet(current, side); });
    ApplyFormat(BorderFormat(kOutline, !all));
}

void TfrmFDesignBase::acLineNoneExecute()
{
    // Does not toggle: the six sides are each set to none explicitly, whatever the selection has
    // now.
    ApplyFormat(BorderFormat(kAllSides, false));
}

void TfrmFDesignBase::acLineAllExecute()
{
    ApplyFormat(BorderFormat(kAllSides, true));
}

void TfrmFDesignBase::acLineInsideExecute()
{
    // The same rule as for the outline, over the two inner directions: one of the two present
    // means both are switched on.
    const TF1CellFormat current = Book().GetCellFormat();
    const bool both =
        std::all_of(std::begin(kInside), std::end(kInside), [&](int side) { return BorderSet(current, side); });
    ApplyFormat(BorderFormat(kInside, !both));
}

void TfrmFDesignBase::SetMerged(bool merged)
{
    // A first block that reaches the sheet's last row or column, as a whole column or a whole row
    // does, is neither merged nor split. The command then ends without a message and without
    // GridChanged.
    const TF1Range first = Book().GetSelection(0);
    if (first.Row2 == F1MaxRows || first.Col2 == F1MaxCols)
        return;
    TF1CellFormat format;
    format.SetMergeCells(merged);
    ApplyFormat(format);
}

void TfrmFDesignBase::acMergAllExecute()
{
    SetMerged(true);
}

void TfrmFDesignBase::acMergCancelExecute()
{
    SetMerged(false);
}

void TfrmFDesignBase::acBreakLineExecute()
{
    TF1CellFormat format;
    // A fresh format carries just the flipped wrap setting; the format read from the grid serves
    // only to find the present state.
    format.SetWordWrap(!Book().GetCellFormat().WordWrap());
    ApplyFormat(format);
}

void TfrmFDesignBase::acCellFontExecute()
{
    const TF1CellFormat current = Book().GetCellFormat();
    TFontChoice font;
    // The dialog starts from the selection's font. An empty name falls back to a fixed one, and a
    // size that is not positive leaves the default of TFontChoice in place.
    font.Name = current.FontName().isEmpty() ? QStringLiteral("宋体") : current.FontName();
    if (current.FontSize() > 0)
        font.Size = current.FontSize();
    font.Bold = current.FontBold();
    font.Italic = current.FontItalic();
    font.Underline = current.FontUnderline();
    font.StrikeOut = current.FontStrikeout();
    font.Color = TF1CellPainter::ColorOf(current.FontColor());
    // When no font is chosen, nothing has been written yet, so the grid stays as it is and no
    // change is reported.
    if (!ChooseFont(this, font, true))
        return;
    TF1CellFormat format;
    // Every attribute is written, not just those altered in the dialog, and the character set is
    // the same whichever font was picked. The colour goes back through ColorRefOf, the counterpart
    // of the ColorOf used when filling the dialog.
    format.SetFontName(font.Name);
    format.SetFontSize(font.Size);
    format.SetFontCharSet(kGB2312CharSet);
    format.SetFontColor(TF1CellPainter::ColorRefOf(font.Color));
    format.SetFontBold(font.Bold);
    format.SetFontItalic(font.Italic);
    format.SetFontUnderline(font.Underline);
    format.SetFontStrikeout(font.StrikeOut);
    ApplyFormat(format);
}

void TfrmFDesignBase::ApplyAlignment(bool horizontal, int value)
{
    // Only the chosen axis is set, so a horizontal command carries no vertical value and the other
    // way round.
    TF1CellFormat format;
    if (horizontal)
        format.SetAlignHorizontal(value);
    else
        format.SetAlignVertical(value);
    ApplyFormat(format);
}

// A refused copy or paste (a paste larger than the sheet) is told and leaves the grid as it was.
void TfrmFDesignBase::acCellCopyExecute()
{
    // The action already shows errors; wrapping the call here as well covers code that calls this
    // method directly.
    RunShowingErrors(this, [this] { Book().EditCopy(); });
}

void TfrmFDesignBase::acCellPatseExecute()
{
    PasteFromClipboard(F1ClearAll);
}

void TfrmFDesignBase::acCellPatseValueExecute()
{
    PasteFromClipboard(F1ClearValues);
}

bool TfrmFDesignBase::PasteFromClipboard(TF1PasteKind what)
{
    // GridChanged stands inside the wrapped call, after the paste: when EditPaste throws, it is
    // skipped and the error is shown. The result of RunShowingErrors is passed on for callers that
    // have more to do after a paste.
    return RunShowingErrors(this, [&] {
        Book().EditPaste(what);
        GridChanged();
    });
}

void TfrmFDesignBase::acCellClearExecute()
{
    // Not wrapped here, unlike copy and paste: an error from the grid leaves this method, and it
    // is the action's own wrapper that shows it. Cut works the same way.
    Book().EditClear(F1ClearAll);
    GridChanged();
}

void TfrmFDesignBase::acCellCutExecute()
{
    Book().EditCut();
    GridChanged();
}

void TfrmFDesignBase::acInsertRowExecute()
{
    // Only the first selected block counts, and its height is the number of rows inserted: a
    // selection of rows 3 to 5 inserts three rows at row 3. Columns 1 to F1MaxCols make them whole
    // rows, whatever columns are selected.
    const TF1Range first = Book().GetSelection(0);
    Book().InsertRange(first.Row1, 1, first.Row2, F1MaxCols, F1ShiftRows);
    GridChanged();
}

void TfrmFDesignBase::acinsertColExecute()
{
    // The counterpart for columns: the width of the first block is the number of whole columns
    // inserted at its left edge.
    const TF1Range first = Book().GetSelection(0);
    Book().InsertRange(1, first.Col1, F1MaxRows, first.Col2, F1ShiftCols);
    GridChanged();
}

void TfrmFDesignBase::acDeleteRowExecute()
{
    DeleteSelectedLines(true);
}

void TfrmFDesignBase::acDeleteColExecute()
{
    DeleteSelectedLines(false);
}

bool TfrmFDesignBase::DeleteSelectedLines(bool rows)
{
    // The blocks are copied out before anything is deleted, so the sorting and the loop work on
    // the positions as selected.
    std::vector<TF1Range> blocks;
    for (int i = 0; i < Book().SelectionCount(); ++i)
        blocks.push_back(Book().GetSelection(i));
    // From the last block up, so the earlier blocks keep their place.
    std::sort(blocks.begin(), blocks.end(),
              [rows](const TF1Range &a, const TF1Range &b) { return rows ? a.Row1 > b.Row1 : a.Col1 > b.Col1; });
    // The order matters here: with rows 2 and 6 selected, row 6 goes first and row 2 is still row
    // 2; the other way round the old row 6 would have become 5.
    try {
        for (const TF1Range &block : blocks) {
            if (rows)
                Book().DeleteRange(block.Row1, 1, block.Row2, F1MaxCols, F1ShiftRows);
            else
                Book().DeleteRange(1, block.Col1, F1MaxRows, block.Col2, F1ShiftCols);
        }
    } catch (const EF1Error &) {
        // Any EF1Error from the deletion gets this one message, which asks for merged cells to be
        // split first. False tells the caller that not all blocks were deleted.
        ShowMessage(QStringLiteral("请先撤消合并的单元格"));
        return false;
    }
    GridChanged();
    return true;
}

void TfrmFDesignBase::F1DblClick(int row, int col)
{
    // The position is not passed on, because StartEdit takes no cell.
    Q_UNUSED(row);
    Q_UNUSED(col);
    Book().StartEdit(false, true, true);
}

int TfrmFDesignBase::SelectedLines(bool rows, QList<int> &list, int start, bool wholeSheet, bool sort) const
{
    list.clear();
    const int last = rows ? Book().MaxRow() : Book().MaxCol();
    for (int i = 0; i < Book().SelectionCount(); ++i) {
        const TF1Range block = Book().GetSelection(i);
        // A block of whole lines of the other kind; both kinds at once is the whole sheet.
        const bool wholeOther = rows ? block.IsWholeCols() : block.IsWholeRows();
        const bool wholeOwn = rows ? block.IsWholeRows() : block.IsWholeCols();
        // An empty range to begin with: unless a case below sets it, the loop over the lines does
        // not run.
        int from = 0, to = -1;
        if (wholeOther) {
            // A block that is whole in both directions is the entire sheet. It counts only if the
            // caller asks for it, and then runs to the grid's current last line instead of the
            // sheet limit.
            if (wholeSheet && wholeOwn) {
                from = start + 1;
                to = last;
            }
        } else if (wholeOwn) {
            // With start 2, selected rows 1 to 5 give 3, 4 and 5; rows 1 to 2 give a range from 3
            // to 2, which is empty.
            from = std::max(rows ? block.Row1 : block.Col1, start + 1);
            to = rows ? block.Row2 : block.Col2;
        }
        for (int line = from; line <= to; ++line)
            list.append(line);
    }
    // Without sorting, the lines stay in the order of the selection blocks.
    if (sort)
        std::sort(list.begin(), list.end());
    return int(list.size());
}

int TfrmFDesignBase::SelectedRows(QList<int> &list, int start, bool wholeSheet, bool sort) const
{
    return SelectedLines(true, list, start, wholeSheet, sort);
}

int TfrmFDesignBase::SelectedCols(QList<int> &list, int start, bool wholeSheet, bool sort) const
{
    return SelectedLines(false, list, start, wholeSheet, sort);
}

bool TfrmFDesignBase::LineIsMergeFree(bool row, int index) const
{
    // Several blocks at once are answered with false before any merge is looked at, so true also
    // means that at most one block is selected.
    if (Book().SelectionCount() > 1)
        return false;
    // The block the grid would select for the whole line: merged areas widen it.
    const TF1Range line = row ? TF1Range{index, 1, index, std::max(1, Book().MaxCol())}
                              : TF1Range{1, index, std::max(1, Book().MaxRow()), index};
    // The line spans the grid's current extent, and the max with 1 keeps it at least one cell long
    // when that extent is 0.
    const TF1Range grown = Book().ActiveSheet().GrowToMerges(line);
    // Only growth across the line counts. For row 5, a merge of rows 5 to 6 grows the block to
    // Row2 = 6 and gives false, while a merge of columns 2 to 4 within row 5 leaves both rows at 5
    // and gives true.
    return row ? grown.Row1 == index && grown.Row2 == index : grown.Col1 == index && grown.Col2 == index;
}

bool TfrmFDesignBase::RowIsMergeFree(int row) const
{
    return LineIsMergeFree(true, row);
}

bool TfrmFDesignBase::ColIsMergeFree(int col) const
{
    return LineIsMergeFree(false, col);
}
