/*
 * Checks a cache that loads report figures and notes in blocks and answers later reads from
 * memory. The cases write rows to the database, read them through one cache object, then change
 * the rows to tell a held value from a fresh one. They also cover eviction beyond Limit, the
 * memory given back on unloading, and the zero answer for cells that have no figure. Order
 * matters: a row changed after its block was loaded stays unseen while that block is held.
 */
#include "FormulaDbFixture.h"
#include "RpCheckCalcMemory_Lib.h"
#include "RpKey_Lib.h"

namespace {

class DataCache : public FormulaDbTest
{
protected:
    double Read(TveClassData &cache, qint32 zbId, qint32 dwId, qint32 row, qint32 col, bool isNote = false,
                bool *foundOut = nullptr, qint32 classId = 1, qint32 tbId = 1)
    {
        // Both flags start true, the opposite of what a plain miss has to report, so a ReadValue
        // that left them untouched would fail the checks.
        bool error = true, found = true;
        const double value =
            cache.ReadValue(classId, tbId, zbId, dwId, row, col, Month(1), Month(1), isNote, error, found);
        EXPECT_FALSE(error);
        if (foundOut)
            *foundOut = found;
        return value;
    }
};

TEST_P(DataCache, ReadsCellsAndNotesOnce)
{
    PutRow(1, 7, 1, 2, {1.5, 2, 3, 4});
    ASSERT_TRUE(
        Conn().ExecSQL(QStringLiteral("INSERT INTO Rp_SJ_NoteFloat (sClassID,sTBID,sZBID,sDWID,sStartDate,sEndDate,"
                                      "sIndex,sFlag,sData) VALUES (1,1,1,7,'2024-01-01','2024-01-01',3,1,9)")));
    TveClassData cache(Conn(), Rp(), 1);
    EXPECT_EQ(Read(cache, 1, 7, 2, 1), 1.5);
    EXPECT_EQ(Read(cache, 1, 7, 0, 3, true), 9);
    PutRow(1, 7, 1, 2, {8, 8, 8, 8});
    EXPECT_EQ(Read(cache, 1, 7, 2, 1), 1.5); // held, not read again
}

TEST_P(DataCache, AnswersZeroOutsideWithoutError)
{
    PutRow(2, 7, 1, 1, {1, 2, 3});
    ASSERT_TRUE(
        Conn().ExecSQL(QStringLiteral("INSERT INTO Rp_SJ_NoteFloat (sClassID,sTBID,sZBID,sDWID,sStartDate,sEndDate,"
                                      "sIndex,sFlag,sData) VALUES (1,1,2,7,'2024-01-01','2024-01-01',3,1,9)")));
    TveClassData cache(Conn(), Rp(), 1);
    struct Case
    {
        qint32 zbId, row, col;
        bool isNote;
    };
    // Row 0, column 4 and row 4 miss the one stored row of three figures. The note cases expect
    // nothing either, although note 3 of sub-table 2 is in the database with 9.
    const Case cases[] = {{2, 0, 1, false}, {2, 1, 4, false}, {2, 4, 1, false}, {2, 0, 3, true}, {1, 0, 11, true}};
    for (const Case &c : cases) {
        bool found = true;
        EXPECT_EQ(Read(cache, c.zbId, 7, c.row, c.col, c.isNote, &found), 0);
        EXPECT_FALSE(found);
    }
    EXPECT_EQ(Read(cache, 9, 7, 1, 1), 0);
    EXPECT_EQ(Read(cache, 1, 7, 1, 1, false, nullptr, 1, 9), 0);
    EXPECT_EQ(Read(cache, 1, 7, 1, 1, false, nullptr, 9, 1), 0);
}

TEST_P(DataCache, EvictsTheLeastRecentlyUsedBlock)
{
    for (qint32 unit : {1, 2, 3})
        PutRow(1, unit, 1, 1, {double(unit), 0, 0, 0});
    TveClassData cache(Conn(), Rp(), 1);
    // With room for two blocks, reading units 1, 2 and 3 in turn pushes out unit 1, the one used
    // longest ago.
    cache.Limit = 2;
    EXPECT_EQ(Read(cache, 1, 1, 1, 1), 1);
    cache.StoreValue(1, 1, 1, 1, 1, 2, Month(1), Month(1), false, 42);
    EXPECT_EQ(Read(cache, 1, 1, 1, 2), 42);
    EXPECT_EQ(Read(cache, 1, 2, 1, 1), 2);
    EXPECT_EQ(Read(cache, 1, 3, 1, 1), 3); // unit 1 falls off
    PutRow(1, 1, 1, 1, {10, 0, 0, 0});
    EXPECT_EQ(Read(cache, 1, 1, 1, 1), 10);
    EXPECT_EQ(Read(cache, 1, 1, 1, 2), 0);                             // the stored value went with the block
    cache.StoreValue(1, 1, 1, 5, 1, 1, Month(1), Month(1), false, 42); // no block: nothing
    EXPECT_EQ(Read(cache, 1, 5, 1, 1), 0);
}

TEST_P(DataCache, UnloadedBlocksGiveTheirMemoryBack)
{
    TveClassData cache(Conn(), Rp(), 1);
    cache.Limit = 2;
    EXPECT_EQ(Read(cache, 1, 1, 1, 1), 0);
    // A unit without figures still takes up a block, so one empty block serves as the measure:
    // after units 2 to 20 two blocks remain, not twenty.
    const size_t oneBlock = cache.BlockBytes();
    ASSERT_GT(oneBlock, 0u);
    for (qint32 unit = 2; unit <= 20; ++unit)
        EXPECT_EQ(Read(cache, 1, unit, 1, 1), 0);
    EXPECT_EQ(cache.BlockBytes(), 2 * oneBlock);
    cache.UnloadAll();
    EXPECT_EQ(cache.BlockBytes(), 0u);
}

TEST_P(DataCache, PreparesAMissingDataTableOnce)
{
    TveClassData cache(Conn(), Rp(), 1);
    cache.PrepareTables = true;
    EXPECT_EQ(Read(cache, 2, 1, 1, 1), 0);
    EXPECT_TRUE(Rp().TableExists(GetZBDataTableName(1, 1, 2)));
    // The new row goes to unit 2 because unit 1 already has a held block, which would hide it.
    PutRow(2, 2, 1, 3, {5, 6, 7});
    EXPECT_EQ(Read(cache, 2, 2, 3, 2), 6);
}

TEST_P(DataCache, ReadsFreeFormCellsFromTheSharedTable)
{
    ASSERT_TRUE(
        Conn().ExecSQL(QStringLiteral("INSERT INTO Rp_SJ_DataSpecial (sClassID,sTBID,sZBID,sDWID,sStartDate,sEndDate,"
                                      "sRow,sCol,sFlag,sData) VALUES (1,1,3,7,'2024-01-01','2024-01-01',3,3,1,4.25)")));
    TveClassData cache(Conn(), Rp(), 1);
    EXPECT_EQ(Read(cache, 3, 7, 3, 3), 4.25);
    // The figure was stored for January, so the same cell asked for February must give 0 and not
    // the block just loaded.
    bool error = false, found = false;
    EXPECT_EQ(cache.ReadValue(1, 1, 3, 7, 3, 3, Month(2), Month(2), false, error, found), 0);
}

KORP_DB_TEST_ENGINES(DataCache);

} // namespace
