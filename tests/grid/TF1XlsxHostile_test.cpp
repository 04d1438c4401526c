// Workbooks built to crash, freeze or swamp the .xlsx reader: each reads
// quickly with a clear error, or with what it holds and a count of what was
// left out; a book read from one always stores and reopens.
#include "TF1Book.h"
#include "TF1BookExcel.h"
#include "TF1BookStream.h"
#include "TF1Clipboard.h"
#include "TF1XlsxReader.h"
#include "XlsxPackages.h"

#include <gtest/gtest.h>

using namespace F1Xlsx;
using namespace XlsxPackages;

namespace {

// Shared strings whose one item nests runs `depth` deep.
QByteArray NestedRuns(int depth)
{
    // A depth of 2 gives r, r, 深, the two closing tags and then 浅, which is a direct child of the
    // item.
    return R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si>)"
        + QByteArray("<r>").repeated(depth) + "<t>深</t>" + QByteArray("</r>").repeated(depth) + "<t>浅</t></si></sst>";
}

// A1 refers to shared string 0, the only item. The string part has no relationship entry in this
// package, so the tests rely on the reader finding it by its path.
QByteArray DeepRichText()
{
    return OneSheetBook(SheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"),
                        {{"xl/sharedStrings.xml", NestedRuns(50'000)}});
}

Book ReadBook(const QByteArray &bytes)
{
    Book book;
    QString error;
    // A failed read is recorded, but the book is still returned because the function has a value
    // to give.
    EXPECT_TRUE(TF1XlsxReader::Read(bytes, book, error)) << error.toStdString();
    return book;
}

// The counterpart of ReadBook: it expects the read to fail and hands back the message for the test
// to check.
QString ReadError(const QByteArray &bytes)
{
    Book book;
    QString error;
    EXPECT_FALSE(TF1XlsxReader::Read(bytes, book, error));
    return error;
}

// A book of `sheets` sheets, each with a part of its own or all with the first one.
QByteArray BookOfSheets(int sheets, bool sharePart)
{
    QByteArray list, rels;
    for (int i = 1; i <= sheets; ++i) {
        list += QStringLiteral(R"(<sheet name="S%1" sheetId="%1" r:id="rId%1"/>)").arg(i).toUtf8();
        rels += QStringLiteral(R"(<Relationship Id="rId%1" Type="x/worksheet" Target="worksheets/sheet%2.xml"/>)")
                    .arg(i)
                    .arg(sharePart ? 1 : i)
                    .toUtf8();
    }
    // Only sheet1.xml is packed. Without sharePart the later sheets have no part behind them,
    // which is enough for a test that expects a refusal over their number.
    return Package(
        {{"_rels/.rels", kRootRels},
         {"xl/workbook.xml", R"(<?xml version="1.0"?><workbook xmlns:r="r"><sheets>)" + list + "</sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels", "<Relationships>" + rels + "</Relationships>"},
         {"xl/worksheets/sheet1.xml", SheetXml("")}});
}

TEST(XlsxHostile, RunsNestedDeepReadWithoutRecursion)
{
    // The sheet is copied, since the book returned by ReadBook is gone at the end of this
    // statement.
    const Sheet sheet = ReadBook(DeepRichText()).sheets.at(0);
    ASSERT_EQ(sheet.cells.size(), 1u);
    EXPECT_EQ(sheet.cells[0].text, QStringLiteral("浅")); // runs hold no runs: the nested text is not text
}

TEST(XlsxHostile, PasteReadsOnlyTheGridsOwnData)
{
    // Declared before the book, which is given its address, so that it is destroyed after it.
    TF1MemoryClipboard clipboard;
    clipboard.Set(QStringLiteral("x"), DeepRichText());
    TF1Book book;
    book.SetClipboard(&clipboard);
    book.SetEntry(1, 1, QStringLiteral("保留"));
    // The clipboard bytes are an .xlsx package that the workbook reader accepts, yet pasting must
    // refuse them and leave A1 as it was.
    EXPECT_THROW(book.EditPaste(F1ClearAll), EF1ReadError);
    EXPECT_EQ(book.Text(1, 1), QStringLiteral("保留"));
}

TEST(XlsxHostile, KeepsTheLastElementOfACellAndNoEmptyOnes)
{
    // B1 appears 100,001 times and its last value is 2. C1 gets 3 and then an empty element, which
    // removes it again, so one cell remains in the end.
    const QByteArray rows = QByteArray(R"(<row r="1"><c r="B1"><v>1</v></c><c r="C1"/></row>)").repeated(100'000)
        + R"(<row r="1"><c r="B1"><v>2</v></c><c r="C1"><v>3</v></c><c r="C1"/></row>)";
    const Sheet sheet = ReadBook(OneSheetBook(SheetXml(rows))).sheets.at(0);
    ASSERT_EQ(sheet.cells.size(), 1u);
    EXPECT_EQ(sheet.cells[0].col, 2);
    EXPECT_EQ(sheet.cells[0].number, 2);
}

TEST(XlsxHostile, RefusesSheetsSharingAPartAndTooManySheets)
{
    // Two sheets are enough to show the sharing error, and the messages are told apart by a word
    // typical of each.
    EXPECT_TRUE(ReadError(BookOfSheets(2, true)).contains(QStringLiteral("共用")));
    EXPECT_TRUE(ReadError(BookOfSheets(1025, false)).contains(QStringLiteral("超过")));
}

TEST(XlsxHostile, RefusesStylesAndSharedStringsBeyondWhatABookHolds)
{
    // Empty elements keep the data small when packed, but each still counts as a format or a
    // string.
    const QByteArray styles =
        R"(<?xml version="1.0"?><styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cellXfs>)"
        + QByteArray("<xf/>").repeated(65'537) + "</cellXfs></styleSheet>";
    const QByteArray strings =
        R"(<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        + QByteArray("<si/>").repeated(2'000'001) + "</sst>";
    // Each part goes into a book of its own, so one refusal cannot hide the absence of the other.
    for (const auto &part : Parts{{"xl/styles.xml", styles}, {"xl/sharedStrings.xml", strings}})
        EXPECT_EQ(ReadError(OneSheetBook(SheetXml(""), {part})), QStringLiteral("Excel 工作簿太大，无法读取"))
            << part.first;
}

// Blanks and cells beyond the grid hold nothing, but each is read: a sheet
// may hold no more row or cell elements than a book may keep.
TEST(XlsxHostile, RefusesASheetOfMoreRowsOrCellsThanABookHolds)
{
    // IW is column 257, one past the grid's last, so these cells would leave nothing behind and
    // only their number can cause the refusal.
    const QByteArray blanks = R"(<row r="1">)" + QByteArray(R"(<c r="IW1"/>)").repeated(2'000'001) + "</row>";
    const QByteArray rows = QByteArray("<row/>").repeated(1'048'577);
    for (const QByteArray &data : {blanks, rows})
        EXPECT_EQ(ReadError(OneSheetBook(SheetXml(data))), QStringLiteral("Excel 工作簿太大，无法读取"));
    // Together with the case above this fixes the limit exactly: 1,048,576 rows are read, and one
    // more is refused.
    EXPECT_EQ(ReadBook(OneSheetBook(SheetXml(QByteArray("<row/>").repeated(1'048'576)))).sheets.size(), 1u);
}

TEST(XlsxHostile, SkipsAndCountsCellsWhoseReferenceDoesNotParse)
{
    // A0 has no valid row, 1A has its parts reversed and XFE is one past Excel's last column. The
    // row without a number follows row 2147483647, where adding one would overflow an int. Only B1
    // and A3 can be kept.
    const Book book = ReadBook(OneSheetBook(SheetXml(
        R"(<row r="1"><c r="A0"><v>1</v></c><c r="1A"><v>2</v></c><c r="XFE1"><v>3</v></c><c r="B1"><v>4</v></c></row>)"
        R"(<row r="2147483647"><c><v>5</v></c></row><row><c><v>6</v></c></row>)"
        R"(<row r="3"><c r="A2147483647"><v>7</v></c><c r="IW3"><v>8</v></c><c r="A3"><v>9</v></c></row>)")));
    const Sheet &sheet = book.sheets.at(0);
    ASSERT_EQ(sheet.cells.size(), 2u);
    EXPECT_EQ(std::tuple(sheet.cells[0].row, sheet.cells[0].col, sheet.cells[0].number), std::tuple(1, 2, 4.0));
    EXPECT_EQ(std::tuple(sheet.cells[1].row, sheet.cells[1].col, sheet.cells[1].number), std::tuple(3, 1, 9.0));
    EXPECT_EQ(book.notes.badRefs, 6);    // three texts, two in the unnumbered row, a row beyond Excel's
    EXPECT_EQ(book.notes.beyondGrid, 1); // column 257
    EXPECT_TRUE(book.notes.Message().contains(QStringLiteral("6 个单元格的位置无法识别")));
}

TEST(XlsxHostile, ManyMergesReadInOneSweepAndOverlapsAreCounted)
{
    QByteArray merges;
    // Each row is filled with 128 pairs, A:B up to IU:IV, which makes 200,064 merges that touch
    // but do not overlap.
    for (int row = 1; row <= 1563; ++row)
        for (int col = 1; col <= 255; col += 2)
            merges += "<mergeCell ref=\"" + CellRefText(row, col).toLatin1() + ':'
                + CellRefText(row, col + 1).toLatin1() + "\"/>";
    // B2:C3 cuts into A2:B2 and C2:D2, and IV1:IV9 into IU1:IV1, so exactly these two are left
    // out.
    merges += R"(<mergeCell ref="B2:C3"/><mergeCell ref="IV1:IV9"/>)";
    QString notice;
    const TF1Workbook book =
        TF1BookExcel::Read(OneSheetBook(SheetXml("", "<mergeCells>" + merges + "</mergeCells>")), notice);
    EXPECT_EQ(book.SheetAt(0).Merges().size(), 1563u * 128);
    EXPECT_TRUE(notice.contains(QStringLiteral("2 个合并区域"))) << notice.toStdString();
}

TEST(XlsxHostile, SizesAndPanesBeyondTheGridAreHeldSoTheBookReopens)
{
    // Every size here is out of range: panes wider and taller than the grid, huge heights and
    // widths, and a negative row height.
    const QByteArray sheet =
        R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<sheetViews><sheetView><pane xSplit="300" ySplit="70000" topLeftCell="XFD1048576" state="frozen"/></sheetView></sheetViews>)"
        R"(<sheetFormatPr defaultRowHeight="5000"/><cols><col min="1" max="2" width="1e300"/></cols>)"
        R"(<sheetData><row r="1" ht="1e308"><c r="A1"><v>1</v></c></row><row r="2" ht="-3"><c r="B2"><v>2</v></c></row></sheetData></worksheet>)";
    QString notice;
    const TF1Workbook book = TF1BookExcel::Read(OneSheetBook(sheet), notice);
    // The checks below use the reopened copy, so they show both that the values were limited and
    // that the stored book can be read.
    const TF1Workbook reopened = TF1BookStream::Read(TF1BookStream::Write(book));
    const TF1Sheet &s = reopened.SheetAt(0);
    // One row and one column stay outside the fixed panes.
    EXPECT_EQ(s.View.FixedRows, F1MaxRows - 1);
    EXPECT_EQ(s.View.FixedCols, F1MaxCols - 1);
    EXPECT_EQ(s.DefaultRowHeight(), F1MaxRowHeight);
    EXPECT_EQ(s.RowHeight(1), F1MaxRowHeight);
    // A negative height is held at zero and not replaced by the default height.
    EXPECT_EQ(s.RowHeight(2), 0);
    EXPECT_EQ(s.ColWidth(2), F1MaxColWidth);
}

} // namespace
