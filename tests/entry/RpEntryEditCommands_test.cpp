/*
 * Drives paste, cut, clear, copy, undo and redo on an in-memory grid and compares the text the
 * grid shows with expected strings. The fixture joins a grid, a memory clipboard and a
 * TRpEntryMgrInfo; the commands work through that info, whose UndoRedo list takes one entry for a
 * whole command. Paste, "=N" and typing cases begin with ReloadData, which brings the stored rows
 * back and empties the undo list, so that cases do not affect each other.
 */
#include "RpEntryEditCommands.h"
#include "RpEntryFixture.h"
#include "RpEntryMgrInfo.h"
#include "TF1Book.h"

namespace {

// Needs no fixture and no database. Rows end at CR LF, LF or CR and cells at a tab. A line end at
// the very end adds no row, but a tab at the end adds an empty cell.
TEST(RpClipboardCells, RowsOfCellsWithQuotedCellsKeptWhole)
{
    const struct
    {
        const char *text;
        const char *rows; // cells joined by ",", rows by "|"
    } cases[] = {
        {"", ""},
        {"a", "a"},
        {"a\tb\r\nc\td\r\n", "a,b|c,d"},
        {"a\nb\rc", "a|b|c"},
        {"a\r\n\r\nb\r\n", "a||b"},
        {"a\t\r\n", "a,"},
        {"a\t", "a,"},
        {"\"x\ty\"\tz", "x\ty,z"},
        {"\"p\r\nq\"\t9\r\n", "p\r\nq,9"},
        {"\"say \"\"hi\"\"\"", "say \"hi\""},
        {"\"open\tc", "\"open,c"},       // no closing quote: an ordinary character
        {"\"a\"b\tc", "\"a\"b,c"},       // the quote does not end the cell
        {"1\t2\t3\r\n4\r\n", "1,2,3|4"}, // ragged rows stay ragged
    };
    for (const auto &c : cases) {
        QStringList rows;
        for (const QStringList &cells : RpClipboardCells(QString::fromUtf8(c.text)))
            rows << cells.join(u',');
        EXPECT_EQ(rows.join(u'|'), QString::fromUtf8(c.rows)) << c.text;
    }
}

// Data rows 1 to 3 hold 1 2 3 / — 5 6 / 7 8 9 (4:2 read-only) in grid rows
// 3 to 5, columns 2 to 4.
class RpEntryEditCommandsTest : public RpEntryFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp comes first; a skip raised there does not stop this override, so
        // IsSkipped has to be asked before the tables are touched.
        RpEntryFixture::SetUp();
        if (IsSkipped())
            return;
        AddZB(5, true);
        FGrid.SetClipboard(&FClipboard);
        FInfo = std::make_unique<TRpEntryMgrInfo>(Rp(), &FGrid);
        FInfo->ReadOnlyText = QStringLiteral("—");
        FInfo->OpenReport(1, 2, 5, 9, Jan, Jan); // makes the data table
        // Stored after OpenReport, since the table must exist by then, and read by ReloadData
        // below. 1.234567 has more decimals than the grid shows, which lets the save tests tell a
        // stored figure from a displayed one.
        StoreRow(1, {1.234567, 2, 3});
        StoreRow(2, {0, 5, 6});
        StoreRow(3, {7, 8, 9});
        FInfo->ReloadData();
        FCommands = std::make_unique<TRpEntryEditCommands>(*FInfo);
    }
    QString DataArea() const
    {
        QStringList rows;
        for (int row = 3; row <= 5; ++row)
            rows << QStringList{FGrid.Text(row, 2), FGrid.Text(row, 3), FGrid.Text(row, 4)}.join(u',');
        return rows.join(u'|');
    }
    void Select(const TF1Range &range)
    {
        FGrid.SetActiveCell(range.Row1, range.Col1);
        FGrid.SetSelection(range);
    }

    // The 0 stored in the read-only cell 4:2 is shown as the dash, and 1.234567 as 1.23457.
    static constexpr const char *Loaded = "1.23457,2,3|—,5,6|7,8,9";
    TF1Book FGrid;
    TF1MemoryClipboard FClipboard;
    std::unique_ptr<TRpEntryMgrInfo> FInfo;
    std::unique_ptr<TRpEntryEditCommands> FCommands;
};

// A paste starts at the first data cell of the selection and goes on past the selection as far as
// the clipboard text reaches, but not past row 5 or column 4. In the second case three rows of
// four cells start at 4:3, and just a, b, e and f fit into 4:3 to 5:4.
TEST_P(RpEntryEditCommandsTest, PasteIsClippedToTheDataAreaAndSparesReadOnlyCells)
{
    if (IsSkipped())
        return;
    const struct
    {
        TF1Range selection;
        const char *clipboard;
        const char *area;  // the data area afterwards
        // It spans read-only and missing cells too. In the last case the first line has one cell
        // and the second two, so 3:3 to 4:4 is recorded while 3:4 keeps its 3.
        TF1Range recorded; // the rectangle undo restores
    } cases[] = {
        {{3, 2, 3, 2}, "x\ty\tz\r\n1\t2\t3\r\n4\t5\t6\r\n", "x,y,z|—,2,3|4,5,6", {3, 2, 5, 4}},
        {{4, 3, 4, 3}, "a\tb\tc\td\r\ne\tf\tg\th\r\ni\tj\tk\tl\r\n", "1.23457,2,3|—,a,b|7,e,f", {4, 3, 5, 4}},
        {{2, 1, 3, 2}, "9\r\n", "9,2,3|—,5,6|7,8,9", {3, 2, 3, 2}}, // the titles left out
        {{5, 2, 5, 2}, "\"p\r\nq\"\t0\r\n", "1.23457,2,3|—,5,6|p\r\nq,0,9", {5, 2, 5, 3}},
        {{3, 3, 3, 3}, "1\r\n2\t3\r\n", "1.23457,1,3|—,2,3|7,8,9", {3, 3, 4, 4}},
    };
    for (const auto &c : cases) {
        FInfo->ReloadData();
        Select(c.selection);
        FClipboard.Set(QString::fromUtf8(c.clipboard), {});
        FCommands->Paste();
        EXPECT_EQ(DataArea(), QString::fromUtf8(c.area)) << c.clipboard;
        EXPECT_TRUE(FInfo->Modified);
        ASSERT_EQ(FInfo->UndoRedo.UndoList().size(), 1u) << c.clipboard;
        EXPECT_EQ(FInfo->UndoRedo.UndoList().back().Name, "粘贴");
        EXPECT_EQ(FInfo->UndoRedo.UndoList().back().Range(), c.recorded) << c.clipboard;
        EXPECT_EQ(FGrid.GetSelection(0), c.recorded) << c.clipboard;
        EXPECT_TRUE(FCommands->Undo());
        EXPECT_EQ(DataArea(), Loaded) << c.clipboard;
    }
}

TEST_P(RpEntryEditCommandsTest, NothingToPasteOrNoDataCellSelectedChangesNothing)
{
    if (IsSkipped())
        return;
    Select({3, 2, 3, 2});
    FClipboard.Set({}, {});
    FCommands->Paste();
    FClipboard.Set(QStringLiteral("5\r\n"), {});
    for (const TF1Range &titles : {TF1Range{1, 1, 2, 4}, TF1Range{1, 1, 5, 1}}) {
        Select(titles);
        FCommands->Paste();
        FCommands->Cut();
        FCommands->Clear();
    }
    EXPECT_EQ(DataArea(), Loaded);
    EXPECT_FALSE(FInfo->Modified);
    EXPECT_FALSE(FInfo->UndoRedo.CanUndo());
}

TEST_P(RpEntryEditCommandsTest, CutAndClearSpareReadOnlyCellsAndUndoBringsAllBack)
{
    if (IsSkipped())
        return;
    Select({1, 1, 4, 3}); // titles included: only data cells are cut
    FCommands->Cut();
    // The copied text is what the cells show, so 1.234567 leaves as 1.23457, and the read-only
    // cell's dash goes along although the cut leaves that cell as it is.
    EXPECT_EQ(FClipboard.Text(), "1.23457\t2\r\n—\t5\r\n");
    EXPECT_EQ(FGrid.GetSelection(0), (TF1Range{3, 2, 4, 3}));
    EXPECT_EQ(DataArea(), ",,3|—,,6|7,8,9");
    EXPECT_EQ(FGrid.Text(1, 1), "收入情况表");
    EXPECT_TRUE(FInfo->Modified);

    Select({5, 3, 5, 4});
    FCommands->Clear();
    EXPECT_EQ(DataArea(), ",,3|—,,6|7,,");
    // The clear is a step of its own, recorded under the same name as the cut; the first Undo
    // takes back the clear and leaves the cut in place.
    EXPECT_EQ(FInfo->UndoRedo.UndoList().back().Name, "剪切");

    FCommands->Undo();
    EXPECT_EQ(DataArea(), ",,3|—,,6|7,8,9");
    FCommands->Undo();
    EXPECT_EQ(DataArea(), Loaded);
    EXPECT_FALSE(FCommands->Undo());
    FCommands->Redo();
    EXPECT_EQ(DataArea(), ",,3|—,,6|7,8,9");

    Select({3, 2, 3, 3});
    FClipboard.Set({}, {});
    FCommands->Copy();
    EXPECT_EQ(FClipboard.Text(), "\t\r\n");
}

TEST_P(RpEntryEditCommandsTest, EqualsNCopiesAreUndoneAsOneStep)
{
    if (IsSkipped())
        return;
    // "=1" typed in data row 3 brings data row 1 there when HorizontalInput is set. Without it,
    // "=3" typed in data column 2 takes the figures of column 3, so 2, 5, 8 become 3, 6, 9.
    const struct
    {
        bool horizontal;
        int row, col;
        const char *name;
        const char *copied;
    } cases[] = {{true, 5, 2, "列复制", "1.23457,2,3|—,5,6|1.23457,2,3"},
                 {false, 3, 3, "行复制", "1.23457,3,3|—,6,6|7,9,9"}};
    for (const auto &c : cases) {
        FInfo->ReloadData();
        FInfo->HorizontalInput = c.horizontal;
        QString text = c.horizontal ? QStringLiteral("=1") : QStringLiteral("=3");
        ASSERT_TRUE(FInfo->EndEditText(c.row, c.col, text));
        // EndEditText has to replace the text as well as fill the other cells: if it still read
        // "=1", this call would put that over the copied figure.
        FGrid.SetEntry(c.row, c.col, text); // as the grid stores the edit
        EXPECT_EQ(DataArea(), QString::fromUtf8(c.copied));
        EXPECT_EQ(FInfo->UndoRedo.UndoList().back().Name, QString::fromUtf8(c.name));
        FCommands->Undo();
        EXPECT_EQ(DataArea(), Loaded);
        FCommands->Redo();
        EXPECT_EQ(DataArea(), QString::fromUtf8(c.copied));
    }
}

TEST_P(RpEntryEditCommandsTest, KeysTakenByFigureCellsOnly)
{
    if (IsSkipped())
        return;
    // The answer depends on the active cell as well as the key, so 5 is taken at 3:2 and refused
    // at 4:2. Keys are judged without their neighbours: a minus passes here, while the text 1-2 is
    // turned down later by EndEditText.
    const struct
    {
        int row, col;
        const char16_t key;
        bool accepted;
    } cases[] = {
        {3, 2, u'5', true},  {3, 2, u'-', true},  {3, 2, u'.', true},   {3, 2, u'=', true},  {3, 2, u'\b', true},
        {3, 2, u'\r', true}, {3, 2, u'\t', true}, {3, 2, u'５', true},  {3, 2, u'．', true}, {3, 2, u'。', true},
        {3, 2, u'a', false}, {3, 2, u' ', false}, {3, 2, u'＋', false}, {4, 2, u'5', false}, // read-only
        {1, 1, u'a', false}, {1, 1, u'5', false}, // a title cell takes no input
    };
    for (const auto &c : cases) {
        FGrid.SetActiveCell(c.row, c.col);
        EXPECT_EQ(FCommands->AcceptsKey(QChar(c.key)), c.accepted) << c.row << c.col << int(c.key);
    }
}

// Only an accepted figure is recorded; undoing it brings the figure as read
// back, which the save then leaves alone.
TEST_P(RpEntryEditCommandsTest, TypingIsRecordedWhenAccepted)
{
    if (IsSkipped())
        return;
    const struct
    {
        int row, col;
        const char *typed;
        bool recorded;
    } cases[] = {{3, 2, "７", true}, {3, 2, "1-2", false}, {4, 2, "5", false}, {1, 1, "x", false}};
    for (const auto &c : cases) {
        FInfo->ReloadData();
        QString text = QString::fromUtf8(c.typed);
        FInfo->EndEditText(c.row, c.col, text);
        FGrid.SetEntry(c.row, c.col, text);
        EXPECT_EQ(FInfo->UndoRedo.CanUndo(), c.recorded) << c.typed;
        if (c.recorded) {
            EXPECT_EQ(FInfo->UndoRedo.UndoList().back().Name, "录入");
        }
    }
    FInfo->ReloadData();
    QString text = QStringLiteral("７");
    FInfo->EndEditText(3, 2, text);
    FGrid.SetEntry(3, 2, text);
    EXPECT_EQ(FGrid.Text(3, 2), "7");
    FCommands->Undo();
    EXPECT_EQ(FGrid.Text(3, 2), "1.23457");
    ASSERT_TRUE(FInfo->SaveData());
    // The grid shows 1.23457 after the undo; had the save written that text, the further decimals
    // would be lost.
    EXPECT_EQ(Stored(1, 1).toDouble(), 1.234567);
}

TEST_P(RpEntryEditCommandsTest, FreeFormPasteWritesTheFigureCellsOnly)
{
    if (IsSkipped())
        return;
    AddZB(7, false);
    TF1Book grid;
    grid.SetClipboard(&FClipboard);
    TRpEntryMgrInfo info(Rp(), &grid);
    info.OpenReport(1, 2, 7, 9, Jan, Jan);
    TRpEntryEditCommands commands(info);
    grid.SetActiveCell(3, 1);
    // The block starts on a title cell and is laid out from there, so 1 falls on the title and is
    // dropped while 2 lands in 3:2. In sub-table 5 the titles are left out first and the first
    // value goes to a data cell.
    FClipboard.Set(QStringLiteral("1\t2\t3\t4\r\n5\t6\r\n"), {});
    commands.Paste();
    EXPECT_EQ(grid.Text(3, 1), "工资"); // a title
    EXPECT_EQ(grid.Text(3, 2), "2");
    EXPECT_EQ(grid.Text(3, 3), "3");
    EXPECT_EQ(grid.Text(3, 4), "");
    EXPECT_EQ(grid.Text(4, 2), "—"); // read-only
    EXPECT_EQ(grid.GetSelection(0), (TF1Range{3, 1, 4, 4}));
    commands.Undo();
    EXPECT_EQ(grid.Text(3, 2), "");
}

// A figure read at more than five decimals and not changed keeps them; the
// save writes what undo and redo left.
TEST_P(RpEntryEditCommandsTest, SaveWritesWhatUndoAndRedoLeft)
{
    if (IsSkipped())
        return;
    Select({3, 2, 3, 2});
    FClipboard.Set(QStringLiteral("9\t8\r\n"), {});
    FCommands->Paste();
    FCommands->Undo();
    Select({5, 4, 5, 4});
    FClipboard.Set(QStringLiteral("4.5\r\n"), {});
    FCommands->Paste();
    FCommands->Undo();
    // The first paste stays undone and the second is put back, so the save has one figure to
    // change: 4.5 in data row 3, column 3.
    FCommands->Redo();
    ASSERT_TRUE(FInfo->SaveData());
    EXPECT_EQ(Stored(1, 1).toDouble(), 1.234567);
    EXPECT_EQ(Stored(1, 2).toDouble(), 2);
    EXPECT_EQ(Stored(3, 3).toDouble(), 4.5);

    FInfo->ReloadData();
    EXPECT_FALSE(FInfo->UndoRedo.CanUndo());
    EXPECT_EQ(FGrid.Text(5, 4), "4.5");
}

// A TEST_P runs once its suite has been given parameters; the plain TEST at the top does not
// depend on this.
KORP_DB_TEST_ENGINES(RpEntryEditCommandsTest);

} // namespace
