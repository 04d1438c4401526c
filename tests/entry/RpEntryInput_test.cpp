/*
 * Checks two helpers for typing figures: one turns full-width characters into plain ones, the
 * other picks the cell that Enter moves to.
 */
#include "RpEntryInput.h"

#include <gtest/gtest.h>

namespace {

TEST(RpEntryInput, FullWidthFiguresBecomePlain)
{
    // Digits, the sign and both kinds of point are converted, but a full-width letter stays.
    const struct
    {
        const char *typed;
        const char *plain;
    } cases[] = {{"１２．５", "12.5"}, {"－３。０", "-3.0"}, {"", ""}, {"7", "7"}, {"ａ１", "ａ1"}};
    for (const auto &c : cases)
        EXPECT_EQ(PlainFigureText(QString::fromUtf8(c.typed)), QString::fromUtf8(c.plain)) << c.typed;
}

// Enter in a 5 x 4 grid with 2 title rows and 1 title column.
TEST(RpEntryInput, EnterMovesAlongTheRowOrDownTheColumn)
{
    // Past the end of a line the move wraps: 3:4 goes to 4:2 in a standard table, but to 4:1 in
    // free form, which has no titles to skip. The last cell, 5:4, stays put.
    const struct
    {
        bool horizontal;
        bool standard;
        int row, col;
        QPoint next; // x: column, y: row
    } cases[] = {
        {true, true, 3, 2, {3, 3}},   {true, true, 3, 4, {2, 4}},  {true, false, 3, 4, {1, 4}},
        {true, true, 5, 4, {4, 5}},   {false, true, 3, 2, {2, 4}}, {false, true, 5, 2, {3, 3}},
        {false, false, 5, 2, {3, 1}}, {false, true, 5, 4, {4, 5}},
    };
    for (const auto &c : cases) {
        const TRpEntryArea area{2, 1, 5, 4, c.standard};
        EXPECT_EQ(NextEntryCell(area, c.horizontal, c.row, c.col), c.next)
            << c.horizontal << c.standard << c.row << c.col;
    }
}

} // namespace
