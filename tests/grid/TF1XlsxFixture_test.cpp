// Workbooks written by another program (openpyxl, through the fixture
// script) read as that program shows them, and written back so that it reads
// the same values, types, formats, sizes, merges, fills and dates again.
#include "TF1Book.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The suite shares one directory of workbooks, while every test writes its own output into a
// separate ours_ directory. A machine without the Python side skips the tests instead of failing
// them.
class XlsxFixtureTest : public ::testing::Test
{
protected:
    // Runs once before the first test, since starting Python for each test would be slow. A
    // failure is stored rather than reported here, because the skip has to happen in every test.
    static void SetUpTestSuite()
    {
        books_ = new QTemporaryDir;
        QString output;
        if (!Python({"write", books_->path()}, output))
            skipReason_ = "python3 with openpyxl is not installed: the fixture workbooks cannot be written ("
                + output.toStdString() + ")";
    }

    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the workbooks on disk, which is why books_ is a
        // pointer and not a plain static object.
        delete books_;
        books_ = nullptr;
    }

    void SetUp() override
    {
        // A skip raised in SetUp keeps the test body from running, so no body opens a workbook
        // that was not written.
        if (!skipReason_.empty())
            GTEST_SKIP() << skipReason_;
    }

    // Runs the fixture script with a command and its arguments. On success output holds what the
    // script printed, on failure its error text, so callers can put it straight into a message.
    static bool Python(const QStringList &arguments, QString &output)
    {
        QProcess python;
        python.start(QStringLiteral(KORP_PYTHON3), QStringList{QStringLiteral(KORP_XLSX_FIXTURES)} + arguments);
        // All three conditions count: waitForFinished is false after 60 seconds or when the
        // program did not start, and a crashed process has no meaningful exit code.
        const bool ran =
            python.waitForFinished(60'000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
        output = QString::fromUtf8(ran ? python.readAllStandardOutput() : python.readAllStandardError());
        return ran;
    }

    // What openpyxl reads from a workbook file.
    static QJsonObject Dump(const QString &path)
    {
        QString output;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // After a failure the error text does not parse as JSON and the result is an empty object.
        EXPECT_TRUE(Python({"dump", path}, output)) << output.toStdString();
        return QJsonDocument::fromJson(output.toUtf8()).object();
    }

    static QString Original(const char *name) { return books_->filePath(QString::fromLatin1(name) + ".xlsx"); }

    // The fixture book read into a grid.
    static void Open(TF1Book &book, const char *name) { book.Read(Original(name)); }

    // The book written again by the grid, as openpyxl reads it.
    QJsonObject WrittenBack(const TF1Book &book)
    {
        // Each book of a test goes to this same path, so the file must be dumped before the next
        // one is written.
        const QString path = ours_.filePath("ours.xlsx");
        book.Write(path, F1FileExcel);
        return Dump(path);
    }

    static QJsonObject Sheet(const QJsonObject &dump, int index) { return dump["sheets"].toArray()[index].toObject(); }

    // JSON text, for comparisons whose failures show both sides.
    static std::string Text(const QJsonValue &value)
    {
        // A JSON document needs an array or object at its top, hence the wrapping array. A missing
        // key becomes null, so a cell lost in writing shows as [null] against its expected value.
        return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).toStdString();
    }

    QTemporaryDir ours_;
    // Static because SetUpTestSuite has no test object to store it in.
    static inline QTemporaryDir *books_ = nullptr;
    // Empty means the workbooks were written.
    static inline std::string skipReason_;
};

// Everything openpyxl sees in the other program's book it sees again in ours.
TEST_F(XlsxFixtureTest, RoundTripShowsTheSameInTheOtherProgram)
{
    // The traces name the workbook, and below it the cell, in every failure of these loops.
    for (const char *name : {"layout", "formulas", "chinese_formats", "dates_1904", "iso_dates", "hidden_first"}) {
        SCOPED_TRACE(name);
        TF1Book book;
        Open(book, name);
        const QJsonObject theirBook = Dump(Original(name)), ourBook = WrittenBack(book);
        // Column widths count characters of the default font.
        EXPECT_EQ(Text(ourBook["defaultFont"]), Text(theirBook["defaultFont"]));
        // Only the first sheet of each book is compared.
        const QJsonObject theirs = Sheet(theirBook, 0), ours = Sheet(ourBook, 0);
        const QJsonObject theirCells = theirs["cells"].toObject(), ourCells = ours["cells"].toObject();
        // The loop goes over their cells, so a cell that only our book has is not looked at.
        for (auto it = theirCells.begin(); it != theirCells.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            EXPECT_EQ(Text(ourCells[it.key()]), Text(it.value()));
        }
        for (const char *layout : {"heights", "merges", "freeze"})
            EXPECT_EQ(Text(ours[layout]), Text(theirs[layout])) << layout;
        // Excel keeps column widths in whole pixels, a seventh of a character.
        const QJsonObject theirWidths = theirs["widths"].toObject(), ourWidths = ours["widths"].toObject();
        // The tolerance is one pixel: a width of 10 may come back as 10.14 but not as 10.15.
        for (auto it = theirWidths.begin(); it != theirWidths.end(); ++it)
            EXPECT_NEAR(ourWidths[it.key()].toDouble(), it.value().toDouble(), 1.0 / 7) << it.key().toStdString();
    }
}

// B1 to B5 must have values after reading, and B6 must be left empty and named in the notice.
TEST_F(XlsxFixtureTest, FormulasWithoutResultsAreComputedOrNamed)
{
    TF1Book book;
    Open(book, "formulas");
    const struct
    {
        int row;
        double value;
    } computed[] = {{1, 7}, {2, 12}, {3, 0.57}, {4, 5}, {5, 19}};
    // Column 2 is B, and the stream after the check adds the row, so a failure names the cell,
    // such as B3.
    for (const auto &c : computed)
        EXPECT_DOUBLE_EQ(book.Number(c.row, 2), c.value) << "B" << c.row;
    EXPECT_EQ(book.CellType(6, 2), F1TypeEmpty);
    // The notice says one formula, which also shows that the five computed ones are not counted as
    // lacking a value.
    EXPECT_TRUE(book.ReadNotice().contains(QStringLiteral("1 个公式"))) << book.ReadNotice().toStdString();
    EXPECT_TRUE(book.ReadNotice().contains(QStringLiteral("公式!B6"))) << book.ReadNotice().toStdString();
}

// Fills and fonts are first checked in the grid, then again as openpyxl sees them in the written
// book.
TEST_F(XlsxFixtureTest, RowAndColumnFormatsAndTheBooksThemeColours)
{
    TF1Book book;
    Open(book, "line_formats");
    // G3 and A3 share row 3, yet one is checked for the fill and the other for bold type.
    EXPECT_EQ(book.ActiveSheet().FormatAt(3, 7).PatternFG, F1Rgb(0xC0, 0xC0, 0xC0));
    EXPECT_TRUE(book.ActiveSheet().FormatAt(3, 1).Font.Bold);
    EXPECT_EQ(book.ActiveSheet().FormatAt(20, 4).PatternFG, F1Rgb(0x99, 0xCC, 0xFF));
    EXPECT_EQ(book.ActiveSheet().FormatAt(5, 2).PatternFG, F1Rgb(0x2E, 0x8B, 0x57)); // the book's accent 1

    // B3 and D2 lie in the same row and column as the cells checked above but are other cells, so
    // the format must reach more than one place. B5 is the very cell checked before.
    const QJsonObject ours = Sheet(WrittenBack(book), 0)["cells"].toObject();
    EXPECT_EQ(ours["B3"].toObject()["fill"], QStringLiteral("C0C0C0"));
    EXPECT_EQ(ours["D2"].toObject()["fill"], QStringLiteral("99CCFF"));
    EXPECT_EQ(ours["B5"].toObject()["fill"], QStringLiteral("2E8B57"));
}

TEST_F(XlsxFixtureTest, DatesOfEitherSystemAndIsoTextAreDates)
{
    // A 1904 workbook counts the same day 1462 lower, as 43894, so the reader has to add the
    // difference to arrive here.
    const double march5 = 45356; // 2024-03-05 in the grid's count
    for (const char *name : {"dates_1904", "iso_dates"}) {
        TF1Book book;
        Open(book, name);
        EXPECT_EQ(book.CellType(1, 1), F1TypeNumber) << name;
        EXPECT_DOUBLE_EQ(book.Number(1, 1), march5) << name;
        EXPECT_EQ(book.FormattedText(1, 1), QStringLiteral("2024-3-5")) << name;
    }
    TF1Book book;
    Open(book, "dates_1904");
    // Had the 1904 shift been applied to every number, this would be 1504.
    EXPECT_DOUBLE_EQ(book.Number(2, 1), 42); // not a date: not moved
    Open(book, "iso_dates");
    // 8.5 / 24 is half past eight in the morning: the time is the fraction of the day.
    EXPECT_DOUBLE_EQ(book.Number(2, 1), march5 + 8.5 / 24);
}

TEST_F(XlsxFixtureTest, OpensAtTheFirstVisibleSheet)
{
    TF1Book book;
    Open(book, "hidden_first");
    // SheetName takes the index that the read left selected, so this checks the selection and not
    // just that the sheet exists.
    EXPECT_EQ(book.SheetName(book.Sheet()), QStringLiteral("显示"));
    EXPECT_TRUE(book.ReadNotice().contains(QStringLiteral("隐藏"))) << book.ReadNotice().toStdString();
}

// Error cells keep both their type and their text, and the two cells outside the grid are reported
// by number.
TEST_F(XlsxFixtureTest, ErrorsStayErrorsAndCellsBeyondTheGridAreCounted)
{
    TF1Book book;
    Open(book, "errors_and_limits");
    EXPECT_EQ(book.CellType(1, 1), F1TypeError);
    EXPECT_EQ(book.Text(2, 1), QStringLiteral("#DIV/0!"));
    EXPECT_TRUE(book.ReadNotice().contains(QStringLiteral("2 个单元格超出"))) << book.ReadNotice().toStdString();
}

// Rows 1 and 2 both spell 123, in ordinary and in formal numerals. In row 4 the year is read digit
// by digit, while the day is read as the number ten.
TEST_F(XlsxFixtureTest, ChineseNumberFormatsShowAsInChineseExcel)
{
    TF1Book book;
    Open(book, "chinese_formats");
    EXPECT_EQ(book.FormattedText(1, 1), QStringLiteral("一百二十三"));
    EXPECT_EQ(book.FormattedText(2, 1), QStringLiteral("壹佰贰拾叁"));
    EXPECT_EQ(book.FormattedText(3, 1), QStringLiteral("星期日"));
    EXPECT_EQ(book.FormattedText(4, 1), QStringLiteral("二〇二四年三月十日"));
}

// Comments, diagonal lines, vertical text, drop-down lists and print titles must all be named in
// the one notice.
TEST_F(XlsxFixtureTest, WhatTheGridCannotHoldIsNamedInOneMessage)
{
    TF1Book book;
    Open(book, "dropped");
    const QString notice = book.ReadNotice();
    for (const char *feature : {"批注", "斜线", "竖排文字", "下拉列表", "打印标题"})
        EXPECT_TRUE(notice.contains(QString::fromUtf8(feature))) << feature << ": " << notice.toStdString();
    // The same book object is read into again, so an empty notice also shows that the earlier one
    // was replaced.
    Open(book, "layout");
    EXPECT_TRUE(book.ReadNotice().isEmpty()) << book.ReadNotice().toStdString();
}

} // namespace
