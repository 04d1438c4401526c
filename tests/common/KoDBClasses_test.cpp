#include "KoDBClasses.h"
#include "KorpDbTest.h"

namespace {

TKoField *AddField(TKoFields &fields, const char *set, const char *id, const char *name = "")
{
    TKoField *field = fields.Add();
    field->OwnerTable = QString::fromLatin1(set);
    field->FieldID = QString::fromLatin1(id);
    field->FieldName = QString::fromUtf8(name);
    return field;
}

TEST(TKoFieldsTest, TextRoundTripKeepsEveryMember)
{
    TKoFields fields;
    TKoField *full = AddField(fields, "A01", "A0131", "月工资");
    full->FieldType = "N";
    full->CodeId = "";
    full->DispWidth = 8;
    full->FieldLen = 8;
    full->FieldDecimal = 2;
    full->ReadOnly = true;
    full->Visible = false;
    full->EditFormat = "0.00";
    full->Reserve = "a b,\"c\"";
    fields.Add(); // every text empty
    EXPECT_EQ(full->SaveToText(),
              "FieldID=A0131,FieldName=月工资,FieldType=N,DispWidth=8,FieldLen=8,FieldDecimal=2,"
              "OwnerTable=A01,ReadOnly=1,Visible=0,EditFormat=0.00,\"Reserve=a b,\"\"c\"\"\"");

    TKoFields read;
    read.LoadFromText(fields.SaveToText());
    ASSERT_EQ(read.Count(), 2);
    const TKoField &back = *read.GetField(0);
    EXPECT_EQ(back.FieldID, "A0131");
    EXPECT_EQ(back.FieldName, "月工资");
    EXPECT_EQ(back.FieldDecimal, 2);
    EXPECT_TRUE(back.ReadOnly);
    EXPECT_FALSE(back.Visible) << "Visible false is kept";
    EXPECT_EQ(back.Reserve, "a b,\"c\"");
    const TKoField &empty = *read.GetField(1);
    EXPECT_TRUE(empty.FieldID.isEmpty());
    EXPECT_TRUE(empty.Visible);
    EXPECT_FALSE(empty.ReadOnly);
}

TEST(TKoFieldsTest, MissingEntriesAddNoField)
{
    TKoParamStringList text;
    text.SetInt("Count", 3);
    text.SetValue("I0", "FieldID=A0101");
    text.SetValue("I2", "FieldID=A0107");
    TKoFields fields;
    AddField(fields, "X", "X");
    fields.LoadFromText(text.GetText());
    ASSERT_EQ(fields.Count(), 2);
    EXPECT_EQ(fields.GetField(1)->FieldID, "A0107");
}

// The count is read as the program always read it ("$" a hex number) and
// bounded by the entries the text holds: a template's 13 characters cost
// no more than the entries they hold. As GetValue, the first entry of a
// name counts, and "I01" is no name of entry 1.
TEST(TKoFieldsTest, TheCountIsBoundedByTheEntriesTheTextHolds)
{
    const struct
    {
        const char *text;
        const char *ids;
    } cases[] = {
        {"Count=$ACA011", ""},
        {"Count=$7FFFFFFF", ""},
        {"Count=$", ""},
        {"Count=-3,I0=FieldID=A", ""},
        {"Count=$7FFFFFFF,I0=FieldID=A,I1=FieldID=B", "A,B"},
        {"I1=FieldID=B,Count=2,I0=FieldID=A", "A,B"},
        {"Count=2,I01=FieldID=C,i1=FieldID=B,I1=FieldID=D", "B"},
        {"Count=1,I0=FieldID=A,I1=FieldID=B", "A"},
    };
    for (const auto &c : cases) {
        TKoFields fields;
        fields.LoadFromText(QString::fromLatin1(c.text));
        QStringList ids;
        for (int i = 0; i < fields.Count(); ++i)
            ids << fields.GetField(i)->FieldID;
        EXPECT_EQ(ids.join(','), QString::fromLatin1(c.ids)) << c.text;
    }
}

TEST(TKoFieldsTest, LookUpsIgnoreCase)
{
    TKoFields fields;
    AddField(fields, "A01", "A0101", "姓名");
    AddField(fields, "a01", "a0107", "性别");
    AddField(fields, "B01", "B0105", "单位名称");
    AddField(fields, "A04", "A0101", "姓名");
    EXPECT_EQ(fields.FieldByID("A0107"), fields.GetField(1));
    EXPECT_EQ(fields.FieldBySetAndID("a04", "a0101"), fields.GetField(3));
    EXPECT_EQ(fields.FieldByName("单位名称"), fields.GetField(2));
    EXPECT_EQ(fields.FieldBySetAndName("A04", "姓名"), fields.GetField(3));
    EXPECT_EQ(fields.FieldBySetAndID("B01", "A0101"), nullptr);
    EXPECT_EQ(fields.IndexOf(fields.GetField(2)), 2);

    QStringList sets;
    fields.GetSetIDs(sets);
    EXPECT_EQ(sets.size(), 3) << "A01 and a01 count once";

    AddField(fields, "A01", "A0101", "again");
    TKoFields set;
    fields.GetSetFields("A01", set);
    ASSERT_EQ(set.Count(), 2) << "an id held twice is copied once";
    EXPECT_EQ(set.GetField(0)->FieldName, "姓名");

    TKoFields chosen;
    EXPECT_TRUE(fields.SelectFields({"B0105", "NONE", "a0101"}, chosen, false));
    ASSERT_EQ(chosen.Count(), 2);
    EXPECT_EQ(chosen.GetField(0)->FieldID, "B0105");
    EXPECT_FALSE(fields.SelectFields({"B0105", "NONE"}, chosen, true));
    EXPECT_EQ(chosen.Count(), 0);

    TKoFields merged;
    AddField(merged, "A01", "A0101");
    merged.MergeFields(fields);
    EXPECT_EQ(merged.Count(), 4) << "set and id pairs not yet there";
}

TEST(TKoTableTest, KindsCompareExactly)
{
    TKoTables tables;
    TKoTable *person = tables.Add();
    person->SetID = "A01";
    person->SetName = "人员基本情况";
    person->DBType = "1";
    TKoTable *padded = tables.Add();
    padded->SetID = "A02";
    padded->DBType = " 1";
    EXPECT_TRUE(person->IsPersonSet());
    EXPECT_FALSE(person->IsUnitSet());
    EXPECT_FALSE(padded->IsPersonSet());
    EXPECT_EQ(tables.TableByID("a02"), padded);
    EXPECT_EQ(tables.TableByName("人员基本情况"), person);
    TKoTables copy;
    copy.AddTables(tables, true);
    copy.AddTables(tables, false);
    EXPECT_EQ(copy.Count(), 4);
}

class KoDBClassesTest : public KorpPersonnelTest
{};

TEST_P(KoDBClassesTest, LoadersReadTheMetadataOrderedById)
{
    TKoDBFields fields;
    fields.LoadItems(Conn(), "SetID='A01'");
    ASSERT_EQ(fields.Count(), 10);
    EXPECT_EQ(fields.GetField(0)->FieldID, "A0101");
    const TKoField *salary = fields.FieldByID("A0131");
    ASSERT_NE(salary, nullptr);
    EXPECT_EQ(salary->FieldName, "月工资");
    EXPECT_TRUE(salary->IsNumberType());
    EXPECT_EQ(salary->FieldLen, 8);
    EXPECT_EQ(salary->FieldDecimal, 2);
    EXPECT_EQ(salary->DispWidth, 8);
    EXPECT_EQ(salary->OwnerTable, "A01");
    EXPECT_EQ(fields.FieldByID("A0107")->CodeId, "AX");

    TKoDBTables sets;
    sets.LoadSets(Conn());
    ASSERT_EQ(sets.Count(), 5);
    EXPECT_EQ(sets.GetTable(4)->SetID, "B01");
    EXPECT_TRUE(sets.GetTable(4)->IsUnitSet());
    sets.LoadSets(Conn(), "Selected='1'");
    EXPECT_EQ(sets.Count(), 4);

    EXPECT_THROW(fields.LoadFromTable(Conn(), "NoSuchTable"), EDatabaseError);
    EXPECT_EQ(fields.Count(), 10) << "a failed load keeps the list";
}

KORP_DB_TEST_ENGINES(KoDBClassesTest);

} // namespace
