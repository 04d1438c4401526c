/*
 * Checks the field and table lists: lookup by id, grouping by set, reference lists, merging and
 * copying. Ids are compared in upper case, but in TveFields only the searched value is converted,
 * not the stored field. TveFields owns its fields, while TveFieldsRef merely points at fields of
 * another list, so that list must outlive it.
 */
#include "veFieldManger.h"

#include <gtest/gtest.h>

namespace {

// Writes the ids straight into the field, so they keep the case given here; the tests on upper and
// lower case depend on that.
TveField *AddField(TveFields &fields, const char *id, const char *set)
{
    TveField *field = fields.Add();
    field->ItemID = QString::fromLatin1(id);
    field->SetID = QString::fromLatin1(set);
    return field;
}

TEST(TveFieldsTest, FieldByIDUpperCasesOnlyTheArgument)
{
    TveFields fields;
    AddField(fields, "A0101", "A01");
    AddField(fields, "a0107", "A01");
    EXPECT_EQ(fields.FieldByID("a0101"), fields.GetField(0));
    EXPECT_EQ(fields.FieldByID("A0101"), fields.GetField(0));
    // The argument becomes A0107, which does not equal the stored a0107.
    EXPECT_EQ(fields.FieldByID("a0107"), nullptr) << "an id stored in lower case is not found";
    EXPECT_EQ(fields.GetField(2), nullptr);
    EXPECT_EQ(fields.GetField(-1), nullptr);
}

TEST(TveFieldsTest, SetsAreDistinctUpperCasedAndSorted)
{
    TveFields fields;
    AddField(fields, "B0105", "b01");
    AddField(fields, "A0101", "a01");
    AddField(fields, "A0107", "A01");
    // A field with an empty set id adds no entry to the set list.
    AddField(fields, "X", "");
    QStringList sets;
    fields.GetSetIDs(sets);
    EXPECT_EQ(sets, QStringList({"A01", "B01"}));
    // The old entry shows that the list is replaced, not appended to.
    QStringList ids{"stale"};
    fields.GetFieldIDsOfSet("A01", ids);
    EXPECT_EQ(ids, QStringList({"A0101", "A0107"}));
}

TEST(TveFieldsTest, ReferencesNeitherOwnNorRepeat)
{
    TveFields fields;
    AddField(fields, "A0101", "A01");
    // Repeats the id of the first field, so the reference list below gets one entry, pointing at
    // the first.
    AddField(fields, "A0101", "a01");
    AddField(fields, "A0201", "A02");
    TveFieldsRef ref;
    fields.GetSetFieldsRef("A01", ref);
    ASSERT_EQ(ref.GetCount(), 1);
    EXPECT_EQ(ref.GetField(0), fields.GetField(0));
    EXPECT_EQ(ref.IndexOfID("a0101"), 0);
    EXPECT_EQ(ref.IndexOfID("A0201"), -1);
    ref.Clear();
    EXPECT_EQ(fields.GetCount(), 3) << "clearing the references frees nothing";
    EXPECT_EQ(fields.GetField(0)->ItemID, "A0101");
}

TEST(TveFieldsTest, DeleteOutOfRangeAndAddMissing)
{
    TveFields fields;
    AddField(fields, "A0101", "A01");
    // With one field only index 0 is valid; -1 and 1 fall just outside on either side and are
    // ignored.
    fields.Delete(-1);
    fields.Delete(1);
    EXPECT_EQ(fields.GetCount(), 1);

    TveFields source;
    AddField(source, "A0101", "A01");
    TveField *name = AddField(source, "A0201", "A02");
    name->ItemName = "职务";
    name->Visible = true;
    name->Tag = 7;
    AddField(source, "A0201", "A02");
    // A0101 is already there, and the second A0201 repeats the one just added, so the count goes
    // from 1 to 2. The added field carries its name, flag and tag along.
    fields.AddMissing(source);
    ASSERT_EQ(fields.GetCount(), 2) << "a repeated id is added once";
    EXPECT_EQ(fields.GetField(1)->ItemName, "职务");
    EXPECT_TRUE(fields.GetField(1)->Visible);
    EXPECT_EQ(fields.GetField(1)->Tag, 7);

    TveFields copy;
    // Unlike AddMissing, Assign keeps repeated ids, so all three fields arrive, and as new objects
    // instead of shared pointers.
    copy.Assign(source);
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_NE(copy.GetField(1), source.GetField(1));
    EXPECT_FALSE(TveField().Visible) << "all members zero or empty on creation";
}

TEST(TveTablesTest, SetIdsUpperCased)
{
    TveTables tables;
    const TveTable *table = tables.AddTable("a01", "人员基本情况", "1");
    EXPECT_EQ(table->SetID, "A01");
    EXPECT_EQ(tables.GetTable(0), table);
    EXPECT_EQ(tables.GetTable(1), nullptr);
}

} // namespace
