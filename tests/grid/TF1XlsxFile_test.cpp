// The .xlsx writer and reader on their own, through real files.
#include "TF1XlsxReader.h"
#include "TF1XlsxWriter.h"
#include "XlsxPackages.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace F1Xlsx;
using namespace XlsxPackages;

namespace {

// A file that cannot be opened gives empty bytes, which the reader refuses, so the failure still
// surfaces in the test.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives each test its own temporary folder, which is deleted with the fixture. Tests therefore
// cannot see each other's files.
class XlsxFileTest : public ::testing::Test
{
protected:
    // Writes the book to a real file and reads it back into a fresh one. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value. After a failure the caller still
    // gets a book, possibly an empty one, so it must check the sheet count before indexing.
    Book RoundTrip(const Book &book)
    {
        const QString path = dir_.filePath("t.xlsx");
        QString error;
        EXPECT_TRUE(TF1XlsxWriter::Write(book, path, error)) << error.toStdString();
        Book back;
        EXPECT_TRUE(TF1XlsxReader::Read(ReadAll(path), back, error)) << error.toStdString();
        return back;
    }

    // Returns the first cell at that place, or null if there is none, so callers assert the result
    // before using it. The pointer goes into the sheet's own cells and is good only as long as
    // they stay unchanged.
    static const Cell *At(const Sheet &s, int row, int col)
    {
        for (const Cell &c : s.cells)
            if (c.row == row && c.col == col)
                return &c;
        return nullptr;
    }

    QTemporaryDir dir_;
};

TEST_F(XlsxFileTest, RoundTripKeepsValuesFormatsAndLayout)
{
    Book book;
    Style title;
    // Colours keep red in the lowest byte, so 0x0000FF is red and 0x00FF00 green.
    title.font = {QStringLiteral("宋体"), 16, true, false, true, false, 0x0000FF, 0}; // charsets are not written
    title.hAlign = 3;
    title.vAlign = 2;
    title.wrap = true;
    title.pattern = 1;
    title.patternFg = 0xF6F6A6; // RGB(166,246,246)
    title.patternBg = 0xFFFFFF;
    title.top = {2, 0};
    title.bottom = {6, 0x808080};
    Style money;
    money.numberFormat = QStringLiteral("#,##0.00");
    money.left = {1, 0};
    money.right = {13, 0x00FF00};
    money.pattern = 15;
    money.patternFg = 0x808080;
    money.patternBg = 0xE6E6E6;
    const int titleStyle = book.StyleIndex(title), moneyStyle = book.StyleIndex(money);
    // Asking again for an equal style must give the index it already has, even though another
    // style was added in between.
    EXPECT_EQ(book.StyleIndex(title), titleStyle);

    Sheet &s = book.sheets.emplace_back();
    s.name = QStringLiteral("工资表");
    s.maxRow = 60;
    s.maxCol = 6;
    // The line break takes the place of two characters, so the text keeps its 300 characters.
    const QString longText = QString(300, QChar(u'字')).replace(100, 2, QStringLiteral("\r\n"));
    // The cell in row 4 stands ahead of those in row 3, so the round trip also covers cells that
    // are not in row order. For a formula the kind near the end is that of its result: a number, a
    // logical, or blank when there is no result yet.
    s.cells = {
        {1, 1, CellKind::Text, 0, QStringLiteral("职工工资表"), {}, CellKind::Blank, titleStyle},
        {2, 1, CellKind::Text, 0, QStringLiteral("0012"), {}, CellKind::Blank, 0},
        {2, 2, CellKind::Number, 1234.5, {}, {}, CellKind::Blank, moneyStyle},
        {2, 3, CellKind::Logical, 1, {}, {}, CellKind::Blank, 0},
        {2, 4, CellKind::Formula, 3, {}, QStringLiteral("1+2"), CellKind::Number, 0},
        {2, 5, CellKind::Formula, 1, {}, QStringLiteral("B2>0"), CellKind::Logical, 0},
        {2, 6, CellKind::Formula, 0, {}, QStringLiteral("LEN(A2)"), CellKind::Blank, 0},
        {4, 1, CellKind::Error, 0, QStringLiteral("#DIV/0!"), {}, CellKind::Blank, 0},
        {3, 1, CellKind::Text, 0, longText, {}, CellKind::Blank, 0},
        {3, 2, CellKind::Blank, 0, {}, {}, CellKind::Blank, moneyStyle},
    };
    s.merges = {{1, 1, 1, 4}};
    s.colWidths = {{1, 3000}, {2, 900}, {4, 2200}};
    s.rowHeights = {{1, 800}, {3, 1500}};
    s.hiddenRows = {5};
    s.hiddenCols = {3};
    s.defaultRowHeight = 300;
    s.fixedRows = 2;
    s.fixedCols = 1;
    s.showGridLines = false;
    s.showZeroValues = false;
    s.zoom = 150;
    s.rowBreaks = {20, 41};
    s.colBreaks = {3};
    s.page = {true, false, true, 8, 0.3, 0.1, 0.1, 0.1, 0.1, 0.1, false, false, false, false, false};

    const Book back = RoundTrip(book);
    // Stops here when the sheet is missing, since the next line indexes it.
    ASSERT_EQ(back.sheets.size(), 1u);
    const Sheet &r = back.sheets[0];
    EXPECT_EQ(r.name, s.name);

    const Cell *c = At(r, 1, 1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind, CellKind::Text);
    EXPECT_EQ(c->text, QStringLiteral("职工工资表"));
    // A style number has meaning only within its own book, so the styles themselves are compared
    // and not their indexes.
    EXPECT_EQ(back.styles[c->style], title);

    ASSERT_TRUE(At(r, 2, 1));
    // Digits stored as text must stay text. Read as a number, 0012 would turn into 12 and lose its
    // zeros.
    EXPECT_EQ(At(r, 2, 1)->kind, CellKind::Text);
    EXPECT_EQ(At(r, 2, 1)->text, QStringLiteral("0012"));
    ASSERT_TRUE(At(r, 2, 2));
    EXPECT_EQ(At(r, 2, 2)->kind, CellKind::Number);
    EXPECT_EQ(At(r, 2, 2)->number, 1234.5);
    EXPECT_EQ(back.styles[At(r, 2, 2)->style], money);
    ASSERT_TRUE(At(r, 2, 3));
    EXPECT_EQ(At(r, 2, 3)->kind, CellKind::Logical);
    EXPECT_EQ(At(r, 2, 3)->number, 1);
    ASSERT_TRUE(At(r, 2, 4));
    EXPECT_EQ(At(r, 2, 4)->kind, CellKind::Formula);
    EXPECT_EQ(At(r, 2, 4)->formula, QStringLiteral("1+2"));
    EXPECT_EQ(At(r, 2, 4)->number, 3);
    // A result written is the cell's value; a formula without one gets none.
    ASSERT_TRUE(At(r, 2, 6));
    EXPECT_EQ(At(r, 2, 6)->formula, QStringLiteral("LEN(A2)"));
    EXPECT_TRUE(At(r, 2, 6)->text.isEmpty());
    ASSERT_TRUE(At(r, 4, 1));
    EXPECT_EQ(At(r, 4, 1)->kind, CellKind::Error);
    EXPECT_EQ(At(r, 4, 1)->text, QStringLiteral("#DIV/0!"));
    ASSERT_TRUE(At(r, 3, 1));
    // The CR LF pair comes back as a single LF, so the 300 characters written return as 299.
    EXPECT_EQ(At(r, 3, 1)->text, QString(longText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ASSERT_TRUE(At(r, 3, 2));
    // This cell has no value at all and is kept just for its style. Dropping blank cells would
    // lose the format.
    EXPECT_EQ(At(r, 3, 2)->kind, CellKind::Blank);
    EXPECT_EQ(back.styles[At(r, 3, 2)->style], money);

    EXPECT_EQ(r.merges, s.merges);
    // Excel keeps column widths in whole pixels: 256/7 units each.
    for (const auto &[col, units] : s.colWidths)
        EXPECT_NEAR(r.colWidths.at(col), units, 256 / 7) << col;
    // Row heights have to return exactly, unlike the column widths above.
    EXPECT_EQ(r.rowHeights.at(1), 800);
    EXPECT_EQ(r.rowHeights.at(3), 1500);
    EXPECT_EQ(r.hiddenRows, s.hiddenRows);
    EXPECT_EQ(r.hiddenCols, s.hiddenCols);
    EXPECT_EQ(r.defaultRowHeight, 300);
    EXPECT_EQ(r.fixedRows, 2);
    EXPECT_EQ(r.fixedCols, 1);
    EXPECT_FALSE(r.showGridLines);
    EXPECT_FALSE(r.showZeroValues);
    EXPECT_EQ(r.zoom, 150);
    EXPECT_EQ(r.rowBreaks, s.rowBreaks);
    EXPECT_EQ(r.colBreaks, s.colBreaks);
    EXPECT_EQ(r.page, s.page);
    // No cell lies below row 4, so 60 can only return if the extent is stored apart from the
    // cells.
    EXPECT_EQ(r.maxRow, 60);
    EXPECT_EQ(r.maxCol, 6);
}

TEST_F(XlsxFileTest, KeepsSheetsInOrderWithTheActiveOne)
{
    Book book;
    for (const char *name : {"一", "二", "三"}) {
        // The reference is taken anew in each round, because adding a sheet may move those added
        // before.
        Sheet &s = book.sheets.emplace_back();
        s.name = QString::fromUtf8(name);
        s.cells.push_back({1, 1, CellKind::Text, 0, s.name, {}, CellKind::Blank, 0});
    }
    // The middle sheet is the active one, so a reader that falls back to the first or the last
    // sheet fails.
    book.activeSheet = 1;
    const Book back = RoundTrip(book);
    ASSERT_EQ(back.sheets.size(), 3u);
    EXPECT_EQ(back.sheets[2].name, QStringLiteral("三"));
    EXPECT_EQ(back.sheets[2].cells.at(0).text, QStringLiteral("三"));
    EXPECT_EQ(back.activeSheet, 1);
}

TEST_F(XlsxFileTest, ReadsPackagesOfOtherWriters)
{
    // Inline strings with escapes, cells without references, indexed and theme colours, a
    // built-in date format, shared strings with runs and phonetic hints.
    const QByteArray styles =
        R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<fonts count="2"><font><sz val="11"/><name val="宋体"/></font>)"
        R"(<font><b/><sz val="9"/><color indexed="10"/><name val="黑体"/></font></fonts>)"
        R"(<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>)"
        R"(<fill><patternFill patternType="solid"><fgColor theme="0"/><bgColor indexed="64"/></patternFill></fill></fills>)"
        R"(<borders count="1"><border><left/><right/><top/><bottom/></border></borders>)"
        R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
        R"(<cellXfs count="2"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/>)"
        R"(<xf numFmtId="31" fontId="1" fillId="2" borderId="0" applyAlignment="1"><alignment horizontal="center" vertical="top"/></xf></cellXfs>)"
        R"(<dxfs count="1"><dxf><font><b/></font></dxf></dxfs></styleSheet>)";
    // The two runs join into one text. The space before the second character must survive, and the
    // phonetic hint in rPh must not get into the text.
    const QByteArray shared =
        R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<si><r><t>甲</t></r><r><t xml:space="preserve"> 乙</t></r><rPh sb="0" eb="1"><t>ジャ</t></rPh></si></sst>)";
    // The first row and its cells carry no references, so they count as row 1, columns 1 to 3. In
    // the first text _x000D_ stands for a carriage return, and _x005F_ for an underscore; the
    // x0041_ after it is then plain text and must not be decoded to A.
    const QByteArray sheet = SheetXml(
        R"(<row><c t="inlineStr"><is><t>单位_x000D__x005F_x0041_</t></is></c><c s="1"><v>37257</v></c><c t="s"><v>0</v></c></row>)"
        R"(<row r="4"><c r="B4" t="e"><v>#DIV/0!</v></c><c r="C4"><f>A1&amp;"x"</f><v>5</v></c></row>)");
    const QByteArray bytes = OneSheetBook(sheet, {{"xl/styles.xml", styles}, {"xl/sharedStrings.xml", shared}});
    Book book;
    QString error;
    ASSERT_TRUE(TF1XlsxReader::Read(bytes, book, error)) << error.toStdString();
    const Sheet &s = book.sheets.at(0);
    EXPECT_EQ(s.name, QStringLiteral("表一"));
    // Three cells come from the first row, and B4 and C4 from the second.
    ASSERT_EQ(s.cells.size(), 5u);
    EXPECT_EQ(s.cells[0].text, QStringLiteral("单位\r_x0041_")); // Excel's escapes
    EXPECT_EQ(s.cells[1].col, 2);
    EXPECT_EQ(s.cells[1].number, 37257);
    const Style &date = book.styles[s.cells[1].style];
    // Format 31 is built in and has no code in the styles part, so the reader must supply the code
    // itself.
    EXPECT_EQ(date.numberFormat, QStringLiteral("yyyy\"年\"m\"月\"d\"日\""));
    EXPECT_EQ(date.font.name, QStringLiteral("黑体"));
    EXPECT_TRUE(date.font.bold);
    EXPECT_EQ(date.font.color, 0x0000FFu); // red as COLORREF
    // A solid fill reads as pattern 1, and its theme colour 0 as white.
    EXPECT_EQ(date.pattern, 1);
    EXPECT_EQ(date.patternFg, 0xFFFFFFu);
    // The centre and top of the alignment element read as 3 and 1.
    EXPECT_EQ(date.hAlign, 3);
    EXPECT_EQ(date.vAlign, 1);
    EXPECT_EQ(s.cells[2].text, QStringLiteral("甲 乙"));
    EXPECT_EQ(s.cells[3].kind, CellKind::Error);
    // The row gives its own number, so rows 2 and 3 are skipped and not filled in.
    EXPECT_EQ(s.cells[3].row, 4);
    EXPECT_EQ(s.cells[4].kind, CellKind::Formula);
    // The ampersand is escaped in the XML and must come out as the plain operator.
    EXPECT_EQ(s.cells[4].formula, QStringLiteral("A1&\"x\""));
    EXPECT_EQ(s.maxRow, 4);
    EXPECT_EQ(s.maxCol, 3);
}

TEST_F(XlsxFileTest, ReadsRichTextAsItsTextAndSaysItsRunsWereLeftOut)
{
    Book book;
    QString error;
    // Losing the bold of the first run is no error: the read succeeds, joins the runs and leaves a
    // note.
    ASSERT_TRUE(TF1XlsxReader::Read(
        OneSheetBook(SheetXml(
            R"(<row r="1"><c r="A1" t="inlineStr"><is><r><rPr><b/></rPr><t>粗</t></r><r><t>体</t></r></is></c></row>)")),
        book, error))
        << error.toStdString();
    EXPECT_EQ(book.sheets.at(0).cells.at(0).text, QStringLiteral("粗体"));
    // The whole set is compared, so any further note would fail the test too.
    EXPECT_EQ(book.notes.dropped, std::set<QString>{QStringLiteral("单元格内分段的文字格式")});
}

TEST_F(XlsxFileTest, RefusesWhatIsNotAWorkbookAndKeepsTheTarget)
{
    // A one-cell book that reads well. It is the source of the truncated case and also fills the
    // target that a failed read must leave alone.
    const QByteArray good = OneSheetBook(SheetXml("<row><c><v>1</v></c></row>"));
    const struct
    {
        // Names the case in a failure message, since the bytes themselves would tell nothing. Half
        // a zip lacks the directory at its end, and the shared string case asks for entry 7 where
        // there is none.
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("职工,工资\r\n甲,1\r\n")},
        {"truncated", good.left(good.size() / 2)},
        {"zip without workbook", Package({{"a.txt", "x"}})},
        {"sheet part missing",
         Package({{"_rels/.rels", kRootRels},
                  {"xl/workbook.xml", kWorkbook},
                  {"xl/_rels/workbook.xml.rels", kWorkbookRels}})},
        {"broken xml", OneSheetBook(SheetXml("<row><c><v>1</v></row>"))},
        {"bad shared string", OneSheetBook(SheetXml(R"(<row><c t="s"><v>7</v></c></row>)"))},
    };
    Book ok;
    QString error;
    ASSERT_TRUE(TF1XlsxReader::Read(good, ok, error)) << error.toStdString();
    for (const auto &c : cases) {
        // Each case starts from a fresh copy of the good book. A reader that cleared or half
        // filled its target before failing would no longer show one sheet with one cell.
        Book book = ok;
        // Without clearing, a message left by the case before would pass for this one's.
        error.clear();
        EXPECT_FALSE(TF1XlsxReader::Read(c.bytes, book, error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        ASSERT_EQ(book.sheets.size(), 1u) << c.what;
        EXPECT_EQ(book.sheets[0].cells.size(), 1u) << c.what;
    }
}

TEST_F(XlsxFileTest, WriteToAnUnwritablePlaceFails)
{
    Book book;
    book.sheets.emplace_back();
    QString error;
    // The temporary folder exists but the folders below it do not, so the file cannot be created,
    // whatever rights the user has.
    EXPECT_FALSE(TF1XlsxWriter::Write(book, dir_.filePath("no/such/folder/x.xlsx"), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(XlsxCellRef, ParsesAndFormats)
{
    int row = 0, col = 0;
    EXPECT_TRUE(ParseCellRef(u"A1", row, col));
    EXPECT_EQ(std::pair(row, col), std::pair(1, 1));
    EXPECT_TRUE(ParseCellRef(u"$IV$65536", row, col));
    EXPECT_EQ(std::pair(row, col), std::pair(65536, 256));
    // In turn: nothing, no row, no column, row zero, digits before the letter, and a letter after
    // the row.
    for (const char16_t *bad : {u"", u"A", u"1", u"A0", u"1A", u"A1B"})
        EXPECT_FALSE(ParseCellRef(QStringView(bad), row, col)) << QString::fromUtf16(bad).toStdString();
    EXPECT_EQ(CellRefText(1, 1), QStringLiteral("A1"));
    // Columns have no zero digit: Z is 26, so 27 is AA, that is 1 * 26 + 1.
    EXPECT_EQ(CellRefText(10, 27), QStringLiteral("AA10"));
    EXPECT_EQ(CellRefText(1, 256), QStringLiteral("IV1"));
}

} // namespace
