/*
 * Follows figures from the tables to the grid and back. Tests store rows, load them, type into the
 * grid as an operator would and save, then read the tables directly to see what was really
 * written. In a standard table data row r, column c sits at grid cell r+2:c+1, because two title
 * rows and one title column come first. SaveData reports a failure by a message and its result,
 * while WriteChanges lets the exception through. The edit tests stop earlier, at the text an ended
 * edit leaves in its cell.
 */
#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "RpEntryFixture.h"
#include "RpEntryMgrInfo.h"
#include "TF1Book.h"
#include "WidgetHelpers.h"

#include <QMessageBox>
#include <QSqlQuery>
#include <cmath>
#include <iomanip>
#include <random>

namespace {

class RpEntryMgrInfoTest : public RpEntryFixture
{
protected:
    std::unique_ptr<TRpEntryMgrInfo> Open(int zbId) { return OpenOn(FGrid, zbId); }
    // The text typed into a cell, as the operator's edit leaves it.
    void Type(int row, int col, const QString &text) { FGrid.SetEntry(row, col, text); }

    TF1Book FGrid;
};

TEST_P(RpEntryMgrInfoTest, OpeningShowsTheTemplateAndTheFiguresAtFiveDecimals)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    auto info = Open(5);
    // A stored zero and a NULL both show as an empty cell, so the grid does not tell them apart.
    StoreRow(1, {1.234567, 0, QVariant()});
    StoreRow(7, {5, 5, 5}); // beyond the data area
    info->ReloadData();
    EXPECT_EQ(FGrid.Text(1, 1), "收入情况表");
    EXPECT_EQ(FGrid.MaxRow(), 5);
    EXPECT_EQ(FGrid.MaxCol(), 4);
    EXPECT_EQ(FGrid.Text(3, 2), "1.23457");
    EXPECT_EQ(FGrid.Text(3, 3), "");
    EXPECT_EQ(FGrid.Text(3, 4), "");
    EXPECT_EQ(FGrid.Text(4, 2), "—"); // the read-only placeholder
    // Stored row 7 has no place among the 3 data rows; it is counted instead of vanishing
    // unnoticed.
    EXPECT_EQ(info->HiddenStoredRows, 1);
    EXPECT_FALSE(info->Modified);
}

TEST(RpEntryFigureText, AtMostFiveDecimalsAndZeroEmpty)
{
    // Zero is decided after rounding, so 0.000001 is empty as well, and so is -0.0. Neither 100000
    // nor 1e-5 may turn into exponent form.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{0, ""},    {-0.0, ""},     {1.234567, "1.23457"}, {2.5, "2.5"},
                 {-3, "-3"}, {0.000001, ""}, {100000, "100000"},    {1e-5, "0.00001"}};
    for (const auto &c : cases)
        EXPECT_EQ(TRpEntryMgrInfo::FigureText(c.value), QString::fromUtf8(c.text)) << c.value;
}

// The number a figure shows is worked out without its text where that is
// safe; it must still be the text read back, to the bit.
TEST(RpEntryFigureText, TheNumberIsTheTextReadBack)
{
    const auto readBack = [](double value) {
        const QString text = TRpEntryMgrInfo::FigureText(value);
        return text.isEmpty() ? 0.0 : text.toDouble();
    };
    // Hand-picked edges: values on and just beside half of the fifth decimal, sizes around ten
    // million, and numbers so small or large that scaling by 1e5 tells little about the text.
    std::vector<double> values = {0.000005,   -0.000005,     1.234565,       2.718285,      0.125,
                                  -1e-300,    9999999.99999, 9999999.999995, 10000000.0004, 123456789.123455,
                                  1e15 + 0.3, -4.9999e-6,    5.0001e-6,      0.1 + 0.2,     1e300};
    // The fixed seed gives the same generator sequence on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Every magnitude up to 1e9, and values sitting on a half of the last decimal.
        const double scale = std::pow(10.0, std::uniform_real_distribution<double>(-7, 9)(random));
        const double value = std::uniform_real_distribution<double>(-1, 1)(random) * scale;
        values.push_back(value);
        // Moves the value to a half: 0.123456 becomes 12345.6, rounds to 12346 and ends as
        // 0.123465. Most such halves have no exact binary form, so the last bits decide the
        // direction, and arithmetic and text could part ways here.
        values.push_back((std::round(value * 1e5) + 0.5) / 1e5);
    }
    for (const double value : values) {
        // Seventeen digits are enough to identify the exact double that failed.
        ASSERT_EQ(TRpEntryMgrInfo::FigureNumber(value), readBack(value)) << std::setprecision(17) << value;
    }
}

TEST_P(RpEntryMgrInfoTest, SavingWritesOnlyChangedFiguresAtFullPrecision)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    auto info = Open(5);
    // 1.234567 shows as 1.23457. If the save took untouched cells from the grid, the shown text
    // would replace the stored figure and lose its last digit.
    StoreRow(1, {1.234567, 2, 3});
    info->ReloadData();
    // Saving three times without a reload checks that each save compares with the state the last
    // one left; 10, 11 and 12 must each count as a change.
    for (int save = 0; save < 3; ++save) {
        Type(3, 3, QString::number(10 + save));
        info->Modified = true;
        ASSERT_TRUE(info->SaveData());
        EXPECT_FALSE(info->Modified);
    }
    EXPECT_EQ(Stored(1, 1).toDouble(), 1.234567);
    EXPECT_EQ(Stored(1, 2).toDouble(), 12);
    info->ReloadData();
    EXPECT_EQ(FGrid.Text(3, 2), "1.23457");
    EXPECT_EQ(FGrid.Text(3, 3), "12");
}

TEST_P(RpEntryMgrInfoTest, RowsAreInsertedOnlyWithFigures)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    auto info = Open(5);
    StoreRow(2, {4, 4, 4});
    info->ReloadData();
    Type(5, 2, QStringLiteral("0")); // a new row of zeros: not created
    Type(4, 3, QString());           // a stored row emptied: kept, its figure 0
    Type(4, 4, QStringLiteral("6.5"));
    info->WriteChanges();
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM " + Table), 1);
    EXPECT_EQ(Stored(2, 2).toDouble(), 0);
    EXPECT_EQ(Stored(2, 3).toDouble(), 6.5);
    // One figure is enough to create data row 3. Its first cell still holds the typed 0, which is
    // not written into the new row, so C1 stays NULL.
    Type(5, 3, QStringLiteral("-2"));
    info->WriteChanges();
    EXPECT_EQ(Stored(3, 2).toDouble(), -2);
    EXPECT_TRUE(Stored(3, 1).isNull());
}

TEST_P(RpEntryMgrInfoTest, TextInAFigureCellStopsTheSaveBeforeAnyWrite)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    auto info = Open(5);
    // A good figure in an earlier row: it must not reach the table either, so all cells have to be
    // checked before the first statement.
    Type(3, 2, QStringLiteral("7"));
    Type(5, 3, QStringLiteral("abc"));
    try {
        info->WriteChanges();
        FAIL() << "saved";
    } catch (const ERpEntrySaveError &error) {
        // The message counts within the data area: grid cell 5:3 is row 3, column 2.
        EXPECT_STREQ(error.what(), "3行,2列 abc 数据错误");
    }
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM " + Table), 0);
    // The placeholder saves as 0; any other text in the read-only cell is wrong.
    Type(5, 3, QString());
    EXPECT_EQ(info->GetSaveValue(4, 2), 0);
    Type(4, 2, QStringLiteral("x"));
    EXPECT_THROW(info->GetSaveValue(4, 2), ERpEntrySaveError);
}

TEST_P(RpEntryMgrInfoTest, AFailedStatementRollsTheWholeSaveBack)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    auto info = Open(5);
    StoreRow(1, {1, 1, 1});
    StoreRow(2, {2, 2, 2});
    info->ReloadData();
    // The two changes fall into different stored rows. The one for data row 1 can be written, the
    // one for data row 2 needs C3, so the failure comes with a good change beside it.
    Type(3, 2, QStringLiteral("100"));
    Type(4, 4, QStringLiteral("200"));
    info->Modified = true;
    // The column the second row's figure goes to is gone.
    ASSERT_TRUE(Conn().ExecSQL(Conn().Dialect().DropColumn(Table, "C3")));
    // Drops statements prepared while the column still existed, so that the save prepares its own
    // against the changed table.
    Conn().ForgetPrepared();
    QString shown;
    // The handler has to be in place before SaveData, because the message box is modal and waits
    // until it is closed.
    OnNextModal([&shown](QWidget *box) {
        shown = static_cast<QMessageBox *>(box)->text();
        static_cast<QMessageBox *>(box)->accept();
    });
    EXPECT_FALSE(info->SaveData());
    // Modified stays set, so the typed figures still count as unsaved.
    EXPECT_TRUE(info->Modified);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_NE(shown, "保存完毕");
    // What went wrong, in the driver's own words too.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("数据没有保存"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("c3"), Qt::CaseInsensitive)) << shown.toStdString();
    // The 100 typed for data row 1 must not be left behind.
    EXPECT_EQ(Stored(1, 1).toDouble(), 1);
}

TEST_P(RpEntryMgrInfoTest, FreeFormFiguresLiveInTheirCells)
{
    if (IsSkipped())
        return;
    AddZB(6, false);
    auto info = Open(6);
    // A free-form table keeps one record for each figure, and sRow and sCol are the grid's own
    // coordinates, with no titles subtracted: record 3, 2 appears in cell 3:2.
    ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_SJ_DataSpecial (sClassID, sTBID, sZBID, sDWID, sStartDate, "
                                     "sEndDate, sFlag, sRow, sCol, sData) VALUES (1, 2, 6, 9, ?, ?, 1, ?, ?, ?)",
                                     {Jan, Jan, 3, 2, 0.1234567}));
    ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_SJ_DataSpecial (sClassID, sTBID, sZBID, sDWID, sStartDate, "
                                     "sEndDate, sFlag, sRow, sCol, sData) VALUES (1, 2, 6, 9, ?, ?, 1, ?, ?, ?)",
                                     {Jan, Jan, 5, 4, 8})); // not a figure cell
    info->ReloadData();
    EXPECT_EQ(FGrid.Text(3, 2), "0.12346");
    EXPECT_EQ(FGrid.Text(5, 4), "");
    Type(3, 3, QStringLiteral("9"));
    info->WriteChanges();
    // Cell 3:3 had no record and gets exactly one, although it stands in both the data range and
    // the total range. The untouched 3:2 keeps all its decimals.
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_SJ_DataSpecial WHERE sRow=3 AND sCol=3"), 1);
    EXPECT_EQ(Conn().QueryStr("SELECT sData FROM Rp_SJ_DataSpecial WHERE sRow=3 AND sCol=2").toDouble(), 0.1234567);
}

TEST_P(RpEntryMgrInfoTest, TheEndOfAnEditKeepsOnlyFigures)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    auto info = Open(5);
    // This 8 is what a refused edit falls back to. The loop never writes its results to the grid,
    // so the cell holds 8 in each case.
    Type(3, 2, QStringLiteral("8"));
    const struct
    {
        int row, col;
        const char *typed;
        bool accepted;
        const char *left;
    } cases[] = {
        {3, 2, "１２．５", true, "12.5"}, {3, 2, "0", true, ""},    {3, 2, "-", false, "8"},
        {3, 2, "abc", false, "8"},        {3, 2, "", true, ""},     {4, 2, "5", true, "—"}, // read-only
        {1, 1, "标题", true, "标题"},     {3, 3, " 7 ", true, "7"},
    };
    for (const auto &c : cases) {
        // EndEditText takes the typed text and changes it in place to what the cell should show. A
        // read-only cell accepts the edit but gets its placeholder back, and a title cell keeps
        // any text.
        QString text = QString::fromUtf8(c.typed);
        info->Modified = false;
        EXPECT_EQ(info->EndEditText(c.row, c.col, text), c.accepted) << c.typed;
        EXPECT_EQ(text, QString::fromUtf8(c.left)) << c.typed;
    }
}

// Data rows 1 to 3 hold 1 2 3 / 4 5 6 / 7 8 9; 4:2 is read-only.
TEST_P(RpEntryMgrInfoTest, EqualsNCopiesADataRowOrColumnButNotIntoReadOnlyCells)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    const struct
    {
        // "=N" copies from data row N when input runs along rows, or from data column N when it
        // runs down, starting at the edited cell. "=2" in 5:3 takes 5 and 6 from data row 2 and
        // leaves the 7 to its left alone.
        bool horizontal;
        int row, col;
        const char *typed;
        bool accepted;
        const char *cellText;
        const char *rows; // the data area afterwards, row by row
    } cases[] = {
        {true, 5, 2, "=1", true, "1", "1,2,3|—,5,6|1,2,3"},  {true, 5, 3, "=2", true, "5", "1,2,3|—,5,6|7,5,6"},
        {true, 4, 3, "=3", true, "8", "1,2,3|—,8,9|7,8,9"},  // 4:2 left of the cell: untouched anyway
        {false, 3, 2, "=3", true, "3", "3,2,3|—,5,6|9,8,9"}, // read-only 4:2 keeps its text
        {true, 5, 2, "=4", false, "7", "1,2,3|—,5,6|7,8,9"}, // beyond the data rows: not a number
        {true, 5, 2, "=0", false, "7", "1,2,3|—,5,6|7,8,9"},
    };
    for (const auto &c : cases) {
        // Opening again loads the grid from the empty table, which clears the copies of the case
        // before.
        auto info = Open(5);
        // Fills in r * 3 + k + 1, from 1 to 9, but skips the 4 so that 4:2 keeps its placeholder.
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                if (r != 1 || k != 0)
                    Type(3 + r, 2 + k, QString::number(r * 3 + k + 1));
        info->HorizontalInput = c.horizontal;
        QString text = QString::fromUtf8(c.typed);
        EXPECT_EQ(info->EndEditText(c.row, c.col, text), c.accepted) << c.typed;
        // The edited cell's own value comes back through text, so the test writes it to the grid
        // before reading the rows. For a refused "=4" that is the old 7.
        FGrid.SetEntry(c.row, c.col, text);
        QStringList rows;
        for (int r = 3; r <= 5; ++r)
            rows << QStringList{FGrid.Text(r, 2), FGrid.Text(r, 3), FGrid.Text(r, 4)}.join(u',');
        EXPECT_EQ(text, QString::fromUtf8(c.cellText)) << c.typed;
        EXPECT_EQ(rows.join(u'|'), QString::fromUtf8(c.rows)) << c.horizontal << c.typed;
    }
}

KORP_DB_TEST_ENGINES(RpEntryMgrInfoTest);

} // namespace
