/*
 * Stores raw condition records and checks how ReadStudyConditions sorts them into row and column
 * kinds, condition lists and line numbers, or refuses them.
 */
#include "KorpDbTest.h"
#include "RpStudyFunction_lib.h"

namespace {

// A template of system 1, table set 2, sub-table 9, its rows bound to units
// and its columns to periods, with a cell condition of an ordinary sub-table
// left under the same number.
class RpStudyConditionsReadTest : public KorpSchemaTest
{
protected:
    // A -1 marks the axis a record does not bind: (4, -1) is a condition of row 4, (-1, 3) one of
    // column 3.
    void AddCondition(int row, int col, const QVariant &stored)
    {
        ASSERT_TRUE(Conn().ExecSQLValues(
            "INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sReserve) VALUES (1, 2, 9, ?, ?, ?)",
            {row, col, stored}))
            << Conn().LastErrorText().toStdString();
    }
};

TEST_P(RpStudyConditionsReadTest, RowsComeFirstThenColumnsEachInOrder)
{
    // Columns and later lines go in first, so the expected order cannot come from the order of
    // insertion.
    AddCondition(-1, 4, "D,Y0,0,M0,0,Y0,0,M0,0");
    AddCondition(4, -1, "O,12");
    AddCondition(-1, 3, "D,Y0,1,M0,0,Y0,1,M0,0");
    AddCondition(3, -1, "O,11");
    // Both row and column are set and the text is null: a cell condition, which must not show up
    // in either list.
    AddCondition(5, 5, QVariant(QMetaType(QMetaType::QString)));
    const TStudyTemplateConditions read = ReadStudyConditions(Conn(), 1, 2, 9);
    EXPECT_EQ(read.RowKind, "单位");
    EXPECT_EQ(read.ColKind, "日期");
    EXPECT_EQ(read.RowConditions, "11,12");
    EXPECT_EQ(read.RowNumbers, "3,4");
    // Date conditions contain commas themselves, so each one is quoted within the comma list.
    EXPECT_EQ(read.ColConditions, "\"Y0,1,M0,0,Y0,1,M0,0\",\"Y0,0,M0,0,Y0,0,M0,0\"");
    EXPECT_EQ(read.ColNumbers, "3,4");
}

TEST_P(RpStudyConditionsReadTest, ColumnsAloneStillNameTheirKind)
{
    AddCondition(-1, 3, "I,1,2,-1,5,1,1");
    const TStudyTemplateConditions read = ReadStudyConditions(Conn(), 1, 2, 9);
    EXPECT_EQ(read.RowKind, "");
    EXPECT_EQ(read.ColKind, "指标");
    EXPECT_EQ(read.RowConditions, "");
}

TEST_P(RpStudyConditionsReadTest, AStoredTextThatDoesNotConformIsRefused)
{
    AddCondition(3, -1, "O,11 OR 1=1");
    EXPECT_THROW(ReadStudyConditions(Conn(), 1, 2, 9), EStudyConditionError);
}

} // namespace

KORP_DB_TEST_ENGINES(RpStudyConditionsReadTest);
