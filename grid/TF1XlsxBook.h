#pragma once
// A workbook as an .xlsx file holds it, already in the grid's own units and
// numbering: the reader fills it, the writer empties it into libxlsxwriter, and
// the book converts it from and to its model. Keeping the file formats apart
// from the model lets both sides be tested alone.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace F1Xlsx {

// Colours are COLORREF values: lowest byte red, then green, then blue.
uint32_t ColorRefFromRgb(uint32_t rrggbb);
uint32_t RgbFromColorRef(uint32_t colorRef);

struct Font
{
    QString name = QStringLiteral("Calibri");
    double size = 11; // points
    bool bold = false, italic = false, underline = false, strikeout = false;
    uint32_t color = 0;
    int charset = 0;
    bool operator==(const Font &) const = default;
};

// Border styles use the grid's numbers 0..13, which are Excel's.
struct Side
{
    int style = 0;
    uint32_t color = 0;
    bool operator==(const Side &) const = default;
};

struct Style
{
    int hAlign = 1; // 1 general, 2 left, 3 centre, 4 right, 5 fill, 6 justify, 7 centre across
    int vAlign = 3; // 1 top, 2 centre, 3 bottom
    bool wrap = false;
    Font font;
    QString numberFormat = QStringLiteral("General");
    int pattern = 0; // 0 none, 1 solid, 2..18 hatches: Excel's numbering
    uint32_t patternFg = 0, patternBg = 0xFFFFFF;
    Side top, left, bottom, right;
    bool operator==(const Style &) const = default;
};

struct StyleHash
{
    size_t operator()(const Style &style) const;
};

enum class CellKind { Blank, Number, Text, Logical, Error, Formula };

struct Cell
{
    int row = 0, col = 0; // from 1
    CellKind kind = CellKind::Blank;
    double number = 0; // Number, Logical (1/0), a Formula's numeric result
    QString text;      // Text, Error, a Formula's text result
    QString formula;   // Formula only, without the leading "="
    // A Formula's last result: Number, Text, Logical or Error; Blank when
    // the file holds none and it could not be computed.
    CellKind result = CellKind::Blank;
    int style = 0; // index into Book::styles
};

struct Area
{
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    bool operator==(const Area &) const = default;
};

struct PageSetup
{
    bool centerH = false, centerV = false, landscape = false;
    int paper = 9; // Excel paper code
    double marginLeft = 0.7, marginRight = 0.7, marginTop = 0.75, marginBottom = 0.75;
    double marginHeader = 0.3, marginFooter = 0.3; // inches
    bool gridLines = false, headings = false, blackAndWhite = false, draft = false;
    bool acrossThenDown = false;
    bool operator==(const PageSetup &) const = default;
};

struct Sheet
{
    QString name = QStringLiteral("Sheet1");
    int maxRow = 0, maxCol = 0;
    std::vector<Cell> cells;       // row-major
    std::map<int, int> colWidths;  // 1/256 of a character
    std::map<int, int> rowHeights; // twips
    std::set<int> hiddenRows, hiddenCols;
    int defaultRowHeight = 0;                // twips, 0 = the grid's own
    int defaultColWidth = 0;                 // 1/256 of a character, 0 = the grid's own
    std::map<int, int> rowStyles, colStyles; // styles of whole rows and columns
    std::vector<Area> merges;                // none overlaps another
    int fixedRows = 0, fixedCols = 0;        // frozen panes from row and column 1
    int topRow = 0, leftCol = 0;             // first scrolling row and column, 0 = unset
    bool showGridLines = true, showZeroValues = true;
    int zoom = 100;
    std::vector<int> rowBreaks, colBreaks; // a page starts at this row / column
    PageSetup page;
};

// What a read left out, for the one message an import shows.
struct ReadNotes
{
    int badRefs = 0;           // cells whose reference does not parse
    int beyondGrid = 0;        // cells with a value beyond 65536 rows or 256 columns
    int overlappingMerges = 0; // merged areas that overlap an earlier one
    QStringList withoutValue;  // formula cells ("表一!B5") with no result stored or computed
    std::set<QString> dropped; // features the grid has no place for, by name

    // Empty when nothing was left out.
    QString Message() const;
};

struct Book
{
    std::vector<Style> styles{Style()}; // styles[0] is the default
    std::vector<Sheet> sheets;
    int activeSheet = 0;
    Font defaultFont; // of cells without a format of their own
    ReadNotes notes;  // filled by the reader

    // The index of an equal style, added when new.
    int StyleIndex(const Style &style);

private:
    std::unordered_map<Style, int, StyleHash> styleIndex_;
};

// One of the spreadsheet error values (#N/A, #DIV/0! ...). The writer writes
// an error cell as a formula of that value alone, there being no other way
// through libxlsxwriter; the reader reads such a formula as the error.
bool IsErrorValue(QStringView text);

// "A1" <-> (row, col) from 1; false / empty for what is not a cell reference.
bool ParseCellRef(QStringView ref, int &row, int &col);
QString CellRefText(int row, int col);

// Custom document properties in which our own files keep what Excel has no
// place for: each sheet's extent ("100x26;20x5") and the book's default font
// ("宋体|9"; libxlsxwriter's own default is fixed).
inline constexpr char kExtentsProperty[] = "KoRpExtents";
inline constexpr char kDefaultFontProperty[] = "KoRpDefaultFont";

// Units shared by the reader and the writer.
double WidthCharsFromUnits(int units);
int UnitsFromFileWidth(double fileWidth);

} // namespace F1Xlsx
