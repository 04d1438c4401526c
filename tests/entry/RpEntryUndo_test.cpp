#include "RpEntryUndo.h"
#include "TF1Book.h"

#include <gtest/gtest.h>

namespace {

// Cells A1 and B1 typed, undone and redone; each step is a letter:
// "a5" types 5 into A1 (recorded first, as the editor does), "u" undoes,
// "r" redoes.
TEST(TveUndoRedo, TypingUndoAndRedoSequences)
{
    const struct
    {
        const char *steps;
        const char *cells; // A1|B1 afterwards
        int position;
        int redo;
    } cases[] =
        {
            {"a5 u", "|", -1, 1},         {"a5 u r", "5|", 0, 0},    {"a5 u r u", "|", -1, 1},
            {"a5 a7 u", "5|", 0, 1},      {"a5 b6 u u", "|", -1, 2}, {"a5 b6 u u r", "5|", 0, 1},
            {"a5 b6 u a9", "9|", 1, 0},                        // the new typing drops the undone B1 and the redo list
            {"a5 b6 u a9 r", "9|", 1, 0}, {"u r", "|", -1, 0}, // nothing to undo or redo
            {"a5 r", "5|", 0, 0},
        };
    for (const auto &c : cases) {
        TF1Book grid;
        TveUndoRedo undo;
        undo.SetGrid(&grid);
        for (const QString &step : QString::fromUtf8(c.steps).split(u' ')) {
            if (step == u"u")
                undo.Undo();
            else if (step == u"r")
                undo.Redo();
            else {
                const int col = step[0] == u'a' ? 1 : 2;
                undo.Snapshot(TF1Range::Cell(1, col), QStringLiteral("录入"));
                grid.SetEntry(1, col, step.mid(1));
            }
        }
        EXPECT_EQ(grid.Text(1, 1) + u'|' + grid.Text(1, 2), QString::fromUtf8(c.cells)) << c.steps;
        EXPECT_EQ(undo.Position(), c.position) << c.steps;
        EXPECT_EQ(int(undo.RedoList().size()), c.redo) << c.steps;
    }
}

TEST(TveUndoRedo, ARectangleComesBackWholeAndSelected)
{
    TF1Book grid;
    TveUndoRedo undo;
    undo.SetGrid(&grid);
    // Texts holding TABs and line breaks stay one cell each.
    grid.SetText(2, 2, QStringLiteral("a\tb"));
    grid.SetText(3, 3, QStringLiteral("c\r\nd"));
    grid.SetEntry(2, 3, QStringLiteral("1.5"));
    const TMemLink &entry = undo.Snapshot({2, 2, 3, 3}, QStringLiteral("剪切"));
    EXPECT_EQ(entry.Range(), (TF1Range{2, 2, 3, 3}));
    grid.ClearRange(2, 2, 3, 3, F1ClearValues);
    grid.SetActiveCell(1, 1);

    undo.Undo();
    EXPECT_EQ(grid.Text(2, 2), "a\tb");
    EXPECT_EQ(grid.Text(2, 3), "1.5");
    EXPECT_EQ(grid.Text(3, 2), "");
    EXPECT_EQ(grid.Text(3, 3), "c\r\nd");
    EXPECT_EQ(grid.GetSelection(0), (TF1Range{2, 2, 3, 3}));
    ASSERT_EQ(undo.RedoList().size(), 1u);
    EXPECT_EQ(undo.RedoList().front().Name, "剪切");

    undo.Redo();
    for (int row = 2; row <= 3; ++row)
        for (int col = 2; col <= 3; ++col)
            EXPECT_EQ(grid.Text(row, col), "") << row << col;
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());

    undo.Clear();
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_EQ(undo.Position(), -1);
}

} // namespace
