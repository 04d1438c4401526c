/*
 * Checks the ini file helpers and the reading of picked grid rows, all part of TveOtherFun. The
 * ini tests work in a temporary folder that is removed with its QTemporaryDir, and they cover
 * missing values, a round trip and a write that cannot succeed. The grid test builds a model and a
 * view for each case, selects blocks in it and compares the row numbers returned.
 */
#include "veFunction.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TveOtherFun, IniValuesRoundTripWithDefaults)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("KoZncfg.ini"));
    const QString section = QStringLiteral("KoRp");
    TveOtherFun &other = FunctionFacade.Other;
    // Nothing has been written yet, so each read has to return the default passed in.
    EXPECT_TRUE(other.ReadIniBool(file, section, QStringLiteral("b"), true));
    EXPECT_EQ(other.ReadIniInt(file, section, QStringLiteral("i"), 7), 7);
    const QDateTime fallback(QDate(2001, 2, 3), QTime(0, 0));
    EXPECT_EQ(other.ReadIniDateTime(file, section, QStringLiteral("d"), fallback), fallback);

    other.WriteIniBool(file, section, QStringLiteral("b"), false);
    const QDateTime stamp(QDate(2024, 11, 5), QTime(8, 30, 15));
    other.WriteIniDateTime(file, section, QStringLiteral("d"), stamp);
    // A time of midnight is left out of the file, which is why the raw text is checked below for
    // the date alone.
    other.WriteIniDateTime(file, section, QStringLiteral("day"), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    // The default is the opposite of the stored value, so a false result can only come from the
    // file.
    EXPECT_FALSE(other.ReadIniBool(file, section, QStringLiteral("b"), true));
    EXPECT_EQ(other.ReadIniDateTime(file, section, QStringLiteral("d"), fallback), stamp);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("day=2024-01-02")) << text.toStdString();
}

TEST(TveOtherFun, FailedWritesAreIgnored)
{
    QTemporaryDir dir;
    // A folder where the file should be: the write cannot succeed.
    const QString file = dir.filePath(QStringLiteral("blocked.ini"));
    ASSERT_TRUE(QDir().mkdir(file));
    EXPECT_NO_THROW(FunctionFacade.Other.WriteIniBool(file, QStringLiteral("s"), QStringLiteral("k"), true));
    EXPECT_NO_THROW(FunctionFacade.Other.WriteIniDateTime(file, QStringLiteral("s"), QStringLiteral("k"),
                                                          QDateTime::currentDateTime()));
}

// The rows a user picked in a grid of six rows and three columns.
TEST(TveOtherFun, SelectedRowsAreWholeRowsOfTheFirstBlockOrTheCurrentRow)
{
    struct Block
    {
        // Model positions counted from 0, with bottom and right included.
        int top, left, bottom, right;
    };
    const struct
    {
        const char *what;
        std::vector<Block> blocks;
        int currentRow; // 0-based; -1 none
        bool useActiveRow;
        // Expected row numbers counted from 1, highest first: model rows 2 to 4 come back as 5, 4,
        // 3.
        QStringList rows;
    } cases[] = {
        {"rows 3 to 5", {{2, 0, 4, 2}}, 0, true, {"5", "4", "3"}},
        {"first block only", {{1, 0, 1, 2}, {4, 0, 5, 2}}, 0, false, {"2"}},
        {"cells are no rows", {{1, 0, 1, 1}}, 3, false, {}},
        {"cells, with the current row", {{1, 0, 1, 1}}, 3, true, {"4"}},
        {"nothing picked, no current row", {}, -1, true, {}},
    };
    for (const auto &c : cases) {
        QStandardItemModel model(6, 3);
        QTableView grid;
        grid.setModel(&model);
        if (c.currentRow >= 0)
            grid.setCurrentIndex(model.index(c.currentRow, 0));
        // Setting the current index also selects that cell. Clearing the selection removes this
        // but keeps the current index, so only the blocks below count as picked.
        grid.selectionModel()->clearSelection();
        // A block is a whole row only if it spans columns 0 to 2. The block over columns 0 and 1
        // therefore yields no row, or row 4 when the current row, index 3, may stand in.
        for (const Block &b : c.blocks)
            grid.selectionModel()->select(QItemSelection(model.index(b.top, b.left), model.index(b.bottom, b.right)),
                                          QItemSelectionModel::Select);
        // The old entry must be gone even when nothing is found.
        QStringList rows{"stale"};
        TveOtherFun::GetSelectedRows(grid, rows, c.useActiveRow);
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

} // namespace
