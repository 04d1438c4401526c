#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

// Sheet limits of the grid: every sheet has 65536 rows and 256 columns,
// counted from 1.
constexpr int F1MaxRows = 65536;
constexpr int F1MaxCols = 256;
// The tallest row in twips and the widest column in 1/256 of a character.
constexpr int F1MaxRowHeight = 8192;
constexpr int F1MaxColWidth = 255 * 256;

// A cell rectangle, rows and columns counted from 1, corners included.
struct TF1Range
{
    int Row1 = 1;
    int Col1 = 1;
    int Row2 = 1;
    int Col2 = 1;

    static TF1Range Cell(int row, int col) { return {row, col, row, col}; }
    // The same rectangle with its corners ordered.
    TF1Range Normalized() const;
    int Rows() const { return Row2 - Row1 + 1; }
    int Cols() const { return Col2 - Col1 + 1; }
    bool Contains(int row, int col) const { return row >= Row1 && row <= Row2 && col >= Col1 && col <= Col2; }
    bool Contains(const TF1Range &other) const;
    bool Intersects(const TF1Range &other) const;
    bool IsSingleCell() const { return Row1 == Row2 && Col1 == Col2; }
    bool IsWholeRows() const { return Col1 == 1 && Col2 == F1MaxCols; }
    bool IsWholeCols() const { return Row1 == 1 && Row2 == F1MaxRows; }
    bool operator==(const TF1Range &) const = default;
};

// Every refusal of the grid: a bad argument, an operation that would cut a
// merged area, an invalid number format. The text is shown to the user.
class EF1Error : public std::runtime_error
{
public:
    explicit EF1Error(const QString &message) : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};

// The refusal of an edit that would split a merged area.
[[noreturn]] inline void RaiseMergeSplit()
{
    throw EF1Error(QStringLiteral("操作会拆开合并的单元格，请先撤消合并"));
}

// A stored workbook that cannot be read: empty, foreign or damaged bytes.
class EF1ReadError : public EF1Error
{
public:
    using EF1Error::EF1Error;
};

// Cell types as the grid reports them; a formula reports minus its result type.
enum TF1CellType : int {
    F1TypeEmpty = 0,
    F1TypeNumber = 1,
    F1TypeText = 2,
    F1TypeLogical = 3,
    F1TypeError = 4,
};

// What a clear or a paste touches.
enum TF1ClearKind : int {
    F1ClearAll = 1,
    F1ClearFormats = 2,
    F1ClearValues = 3,
};
using TF1PasteKind = TF1ClearKind;

// How an insertion or deletion moves its neighbours.
enum TF1ShiftKind : int {
    F1ShiftHorizontal = 1, // cells right of (or into) the range
    F1ShiftVertical = 2,   // cells below (or into) the range
    F1ShiftRows = 3,       // whole rows
    F1ShiftCols = 4,       // whole columns
};

// Workbook file types of Read and Write.
enum TF1FileType : int {
    F1FileExcel = 11, // .xlsx
    F1FileBook = 12,  // our own stored workbook
};

// Horizontal and vertical alignment codes of a cell format.
enum TF1HAlign : int {
    F1HAlignGeneral = 1,
    F1HAlignLeft = 2,
    F1HAlignCenter = 3,
    F1HAlignRight = 4,
    F1HAlignFill = 5,
    F1HAlignJustify = 6,
    F1HAlignCenterAcrossCells = 7,
};
enum TF1VAlign : int {
    F1VAlignTop = 1,
    F1VAlignCenter = 2,
    F1VAlignBottom = 3,
};

// Border sides of a cell format. The inside lines are the edges between the
// cells of a range.
enum TF1BorderSide : int {
    F1BorderTop = 0,
    F1BorderLeft = 1,
    F1BorderBottom = 2,
    F1BorderRight = 3,
    F1BorderInsideVertical = -1,
    F1BorderInsideHorizontal = -2,
};

// Border line styles (0 none .. 13 slanted dash-dot).
enum TF1LineStyle : int {
    F1LineNone = 0,
    F1LineThin = 1,
    F1LineMedium = 2,
    F1LineDashed = 3,
    F1LineDotted = 4,
    F1LineThick = 5,
    F1LineDouble = 6,
    F1LineHair = 7,
    F1LineMediumDashed = 8,
    F1LineDashDot = 9,
    F1LineMediumDashDot = 10,
    F1LineDashDotDot = 11,
    F1LineMediumDashDotDot = 12,
    F1LineSlantedDashDot = 13,
};
constexpr int F1LineStyleMax = 13;
constexpr int F1PatternStyleMax = 18;

// Colours are 0x00BBGGRR: the lowest byte is red.
constexpr quint32 F1Rgb(int r, int g, int b)
{
    return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16);
}
