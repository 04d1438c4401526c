/*
 * Shows a TF1Book in a scroll area and turns mouse, wheel, keyboard and input-method events into
 * calls on it; cells, selection, scroll position and edit text stay in the book. Painting, hit
 * tests, scrolling and editor placement each build a fresh Layout from the book and the viewport
 * size, so no line positions are kept between events. The book answers through signals: content
 * and selection changes are gathered into one deferred Refresh, while an opening or closing edit
 * is handled at once. The in-cell editor is a single line edit, made on first use, whose keys pass
 * through eventFilter so that the book sees them first.
 */
#include "TF1Book6.h"

#include "TF1CellPainter.h"
#include "TF1Keys.h"
#include "TF1NumberFormat.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <cmath>

namespace {

// Twips are 1/1440 inch: at 96 pixels an inch, 15 to a pixel.
constexpr double kTwipsPerPixel = 15;
// Pixels from a heading border within which the mouse resizes.
constexpr int kResizeGrip = 3;

const QColor kGridLineColor(192, 192, 192);
const QColor kHeadingFill(240, 240, 240);
const QColor kHeadingSelectedFill(214, 214, 214);
const QColor kHeadingLine(160, 160, 160);
const QColor kPageBreakColor(0, 0, 160);
// The low alpha (48 of 255) lets cell texts and fills show through the tint, which is painted
// after them.
const QColor kSelectionFill(51, 153, 255, 48);

// One row or column as drawn: its index, first pixel and size.
struct Span
{
    int Index;
    // In viewport pixels, already scaled; the line covers Pos to Pos + Size - 1, and its last
    // pixel carries the grid line.
    int Pos;
    int Size;
};

// The frozen lines, then the scrolling ones from the first shown. Indices of
// a part follow one another (hidden lines are there with size 0).
struct Axis
{
    // The pixels the heading takes, 0 when it is switched off; the first line starts here.
    int Header = 0;
    // Where the frozen lines end; equal to Header when nothing is frozen.
    int ScrollStart = 0;
    // The size of the view, not the end of the last line: lines may stop short of it or run past
    // it.
    int End = 0;
    std::vector<Span> Frozen, Scroll;
    // Must be set before BuildAxis. It also answers for lines outside both parts, which PosIn
    // needs for merged areas reaching out of the view.
    std::function<int(int)> SizeOf;

    // Comparing with the ends is enough because indices have no gaps. The result points into this
    // Axis and lives no longer than it; null means the line is scrolled away or past the view.
    const std::vector<Span> *PartOf(int index) const
    {
        for (const auto *part : {&Frozen, &Scroll})
            if (!part->empty() && index >= part->front().Index && index <= part->back().Index)
                return part;
        return nullptr;
    }
    // The first pixel of line index, measured from a part's shown lines.
    int PosIn(const std::vector<Span> &part, int index) const
    {
        if (index < part.front().Index) {
            int pos = part.front().Pos;
            for (int i = index; i < part.front().Index; ++i)
                pos -= SizeOf(i);
            return pos;
        }
        if (index > part.back().Index) {
            int pos = part.back().Pos + part.back().Size;
            for (int i = part.back().Index + 1; i < index; ++i)
                pos += SizeOf(i);
            return pos;
        }
        return part[size_t(index - part.front().Index)].Pos;
    }
    // The end is one past the last pixel, so callers building a QRect from corner points subtract
    // 1.
    std::pair<int, int> Extent(const std::vector<Span> &part, int first, int last) const
    {
        return {PosIn(part, first), PosIn(part, last) + SizeOf(last)};
    }
    // The index at a pixel, 0 in the heading, -1 past the lines.
    int IndexAt(int pixel) const
    {
        if (pixel < Header)
            return 0;
        for (const auto *part : {&Frozen, &Scroll})
            for (const Span &s : *part)
                if (s.Size > 0 && pixel >= s.Pos && pixel < s.Pos + s.Size)
                    return s.Index;
        return -1;
    }
    int FirstShown() const
    {
        // Falls back to 1 so that callers get a usable index even when neither part holds a line.
        return !Frozen.empty() ? Frozen.front().Index : !Scroll.empty() ? Scroll.front().Index : 1;
    }
    // The part is recognised by its address, so callers must pass this axis's own vector; a copy
    // of Frozen would be taken for the scrolling part.
    int PartStart(const std::vector<Span> &part) const { return &part == &Frozen ? Header : ScrollStart; }
    int PartEnd(const std::vector<Span> &part) const { return &part == &Frozen ? ScrollStart : End; }
};

void BuildAxis(Axis &axis, int header, int fixedFirst, int fixedCount, int top, int last, int end)
{
    axis.Header = header;
    axis.End = end;
    int pos = header;
    for (int i = fixedFirst; i < fixedFirst + fixedCount && i <= last; ++i) {
        const int size = axis.SizeOf(i);
        axis.Frozen.push_back({i, pos, size});
        pos += size;
    }
    axis.ScrollStart = pos;
    // Starting behind the frozen lines keeps a line from appearing twice when top points into
    // them. The last line may be cut by the view's end; hidden lines use no pixels but are still
    // added, which keeps the indices without gaps.
    for (int i = fixedCount > 0 ? std::max(top, fixedFirst + fixedCount) : top; i <= last && pos < end; ++i) {
        const int size = axis.SizeOf(i);
        axis.Scroll.push_back({i, pos, size});
        pos += size;
    }
}

} // namespace

// The keys that went down in this grid. A release counts only for one of
// them: a key whose press opened a message box and whose next press closed it
// is released over the grid the box handed the keyboard back to, and that
// release is not the grid's. While a key is down, presses anywhere in the
// program are watched, and a press in another window forgets the grid's keys.
class TF1Book6::PressedKeys : public QObject
{
public:
    explicit PressedKeys(QWidget *grid) : FGrid(grid) {}

    void Press(int key)
    {
        // The program-wide filter is in place only while a key is down, from the first press until
        // the set is empty again.
        if (FKeys.isEmpty())
            qApp->installEventFilter(this);
        FKeys.insert(key);
    }
    // Whether the key went down here; it is up from now on.
    bool Release(int key)
    {
        // Removing tells whether the key was there, so a second release of the same key no longer
        // counts.
        const bool pressedHere = FKeys.remove(key);
        if (FKeys.isEmpty())
            qApp->removeEventFilter(this);
        return pressedHere;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Key events also pass through window objects that are not widgets, so the type is checked
        // before the cast.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() != FGrid->window()) {
            FKeys.clear();
            qApp->removeEventFilter(this);
        }
        // The filter only watches; returning true would swallow keys for the whole program.
        return false;
    }

private:
    QWidget *FGrid;
    QSet<int> FKeys;
};

// A snapshot of the lines in view, good until the book or the viewport changes. Its SizeOf
// functions refer to the book, which must outlive it.
struct TF1Book6::Layout
{
    double Scale = 1;
    Axis Rows, Cols;
};

// What the left button is doing between press and release. Selecting uses the anchor and the
// whole-line flags; resizing uses Line, StartPixel and StartSize.
struct TF1Book6::Drag
{
    enum Kind { Select, ResizeCol, ResizeRow } What = Select;
    int AnchorRow = 0, AnchorCol = 0;
    bool WholeRows = false, WholeCols = false;
    // The line being resized, the mouse position at the press and the line's scaled size then;
    // later moves are measured against these.
    int Line = 0, StartPixel = 0, StartSize = 0;
};

TF1Book6::TF1Book6(QWidget *parent) : TF1Book6(nullptr, parent)
{}

// A given book is used without being reparented. Without one the grid makes its own as a child,
// which Qt deletes along with it.
TF1Book6::TF1Book6(TF1Book *book, QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Delivers moves without a pressed button, which the resize cursor over heading borders
    // depends on.
    viewport()->setMouseTracking(true);
    // SheetPainter fills the whole view itself, so a background fill before it would be wasted.
    viewport()->setAutoFillBackground(false);
    Bind(book ? book : new TF1Book(this));
    FPressedKeys = std::make_unique<PressedKeys>(this);
}

// Defined here because PressedKeys and Drag are complete types only in this place, and destroying
// their smart pointers needs that.
TF1Book6::~TF1Book6() = default;

// Content, selection and book changes share the deferred refresh. An edit's opening or closing
// goes to EditStateChanged directly, so that the editor is ready before the next key arrives.
void TF1Book6::Bind(TF1Book *book)
{
    FBook = book;
    connect(book, &TF1Book::Changed, this, &TF1Book6::ScheduleRefresh);
    connect(book, &TF1Book::SelChange, this, &TF1Book6::ScheduleRefresh);
    connect(book, &TF1Book::BookReplaced, this, &TF1Book6::ScheduleRefresh);
    connect(book, &TF1Book::EditStateChanged, this, &TF1Book6::EditStateChanged);
    Refresh();
}

QLineEdit *TF1Book6::Editor() const
{
    // The line edit stays alive between edits, merely hidden, so its existence alone does not mean
    // that an edit is open.
    return FBook && FBook->Editing() ? FEditor : nullptr;
}

// ---- layout

TF1Book6::Layout TF1Book6::CurrentLayout() const
{
    // Read through a const reference: the non-const sheet access announces a change, which would
    // schedule a refresh, which builds a layout again.
    const TF1Book &book = *FBook;
    Layout layout;
    layout.Scale = std::clamp(book.ViewScale(), 10, 400) / 100.0;
    const double scale = layout.Scale;
    // Each size is rounded by itself and positions are sums of whole pixels, so neighbours meet
    // without gaps. A height of 255 twips gives 17 pixels at 100 percent and 26 (from 25.5) at
    // 150.
    auto pixels = [scale](int twips) { return int(std::lround(twips * scale / kTwipsPerPixel)); };
    // The layout is returned with these functions inside, so they copy the conversion and refer
    // only to the book, which outlives the call.
    layout.Rows.SizeOf = [&book, pixels](int row) { return book.RowHidden(row) ? 0 : pixels(book.RowHeight(row)); };
    layout.Cols.SizeOf = [&book, pixels](int col) { return book.ColHidden(col) ? 0 : pixels(book.ColWidthTwips(col)); };
    const QSize view = viewport()->size();
    // The rows begin below the column headings, so their axis takes the heading height; the
    // columns likewise take the width of the row headings.
    BuildAxis(layout.Rows, book.ShowColHeading() ? pixels(book.HdrHeight()) : 0, book.FixedRow(), book.FixedRows(),
              book.TopRow(), book.MaxRow(), view.height());
    BuildAxis(layout.Cols, book.ShowRowHeading() ? pixels(book.HdrWidth()) : 0, book.FixedCol(), book.FixedCols(),
              book.LeftCol(), book.MaxCol(), view.width());
    return layout;
}

// Row and column are looked up apart: a column heading gives row 0, the corner gives 0 for both.
// Inside a merged area the result is the cell under the point, not the area's first cell.
void TF1Book6::CellAtPoint(int x, int y, int &row, int &col) const
{
    const Layout layout = CurrentLayout();
    row = layout.Rows.IndexAt(y);
    col = layout.Cols.IndexAt(x);
}

// Gives the rectangle of the whole merged area in viewport pixels, parts outside the view
// included, so its left or top may be negative. It is empty when the cell's row or column is in
// neither part.
QRect TF1Book6::CellRect(int row, int col) const
{
    const Layout layout = CurrentLayout();
    const std::vector<Span> *rows = layout.Rows.PartOf(row);
    const std::vector<Span> *cols = layout.Cols.PartOf(col);
    if (!rows || !cols)
        return QRect();
    const TF1Range area = std::as_const(*FBook).MergedAreaAt(row, col);
    const auto [top, bottom] = layout.Rows.Extent(*rows, area.Row1, area.Row2);
    const auto [left, right] = layout.Cols.Extent(*cols, area.Col1, area.Col2);
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TF1Book6::ShowCell(int row, int col)
{
    TF1Book &book = *FBook;
    const Layout layout = CurrentLayout();
    auto firstToShow = [](const Axis &axis, int index, int top, int available) {
        // The first line such that index still ends within the view.
        if (index < top)
            return index;
        int used = 0;
        for (int i = index; i >= top; --i) {
            used += axis.SizeOf(i);
            // When the wanted line alone is larger than the view, i + 1 would lie behind it; the
            // minimum keeps the line itself at the top.
            if (used > available)
                return std::min(index, i + 1);
        }
        return top;
    };
    // Frozen lines are in place whatever the scroll position, and lines before them cannot be
    // scrolled into view, so neither moves the view.
    const bool frozenRow = book.FixedRows() > 0 && row < book.FixedRow() + book.FixedRows();
    const bool frozenCol = book.FixedCols() > 0 && col < book.FixedCol() + book.FixedCols();
    if (!frozenRow) {
        const int top = firstToShow(layout.Rows, row, book.TopRow(), layout.Rows.End - layout.Rows.ScrollStart);
        if (top != book.TopRow())
            book.SetTopRow(top);
    }
    if (!frozenCol) {
        const int left = firstToShow(layout.Cols, col, book.LeftCol(), layout.Cols.End - layout.Cols.ScrollStart);
        if (left != book.LeftCol())
            book.SetLeftCol(left);
    }
}

// ---- refresh

void TF1Book6::ScheduleRefresh()
{
    // Qt merges repaint requests, so asking on each call costs little; the scroll bars and the
    // editor are what the flag below saves from repeated work.
    viewport()->update();
    if (FRefreshPending)
        return;
    FRefreshPending = true;
    // A zero timer fires once control is back in the event loop, when a run of changes is
    // complete. Passing this as the context drops the call if the grid is destroyed first.
    QTimer::singleShot(0, this, &TF1Book6::Refresh);
}

void TF1Book6::Refresh()
{
    // Cleared first, so that a change announced during the refresh can schedule another one.
    FRefreshPending = false;
    if (!FBook)
        return;
    UpdateScrollBars();
    PlaceEditor();
    viewport()->update();
}

void TF1Book6::UpdateScrollBars()
{
    const TF1Book &book = *FBook;
    // Takes 0 as off and 1 as on; any other value shows the bar as needed.
    auto policy = [](int show) {
        return show == 0 ? Qt::ScrollBarAlwaysOff : show == 1 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded;
    };
    // Setting a range can clamp the bar's old value and so call scrollContentsBy. The flag keeps
    // such in-between values from being written to the book as its scroll position.
    FUpdatingScrollBars = true;
    setVerticalScrollBarPolicy(policy(book.ShowVScrollBar()));
    setHorizontalScrollBarPolicy(policy(book.ShowHScrollBar()));
    // Built after the policies are set, since a bar that appears or goes changes the viewport
    // size.
    const Layout layout = CurrentLayout();
    auto setUp = [](QScrollBar *bar, int first, int last, int value, int page) {
        // Keeps the range from turning round when the frozen lines reach the end of the extent.
        bar->setRange(first, std::max(first, last));
        bar->setPageStep(std::max(1, page));
        bar->setValue(value);
    };
    // The bars count in lines, not pixels, and begin with the first line that is not frozen.
    const int firstRow = book.FixedRows() > 0 ? book.FixedRow() + book.FixedRows() : 1;
    const int firstCol = book.FixedCols() > 0 ? book.FixedCol() + book.FixedCols() : 1;
    // A page is one line less than is drawn, because the last line may be cut: 20 rows drawn give
    // a page of 19.
    setUp(verticalScrollBar(), firstRow, book.MaxRow(), book.TopRow(), int(layout.Rows.Scroll.size()) - 1);
    setUp(horizontalScrollBar(), firstCol, book.MaxCol(), book.LeftCol(), int(layout.Cols.Scroll.size()) - 1);
    FUpdatingScrollBars = false;
}

// No pixels are shifted here. The bar's value becomes the book's first line, and the repaint
// follows from the change this announces.
void TF1Book6::scrollContentsBy(int, int)
{
    if (FUpdatingScrollBars || !FBook)
        return;
    if (verticalScrollBar()->value() != FBook->TopRow())
        FBook->SetTopRow(verticalScrollBar()->value());
    if (horizontalScrollBar()->value() != FBook->LeftCol())
        FBook->SetLeftCol(horizontalScrollBar()->value());
}

void TF1Book6::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    Refresh();
}

// ---- painting

namespace {

// Paints one whole view and is then done with; it keeps references to the painter, the book, its
// active sheet and both axes, so all must outlive it.
class SheetPainter
{
public:
    SheetPainter(QPainter &painter, const TF1Book &book, const Axis &rows, const Axis &cols, double scale,
                 bool showSelection)
        : p(painter), book(book), sheet(book.ActiveSheet()), rows(rows), cols(cols),
          pixelsPerPoint(96.0 / 72.0 * scale), showSelection(showSelection)
    {}

    // Paints up to four panes, frozen and scrolling rows crossed with frozen and scrolling
    // columns. Frozen lines and headings come last, so nothing in a pane covers them.
    void Paint(const QRect &viewRect)
    {
        p.fillRect(viewRect, Qt::white);
        for (const auto *rowPart : {&rows.Frozen, &rows.Scroll})
            for (const auto *colPart : {&cols.Frozen, &cols.Scroll})
                if (!rowPart->empty() && !colPart->empty())
                    PaintPane(*rowPart, *colPart);
        PaintFrozenLines();
        PaintHeadings();
    }

private:
    QRect PaneRect(const std::vector<Span> &rowPart, const std::vector<Span> &colPart) const
    {
        return QRect(QPoint(cols.PartStart(colPart), rows.PartStart(rowPart)),
                     QPoint(cols.PartEnd(colPart) - 1, rows.PartEnd(rowPart) - 1));
    }

    // Layers go from bottom to top: grid lines, fills, texts, borders, page breaks, selection.
    // Each pane is clipped to itself, so a merged area crossing two panes is drawn in both and cut
    // at their border.
    void PaintPane(const std::vector<Span> &rowPart, const std::vector<Span> &colPart)
    {
        const QRect pane = PaneRect(rowPart, colPart);
        p.save();
        p.setClipRect(pane);
        if (book.ShowGridLines())
            PaintGridLines(rowPart, colPart, pane);
        // Fills first, so that texts running into empty neighbours stay on top.
        std::vector<std::pair<TF1Range, QRect>> cells;
        for (const Span &r : rowPart)
            for (const Span &c : colPart) {
                // For an area over rows 2 to 6 in a pane that starts at row 4, the cell in row 4
                // does the drawing.
                const TF1Range area = sheet.MergedAreaAt(r.Index, c.Index);
                // A merged area is drawn once, from its first cell in the pane.
                if (r.Index != std::max(area.Row1, rowPart.front().Index)
                    || c.Index != std::max(area.Col1, colPart.front().Index))
                    continue;
                // Measured over the whole area, even outside the pane, so that its text keeps its
                // place while part of it is scrolled away; the clip cuts the rest.
                const auto [top, bottom] = rows.Extent(rowPart, area.Row1, area.Row2);
                const auto [left, right] = cols.Extent(colPart, area.Col1, area.Col2);
                if (bottom <= top || right <= left)
                    continue;
                const QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
                PaintFill(area, rect);
                cells.emplace_back(area, rect);
            }
        for (const auto &[area, rect] : cells)
            PaintText(area, rect, colPart, pane);
        // Borders at the top and left of the first line lie at Pos - 1, one pixel outside the
        // pane's own clip.
        p.setClipRect(pane.adjusted(-1, -1, 0, 0)); // edges on the pane's border
        PaintEdges(rowPart, colPart);
        PaintPageBreaks(rowPart, colPart, pane);
        if (showSelection)
            PaintSelection(rowPart, colPart);
        p.restore();
    }

    void PaintGridLines(const std::vector<Span> &rowPart, const std::vector<Span> &colPart, const QRect &pane)
    {
        p.setPen(kGridLineColor);
        // Lines end with the last row or column, so the space past the sheet's extent stays blank.
        const int right = std::min(pane.right(), colPart.back().Pos + colPart.back().Size - 1);
        const int bottom = std::min(pane.bottom(), rowPart.back().Pos + rowPart.back().Size - 1);
        for (const Span &r : rowPart)
            if (r.Size > 0)
                p.drawLine(pane.left(), r.Pos + r.Size - 1, right, r.Pos + r.Size - 1);
        for (const Span &c : colPart)
            if (c.Size > 0)
                p.drawLine(c.Pos + c.Size - 1, pane.top(), c.Pos + c.Size - 1, bottom);
    }

    void PaintFill(const TF1Range &area, const QRect &rect)
    {
        // A merged area takes its fill from its first cell; the formats of the cells it covers are
        // not looked at.
        const TF1Xf &xf = sheet.FormatAt(area.Row1, area.Col1);
        if (!area.IsSingleCell()) // no grid lines inside a merged area
            p.fillRect(rect.adjusted(0, 0, -1, -1), Qt::white);
        TF1CellPainter::FillPattern(p, rect, xf.PatternStyle, xf.PatternFG, xf.PatternBG);
    }

    QString ShownText(int row, int col) const
    {
        // Only the kind of value matters here, not the sign CellType may give it.
        const int type = std::abs(book.CellType(row, col));
        if (type == F1TypeEmpty)
            return QString();
        // A logical reads as a number too, so a false disappears along with the zeros.
        if (!book.ShowZeroValues() && (type == F1TypeNumber || type == F1TypeLogical) && book.Number(row, col) == 0)
            return QString();
        return book.FormattedText(row, col);
    }

    // Whether a text may run on over the cell: shown, empty, unmerged, unfilled.
    bool IsFreeCell(int row, int col) const
    {
        return book.CellType(row, col) == F1TypeEmpty && !sheet.IsMergedCell(row, col)
            && sheet.FormatAt(row, col).PatternStyle == 0;
    }

    void PaintText(const TF1Range &area, QRect rect, const std::vector<Span> &colPart, const QRect &pane)
    {
        const int row = area.Row1, col = area.Col1;
        QString text = ShownText(row, col);
        if (text.isEmpty())
            return;
        const TF1Xf xf = book.CellXf(row, col);
        const int type = std::abs(book.CellType(row, col));
        const TF1CellPainter::TextPlacement placement = TF1CellPainter::PlacementOf(xf, TF1CellType(type));
        const QFont font =
            TF1CellPainter::ScreenFont(xf.Font, book.DefaultFontName(), book.DefaultFontSize(), pixelsPerPoint);
        QColor color = TF1CellPainter::ColorOf(xf.Font.Color);
        // A colour given by the number format wins over the font's colour; a negative result means
        // the format names none for this value.
        if (type == F1TypeNumber) {
            const qint64 formatColor =
                TF1NumberFormat::CompileForDisplay(xf.NumberFormat).ColorFor(book.Number(row, col));
            if (formatColor >= 0)
                color = TF1CellPainter::ColorOf(quint32(formatColor));
        }
        // A number wider than its cell shows as "#" across it, as in a
        // spreadsheet: cut at one side, 123,456 would read as 23,456.
        if (type == F1TypeNumber && !placement.Wrap) {
            // Two pixels are kept free at each side. A cell of 64 pixels leaves 60, which takes
            // eight "#" of 7 pixels; the bounds guard against a zero-wide "#" and a cell narrower
            // than 4 pixels.
            const QFontMetrics metrics(font);
            const int room = rect.width() - 4;
            if (metrics.horizontalAdvance(text) > room)
                text = QString(std::max(0, room / std::max(1, metrics.horizontalAdvance(u'#'))), u'#');
        }
        QRect clip = rect;
        // A left-aligned text longer than its cell runs on over free cells to its right.
        if (type == F1TypeText && !placement.Wrap && (placement.Alignment & Qt::AlignLeft) && area.IsSingleCell()) {
            const int needed = QFontMetrics(font).horizontalAdvance(text) + 4;
            // Goes on until the text fits, the pane ends or a cell is not free. A text needing 130
            // pixels in a cell of 60 takes two free neighbours of 60.
            for (int c = col + 1; clip.width() < needed && c <= colPart.back().Index && IsFreeCell(row, c); ++c) {
                const Span &s = colPart[size_t(c - colPart.front().Index)];
                // Starting one pixel early wipes the grid line between the two cells, which would
                // cut through the text; the neighbour's own right and bottom lines stay.
                p.fillRect(QRect(s.Pos - 1, rect.top(), s.Size, rect.height() - 1), Qt::white);
                clip.setRight(s.Pos + s.Size - 1);
            }
            // The text is laid out in the widened rectangle too, otherwise only the clip would
            // have grown.
            rect.setRight(clip.right());
        }
        TF1CellPainter::DrawText(p, rect, clip.intersected(pane), text, placement, font, color);
    }

    // A border between two cells is kept as the top edge of the lower one or the left edge of the
    // right one. Each cell draws these two, and the last row and column also draw the edges of the
    // line after them.
    void PaintEdges(const std::vector<Span> &rowPart, const std::vector<Span> &colPart)
    {
        auto inOneMerge = [&](int r1, int c1, int r2, int c2) {
            const TF1Range a = sheet.MergedAreaAt(r1, c1);
            return !a.IsSingleCell() && a.Contains(r2, c2);
        };
        const Span &lastRow = rowPart.back(), &lastCol = colPart.back();
        for (const Span &r : rowPart)
            for (const Span &c : colPart) {
                // The edges run on the last pixel of the line before, where its grid line is, and
                // so cover it.
                const int x1 = c.Pos - 1, x2 = c.Pos + c.Size - 1, y1 = r.Pos - 1, y2 = r.Pos + r.Size - 1;
                // An edge between two cells of the same merged area is left out.
                if (c.Size > 0 && !inOneMerge(r.Index - 1, c.Index, r.Index, c.Index))
                    TF1CellPainter::DrawEdge(p, QPointF(x1, y1), QPointF(x2, y1), sheet.TopEdge(r.Index, c.Index));
                if (r.Size > 0 && !inOneMerge(r.Index, c.Index - 1, r.Index, c.Index))
                    TF1CellPainter::DrawEdge(p, QPointF(x1, y1), QPointF(x1, y2), sheet.LeftEdge(r.Index, c.Index));
                if (&r == &lastRow && c.Size > 0)
                    TF1CellPainter::DrawEdge(p, QPointF(x1, y2), QPointF(x2, y2), sheet.TopEdge(r.Index + 1, c.Index));
                if (&c == &lastCol && r.Size > 0)
                    TF1CellPainter::DrawEdge(p, QPointF(x2, y1), QPointF(x2, y2), sheet.LeftEdge(r.Index, c.Index + 1));
            }
    }

    void PaintPageBreaks(const std::vector<Span> &rowPart, const std::vector<Span> &colPart, const QRect &pane)
    {
        p.setPen(QPen(kPageBreakColor, 1, Qt::DashLine));
        // The dashes lie on the last pixel before the row or column with which the new page
        // starts.
        for (const Span &r : rowPart)
            if (sheet.RowBreaks.count(r.Index))
                p.drawLine(pane.left(), r.Pos - 1, pane.right(), r.Pos - 1);
        for (const Span &c : colPart)
            if (sheet.ColBreaks.count(c.Index))
                p.drawLine(c.Pos - 1, pane.top(), c.Pos - 1, pane.bottom());
    }

    void PaintSelection(const std::vector<Span> &rowPart, const std::vector<Span> &colPart)
    {
        // The range is cut to the pane's lines before it is measured: for a whole column, Extent
        // would otherwise add up the sizes of all rows down to F1MaxRows.
        auto rectOf = [&](const TF1Range &range, QRect &rect) {
            const int r1 = std::max(range.Row1, rowPart.front().Index), r2 = std::min(range.Row2, rowPart.back().Index);
            const int c1 = std::max(range.Col1, colPart.front().Index), c2 = std::min(range.Col2, colPart.back().Index);
            if (r1 > r2 || c1 > c2)
                return false;
            const auto [top, bottom] = rows.Extent(rowPart, r1, r2);
            const auto [left, right] = cols.Extent(colPart, c1, c2);
            // Ends one pixel before the cell's last, leaving the grid line at the right and bottom
            // visible.
            rect = QRect(QPoint(left, top), QPoint(right - 2, bottom - 2));
            return true;
        };
        const TF1Range active = sheet.MergedAreaAt(book.Row(), book.Col());
        QRect activeRect;
        const bool activeShown = rectOf(active, activeRect);
        for (int i = 0; i < book.SelectionCount(); ++i) {
            QRect rect;
            // A block that is just the active cell gets the frame but no tint.
            if (!rectOf(book.GetSelection(i), rect) || book.GetSelection(i) == active)
                continue;
            // The active cell is taken out of the tint so that it stands out within its block;
            // what remains can be several rectangles.
            QRegion region(rect);
            if (activeShown)
                region -= activeRect;
            for (const QRect &part : region)
                p.fillRect(part, kSelectionFill);
        }
        if (activeShown) {
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(activeRect).adjusted(0.5, 0.5, 0, 0));
        }
    }

    void PaintFrozenLines()
    {
        p.setPen(Qt::black);
        if (!rows.Frozen.empty())
            p.drawLine(cols.Header, rows.ScrollStart - 1, cols.End, rows.ScrollStart - 1);
        if (!cols.Frozen.empty())
            p.drawLine(cols.ScrollStart - 1, rows.Header, cols.ScrollStart - 1, rows.End);
    }

    void PaintHeadings()
    {
        const QFont font = TF1CellPainter::ScreenFont(TF1Font(), book.DefaultFontName(), 9, pixelsPerPoint);
        // Headings are highlighted for the first block only, however many are selected.
        const TF1Range first = book.GetSelection(0);
        auto paintBand = [&](const Axis &along, bool columns, int thickness) {
            for (const auto *part : {&along.Frozen, &along.Scroll})
                for (const Span &s : *part) {
                    if (s.Size == 0)
                        continue;
                    const QRect rect =
                        columns ? QRect(s.Pos, 0, s.Size, thickness) : QRect(0, s.Pos, thickness, s.Size);
                    const bool selected = columns ? first.Col1 <= s.Index && s.Index <= first.Col2
                                                  : first.Row1 <= s.Index && s.Index <= first.Row2;
                    p.fillRect(rect, selected ? kHeadingSelectedFill : kHeadingFill);
                    p.setPen(kHeadingLine);
                    p.drawLine(rect.topRight(), rect.bottomRight());
                    p.drawLine(rect.bottomLeft(), rect.bottomRight());
                    p.setPen(Qt::black);
                    p.setFont(font);
                    p.drawText(rect, Qt::AlignCenter,
                               columns ? book.ColHeadingText(s.Index) : book.RowHeadingText(s.Index));
                }
        };
        p.save();
        if (rows.Header > 0) {
            // Keeps a heading of a line that is cut by the view, or a long heading text, inside
            // its own band.
            p.setClipRect(QRect(cols.Header, 0, cols.End - cols.Header, rows.Header));
            paintBand(cols, true, rows.Header);
        }
        if (cols.Header > 0) {
            p.setClipRect(QRect(0, rows.Header, cols.Header, rows.End - rows.Header));
            paintBand(rows, false, cols.Header);
        }
        // The corner lies outside both bands, so their clip has to go before it is painted.
        p.setClipping(false);
        if (rows.Header > 0 && cols.Header > 0) {
            const QRect corner(0, 0, cols.Header, rows.Header);
            p.fillRect(corner, kHeadingFill);
            p.setPen(kHeadingLine);
            p.drawLine(corner.topRight(), corner.bottomRight());
            p.drawLine(corner.bottomLeft(), corner.bottomRight());
        }
        p.restore();
    }

    QPainter &p;
    const TF1Book &book;
    const TF1Sheet &sheet;
    const Axis &rows;
    const Axis &cols;
    // At scale 1 a point is 4/3 pixels, so a 12 point font comes out 16 pixels high; the zoom
    // multiplies this.
    const double pixelsPerPoint;
    const bool showSelection;
};

} // namespace

void TF1Book6::paintEvent(QPaintEvent *)
{
    if (!FBook)
        return;
    const TF1Book &book = *FBook;
    const Layout layout = CurrentLayout();
    // While a cell is edited the focus is in the line edit, which still counts as the grid having
    // it.
    const bool focused = hasFocus() || (FEditor && FEditor->hasFocus());
    // 1 shows the selection at all times, 2 only with the focus, any other value not at all.
    const bool showSelection = book.ShowSelections() == 1 || (book.ShowSelections() == 2 && focused);
    QPainter painter(viewport());
    SheetPainter(painter, book, layout.Rows, layout.Cols, layout.Scale, showSelection).Paint(viewport()->rect());
}

// ---- mouse

void TF1Book6::mousePressEvent(QMouseEvent *event)
{
    if (!FBook)
        return;
    TF1Book &book = *FBook;
    const QPoint at = event->position().toPoint();
    int row, col;
    CellAtPoint(at.x(), at.y(), row, col);
    if (event->button() == Qt::RightButton) {
        // Reported for headings (0) and the space past the lines (-1) as well; the grid itself
        // leaves the selection as it is.
        Q_EMIT book.RClick(row, col, event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton || row < 0 || col < 0)
        return;
    const Layout layout = CurrentLayout();
    // A heading border: resize the row or column before it.
    if (book.AllowResize() && (row == 0) != (col == 0)) {
        // A press in the column headings has row 0 and resizes along x, one in the row headings
        // along y; the corner belongs to neither and is excluded above.
        const Axis &axis = row == 0 ? layout.Cols : layout.Rows;
        const int pixel = row == 0 ? at.x() : at.y();
        // The search goes on after a hit, so of two borders in reach the later line wins: with
        // columns ending at 100 and 102, a press at 101 takes the second, and a very narrow column
        // can be widened again.
        for (const auto *part : {&axis.Frozen, &axis.Scroll})
            for (const Span &s : *part)
                if (s.Size > 0 && std::abs(pixel - (s.Pos + s.Size)) <= kResizeGrip) {
                    FDrag.reset(new Drag{row == 0 ? Drag::ResizeCol : Drag::ResizeRow, 0, 0, false, false, s.Index,
                                         pixel, s.Size});
                }
        // Resizing ends here, before the focus and the edit are touched, so an open edit survives
        // it.
        if (FDrag)
            return;
    }
    setFocus();
    if (book.Editing()) {
        book.EndEdit();
        if (book.Editing())
            return; // the commit was refused: the cell keeps the edit
    }
    // Row 0 stands for whole columns and column 0 for whole rows; in the corner both hold and the
    // block is the entire sheet.
    const bool wholeCols = row == 0, wholeRows = col == 0;
    const int r = wholeCols ? 1 : row, c = wholeRows ? 1 : col;
    // A press on the heading of column 3 gives rows 1 to F1MaxRows of column 3.
    const TF1Range block{r, c, wholeCols ? F1MaxRows : r, wholeRows ? F1MaxCols : c};
    // Shift grows from the active cell, which stays where it is; headings do not take part.
    if ((event->modifiers() & Qt::ShiftModifier) && book.AllowSelections() && !wholeCols && !wholeRows) {
        book.SetSelection(book.Row(), book.Col(), row, col);
    } else if ((event->modifiers() & Qt::ControlModifier) && book.AllowSelections()) {
        book.AddSelection(block);
    } else if (wholeCols || wholeRows) {
        if (!book.AllowSelections())
            return;
        // The active cell goes to the first cell shown in the band.
        book.SetActiveCell(wholeCols ? layout.Rows.FirstShown() : row, wholeRows ? layout.Cols.FirstShown() : col);
        // Has to follow SetActiveCell, which selects the one cell and would replace the block.
        book.SetSelection(block);
    } else {
        book.SetActiveCell(row, col);
    }
    FDrag.reset(new Drag{Drag::Select, row, col, wholeRows, wholeCols, 0, 0, 0});
    // Sent last, so that a handler finds the selection already made; headings send no click.
    if (row > 0 && col > 0)
        Q_EMIT book.Click(row, col);
}

void TF1Book6::ExtendDrag(int row, int col)
{
    // Dragging grows the one block from where the press was; whole rows and
    // columns stay whole.
    const Drag &d = *FDrag;
    // With several blocks, as after a Ctrl press, dragging leaves the selection alone, and so does
    // a mouse past the last line.
    if (!FBook->AllowSelections() || FBook->SelectionCount() != 1 || row < 0 || col < 0)
        return;
    const TF1Range block = d.WholeCols ? TF1Range{1, d.AnchorCol, F1MaxRows, std::max(1, col)}
        : d.WholeRows                  ? TF1Range{d.AnchorRow, 1, std::max(1, row), F1MaxCols}
                                       : TF1Range{d.AnchorRow, d.AnchorCol, std::max(1, row), std::max(1, col)};
    // Dragging up or left gives the corners in reverse: from row 5 to row 2 the block reads 5 to 2
    // until it is put in order.
    FBook->SetSelection(block.Normalized());
}

void TF1Book6::mouseMoveEvent(QMouseEvent *event)
{
    if (!FBook)
        return;
    const QPoint at = event->position().toPoint();
    int row, col;
    CellAtPoint(at.x(), at.y(), row, col);
    if (!FDrag) {
        // Show the resize cursor over a heading border.
        const Layout layout = CurrentLayout();
        bool onBorder = false;
        if (FBook->AllowResize() && (row == 0) != (col == 0)) {
            const Axis &axis = row == 0 ? layout.Cols : layout.Rows;
            const int pixel = row == 0 ? at.x() : at.y();
            // The same test as in mousePressEvent, so the cursor changes exactly where a press
            // would resize; the two must stay alike.
            for (const auto *part : {&axis.Frozen, &axis.Scroll})
                for (const Span &s : *part)
                    onBorder = onBorder || (s.Size > 0 && std::abs(pixel - (s.Pos + s.Size)) <= kResizeGrip);
        }
        viewport()->setCursor(onBorder ? (row == 0 ? Qt::SplitHCursor : Qt::SplitVCursor) : Qt::ArrowCursor);
        return;
    }
    const Drag &d = *FDrag;
    // The reverse of the layout's conversion, with the same limits on the scale: at 200 percent a
    // pixel is 7.5 twips.
    const double twipsPerPixel = kTwipsPerPixel / (std::clamp(FBook->ViewScale(), 10, 400) / 100.0);
    if (d.What == Drag::ResizeCol) {
        // Measured from the press, not from the last move, so rounding does not add up. A column
        // of 64 pixels dragged 10 to the right becomes 74, which is 1110 twips at 100 percent;
        // dragging past its start stops at 0.
        const int pixels = std::max(0, d.StartSize + at.x() - d.StartPixel);
        FBook->SetColWidth(d.Line, TF1Book::TwipsToWidthUnits(int(std::lround(pixels * twipsPerPixel))));
    } else if (d.What == Drag::ResizeRow) {
        const int pixels = std::max(0, d.StartSize + at.y() - d.StartPixel);
        FBook->SetRowHeight(d.Line, int(std::lround(pixels * twipsPerPixel)));
    } else {
        ExtendDrag(row, col);
    }
}

void TF1Book6::mouseReleaseEvent(QMouseEvent *)
{
    FDrag.reset();
}

void TF1Book6::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!FBook || event->button() != Qt::LeftButton)
        return;
    int row, col;
    CellAtPoint(int(event->position().x()), int(event->position().y()), row, col);
    // The grid only reports the double click and opens no edit itself.
    if (row >= 0 && col >= 0)
        Q_EMIT FBook->DblClick(row, col);
}

void TF1Book6::wheelEvent(QWheelEvent *event)
{
    // A usual notch is 120, giving three steps. Turning up is positive and lowers the bar's value;
    // the bar keeps it in range, and scrollContentsBy hands it to the book.
    const int steps = event->angleDelta().y() / 40; // three rows a notch
    verticalScrollBar()->setValue(verticalScrollBar()->value() - steps);
    event->accept();
}

// ---- keyboard and editing

namespace {
// Characters typed, not a shortcut.
bool IsTyping(const QKeyEvent *event)
{
    const QString text = event->text();
    // Enter, Tab and Backspace carry a text as well, but a control character, which the print test
    // keeps out.
    return !text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}
} // namespace

// Used for keys in the grid and in its editor alike; true means the book took the key and the
// caller must not act on it again.
bool TF1Book6::PressKey(const QKeyEvent *event)
{
    // Noted before the book acts on it: the key may open a message box, and the watch on other
    // windows must already be running then.
    FPressedKeys->Press(event->key());
    TF1Book &book = *FBook;
    // A key without a code of its own ("-", ".", "=") is only typed: a code
    // of 0 would read as a key the host took.
    const int code = TF1Keys::KeyCode(event->key());
    if (code == 0 || !book.PressKey(code, TF1Keys::ShiftState(event->modifiers())))
        return false;
    // The key may have moved the active cell out of view.
    ShowCell(book.Row(), book.Col());
    return true;
}

void TF1Book6::ReleaseKey(const QKeyEvent *event)
{
    // A held key sends repeated releases; these are passed over without forgetting the key, so the
    // host gets one KeyUp at the real release.
    if (!event->isAutoRepeat() && FPressedKeys->Release(event->key()))
        FBook->ReleaseKey(TF1Keys::KeyCode(event->key()), TF1Keys::ShiftState(event->modifiers()));
}

void TF1Book6::keyPressEvent(QKeyEvent *event)
{
    if (!FBook || PressKey(event))
        return;
    TF1Book &book = *FBook;
    const int code = TF1Keys::KeyCode(event->key());
    // The page keys are handled here when the book does not take them, because the length of a
    // page depends on the view.
    if (code == F1KeyPageDown || code == F1KeyPageUp) {
        const int page = std::max(1, int(CurrentLayout().Rows.Scroll.size()) - 1);
        book.MoveActiveCell(code == F1KeyPageDown ? page : -page, 0, false);
        ShowCell(book.Row(), book.Col());
    } else if (IsTyping(event)) {
        // One event can bring several characters. Each goes through the book by itself, so the
        // first may open an edit and the others join it.
        for (QChar ch : event->text())
            book.TypeChar(ch);
    } else {
        // Leaves the key to the parent widgets.
        event->ignore();
    }
}

void TF1Book6::keyReleaseEvent(QKeyEvent *event)
{
    if (FBook)
        ReleaseKey(event);
}

void TF1Book6::inputMethodEvent(QInputMethodEvent *event)
{
    // Characters from an input method start an edit like typed ones.
    if (FBook)
        for (QChar ch : event->commitString())
            FBook->TypeChar(ch);
    event->accept();
}

void TF1Book6::EditStateChanged()
{
    TF1Book &book = *FBook;
    if (!book.Editing()) {
        if (FEditor && FEditor->isVisible()) {
            // Asked before hiding, because a hidden widget loses the focus. It returns to the grid
            // only if the editor had it, so a move to another control is not undone.
            const bool hadFocus = FEditor->hasFocus();
            FEditor->hide();
            if (hadFocus)
                setFocus();
        }
        viewport()->update();
        return;
    }
    if (!FEditor) {
        // A child of the viewport, so the pixels from CellRect serve as its geometry unchanged.
        FEditor = new QLineEdit(viewport());
        FEditor->setFrame(false);
        FEditor->installEventFilter(this);
        // Also fires for the setText below, which just writes the book's own text back. Outside an
        // edit nothing is stored.
        connect(FEditor, &QLineEdit::textChanged, this, [this](const QString &text) {
            if (FBook && FBook->Editing())
                FBook->SetEditText(text);
        });
    }
    // Must come before PlaceEditor, which finds no rectangle for a cell out of view.
    ShowCell(book.EditRow(), book.EditCol());
    const TF1Xf xf = book.CellXf(book.EditRow(), book.EditCol());
    FEditor->setFont(TF1CellPainter::ScreenFont(xf.Font, book.DefaultFontName(), book.DefaultFontSize(),
                                                96.0 / 72.0 * book.ViewScale() / 100.0));
    FEditor->setText(book.EditText());
    // With the caret at the end, further typing follows the character that opened the edit.
    FEditor->setCursorPosition(int(book.EditText().size()));
    PlaceEditor();
    FEditor->show();
    if (book.EditInCellFocus())
        FEditor->setFocus();
}

void TF1Book6::PlaceEditor()
{
    if (!FEditor || !FBook || !FBook->Editing())
        return;
    const QRect rect = CellRect(FBook->EditRow(), FBook->EditCol());
    // A cell scrolled out of view gives an empty geometry: the editor disappears while the edit
    // stays open, and comes back with the cell. The one-pixel inset leaves the cell's border
    // visible.
    FEditor->setGeometry(rect.isEmpty() ? QRect() : rect.adjusted(1, 1, -1, -1));
}

bool TF1Book6::EditorKey(QKeyEvent *event)
{
    if (PressKey(event))
        return true;
    if (!IsTyping(event))
        return false; // the editor's own keys: caret, deleting, undo
    // The host's filter sees every typed character; the editor inserts what passes.
    for (QChar ch : event->text())
        if (const QChar passed = FBook->FilterChar(ch); !passed.isNull())
            FEditor->insert(QString(passed));
    // True even when the filter dropped everything; otherwise the line edit would insert the
    // original text itself.
    return true;
}

bool TF1Book6::EditorInput(QInputMethodEvent *event)
{
    // Text still being composed is not filtered; the editor shows it as usual.
    if (event->commitString().isEmpty())
        return false;
    QString passed;
    for (QChar ch : event->commitString())
        if (const QChar c = FBook->FilterChar(ch); !c.isNull())
            passed += c;
    // Nothing was changed, so the original event goes on to the editor.
    if (passed == event->commitString())
        return false;
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(passed, event->replacementStart(), event->replacementLength());
    QCoreApplication::sendEvent(FEditor, &filtered);
    return true;
}

bool TF1Book6::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FEditor || !FBook)
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: return EditorKey(static_cast<QKeyEvent *>(event));
    // The release is reported to the book but still reaches the editor, unlike a key press the
    // book has taken.
    case QEvent::KeyRelease: ReleaseKey(static_cast<QKeyEvent *>(event)); return false;
    case QEvent::InputMethod: return EditorInput(static_cast<QInputMethodEvent *>(event));
    case QEvent::FocusOut: NoticeFocusLeaving(); return false;
    default: return false;
    }
}

void TF1Book6::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    NoticeFocusLeaving();
    // The selection may be shown only with the focus, so losing it can change the picture.
    viewport()->update();
}

void TF1Book6::NoticeFocusLeaving()
{
    // Moving between the grid and its editor is no exit; the edit stays
    // open (hosts commit it themselves).
    QWidget *next = QApplication::focusWidget();
    // The focus has already moved when this runs. No widget at all, as when the whole program
    // loses the focus, counts as leaving too.
    if (FBook && next != this && next != FEditor)
        Q_EMIT FBook->Exit();
}
