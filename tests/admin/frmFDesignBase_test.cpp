/*
 * Drives the design form's commands on its own workbook and reads the outcome back from cell
 * formats, texts and merged areas. A test puts a selection on the workbook, triggers an action or
 * calls a query helper, and compares; the commands take their target from that selection, so it
 * has to be set first. The fixture builds a new form for each test, while the steps inside one
 * test build on each other and cannot be reordered.
 */
#include "ModalWatcher.h"
#include "TF1Book.h"
#include "frmFDesignBaseUnt.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

class FDesignBase : public ::testing::Test
{
protected:
    TF1Book &book() { return form.Book(); }
    // Reads the format of the current selection, so the answer changes with the last SetSelection,
    // not only with the last command.
    int Border(int side) { return book().GetCellFormat().BorderStyle(side); }
    // Starts with an entry that no case expects, so a query that appended to the list would fail
    // every comparison.
    QList<int> Rows(int start, bool wholeSheet = false, bool sort = false)
    {
        QList<int> list{99}; // the query empties the list first
        form.SelectedRows(list, start, wholeSheet, sort);
        return list;
    }

    TfrmFDesignBase form;
};

TEST_F(FDesignBase, BorderCommandsToggleAsTheSelectionReads)
{
    book().SetMaxRow(10);
    book().SetSelection(2, 2, 4, 4);
    form.acLineLeft->trigger();
    EXPECT_EQ(Border(F1BorderLeft), F1LineThin);
    EXPECT_EQ(book().GetCellFormat().BorderColor(F1BorderLeft), 0u);
    form.acLineLeft->trigger();
    EXPECT_EQ(Border(F1BorderLeft), F1LineNone);

    // Three sides of four: the outline is set; all four: it goes.
    for (QAction *side : {form.acLineLeft, form.acLineTop, form.acLineRight})
        side->trigger();
    // The left side was switched off again above, so the three triggers switch their sides on and
    // only the bottom is missing at this point.
    form.acLineRect->trigger();
    for (int side : {F1BorderLeft, F1BorderTop, F1BorderRight, F1BorderBottom})
        EXPECT_EQ(Border(side), F1LineThin) << side;
    form.acLineRect->trigger();
    for (int side : {F1BorderLeft, F1BorderTop, F1BorderRight, F1BorderBottom})
        EXPECT_EQ(Border(side), F1LineNone) << side;

    form.acLineInside->trigger();
    EXPECT_EQ(Border(F1BorderInsideHorizontal), F1LineThin);
    EXPECT_EQ(Border(F1BorderInsideVertical), F1LineThin);
    EXPECT_EQ(Border(F1BorderTop), F1LineNone);
    // This sets the inside lines together with the outline, so the next trigger finds them
    // present, takes them off and has to leave the outline alone.
    form.acLineAll->trigger();
    form.acLineInside->trigger();
    EXPECT_EQ(Border(F1BorderInsideVertical), F1LineNone);
    EXPECT_EQ(Border(F1BorderLeft), F1LineThin);
    form.acLineNone->trigger();
    for (int side : {0, 1, 2, 3, -1, -2})
        EXPECT_EQ(Border(side), F1LineNone) << side;
}

TEST_F(FDesignBase, FormatCommandsSetOnlyTheirAttribute)
{
    book().SetSelection(1, 1, 2, 3);
    form.acHAlignRight->trigger();
    form.acVAlignBottom->trigger();
    form.acBreakLine->trigger();
    const TF1CellFormat format = book().GetCellFormat();
    EXPECT_EQ(format.AlignHorizontal(), F1HAlignRight);
    EXPECT_EQ(format.AlignVertical(), F1VAlignBottom);
    EXPECT_TRUE(format.WordWrap());
    form.acBreakLine->trigger();
    EXPECT_FALSE(book().GetCellFormat().WordWrap());
    // Switching the word wrap off again must not reset the alignment set before it.
    EXPECT_EQ(book().GetCellFormat().AlignHorizontal(), F1HAlignRight);
}

TEST_F(FDesignBase, MergingWholeRowsOrColumnsIsIgnored)
{
    // Rows 1 to F1MaxRows make a whole column. The command leaves it unmerged, while the 2 by 3
    // block below is merged and can be split again.
    book().SetSelection(1, 2, F1MaxRows, 2);
    form.acMergAll->trigger();
    EXPECT_TRUE(book().MergedAreaAt(1, 2).IsSingleCell());
    book().SetSelection(1, 1, 2, 3);
    form.acMergAll->trigger();
    EXPECT_EQ(book().MergedAreaAt(2, 2), (TF1Range{1, 1, 2, 3}));
    form.acMergCancel->trigger();
    EXPECT_TRUE(book().MergedAreaAt(2, 2).IsSingleCell());
}

TEST_F(FDesignBase, SelectedRowsAndColumns)
{
    book().SetMaxRow(8);
    book().SetMaxCol(5);
    const struct
    {
        // A block counts as rows only when it reaches F1MaxCols: columns 1 to 200 give an empty
        // list although the sheet has just 5 columns.
        std::vector<TF1Range> blocks;
        // Rows up to and including this one are left out: rows 3 to 6 with start 4 give 5 and 6.
        int start;
        // wholeSheet lets a selection of the entire sheet count, cut at MaxRow: with 8 rows and
        // start 2 it gives 3 to 8, without the flag nothing. sort orders the rows but keeps
        // duplicates, so row 6, lying in two blocks, is listed twice.
        bool wholeSheet, sort;
        QList<int> rows;
    } cases[] = {
        {{{3, 1, 6, F1MaxCols}}, 4, false, false, {5, 6}},
        {{{3, 1, 6, 200}}, 0, false, false, {}},
        {{{1, 1, F1MaxRows, F1MaxCols}}, 2, false, false, {}},
        {{{1, 1, F1MaxRows, F1MaxCols}}, 2, true, false, {3, 4, 5, 6, 7, 8}},
        {{{5, 1, 6, F1MaxCols}, {2, 1, 3, F1MaxCols}, {6, 1, 6, F1MaxCols}}, 0, false, true, {2, 3, 5, 6, 6}},
        {{{5, 1, 6, F1MaxCols}, {2, 1, 2, F1MaxCols}}, 0, false, false, {5, 6, 2}},
        {{{1, 2, F1MaxRows, 3}}, 0, true, false, {}},
    };
    for (const auto &c : cases) {
        // SetSelection drops the blocks of the previous case; only the further blocks are added to
        // it.
        book().SetSelection(c.blocks.front());
        for (size_t i = 1; i < c.blocks.size(); ++i)
            book().AddSelection(c.blocks[i]);
        EXPECT_EQ(Rows(c.start, c.wholeSheet, c.sort), c.rows) << c.start << " " << c.blocks.size();
    }

    // Whole columns 2 to 4 with start 2 leave 3 and 4, and the result equals the number of columns
    // listed.
    book().SetSelection(1, 2, F1MaxRows, 4);
    QList<int> cols;
    EXPECT_EQ(form.SelectedCols(cols, 2, false, false), 2);
    EXPECT_EQ(cols, (QList<int>{3, 4}));
}

TEST_F(FDesignBase, TheMergeFreeTestLeavesTheSelection)
{
    book().SetSelection(2, 2, 3, 3);
    form.acMergAll->trigger();
    // A selection away from the merged block, so that the check further down can tell whether the
    // row and column queries put it back.
    book().SetSelection(5, 1, 5, 4);
    EXPECT_FALSE(form.RowIsMergeFree(2));
    EXPECT_FALSE(form.RowIsMergeFree(3));
    EXPECT_TRUE(form.RowIsMergeFree(4));
    EXPECT_FALSE(form.ColIsMergeFree(3));
    EXPECT_TRUE(form.ColIsMergeFree(4));
    EXPECT_EQ(book().GetSelection(0), (TF1Range{5, 1, 5, 4}));
    book().AddSelection({7, 1, 7, 1});
    EXPECT_FALSE(form.RowIsMergeFree(4)); // several blocks
}

TEST_F(FDesignBase, DeletingThroughAMergedCellIsRefused)
{
    book().SetText(4, 1, "留下");
    book().SetSelection(2, 2, 3, 3);
    form.acMergAll->trigger();
    // The grid widens a selection over merged cells; a block that cuts one
    // (set directly) is what the grid refuses to delete.
    book().ActiveSheet().View.Selection = {TF1Range{3, 1, 3, F1MaxCols}};
    ModalWatcher watcher;
    form.acDeleteRow->trigger();
    EXPECT_EQ(watcher.MessageTexts(), QStringList{"请先撤消合并的单元格"});
    EXPECT_EQ(book().Text(4, 1), "留下");

    // Row 4 lies below the merged block, so this deletion goes through and takes the text with it.
    book().SetSelection(4, 1, 4, F1MaxCols);
    form.acDeleteRow->trigger();
    EXPECT_EQ(book().Text(4, 1), "");
    form.acInsertRow->trigger();
    book().SetText(4, 1, "新行");
    // Inserting at row 1 pushes the text from row 4 down to row 5.
    book().SetSelection(1, 1, 1, F1MaxCols);
    form.acInsertRow->trigger();
    EXPECT_EQ(book().Text(5, 1), "新行");
}

TEST_F(FDesignBase, CutClearsWhatItCopies)
{
    book().SetText(1, 1, "标题");
    book().SetSelection(1, 1, 1, 1);
    form.acCellCut->trigger();
    EXPECT_EQ(book().Text(1, 1), "");
    book().SetSelection(2, 2, 2, 2);
    form.acCellPatse->trigger();
    EXPECT_EQ(book().Text(2, 2), "标题");
}

} // namespace
