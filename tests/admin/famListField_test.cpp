/*
 * Checks the frame that offers the sets of the catalogue in a combo box and the items of the
 * chosen set in a list. Options for mark, kind and type, together with two veto callbacks, decide
 * what is listed; they are set before loading, since the load reads them. LoadTables also picks
 * the first set and lists its items, and a later choice, by program or by user, lists them again.
 * The cases compare ids joined by blanks, so they check order as well as content.
 */
#include "KorpDbTest.h"
#include "WidgetHelpers.h"
#include "famListFieldUnt.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

namespace {

// The personnel data set with a job set K01 (kind 3) beside its person sets
// A01, A02, A04, A05 (A05 not built) and unit set B01.
class famListField : public KorpPersonnelTest
{
protected:
    void FillDatabase() override
    {
        // Kind "3" is what the xpdJob option selects. With DispOrder 6 the set comes last in the
        // lists expected below.
        InsertRows("Insert Into SetTable (SetID, SetName, DBType, Selected, DispOrder) Values (?,?,?,?,?)",
                   {{"K01", "岗位信息", "3", "1", 6}});
        InsertRows("Insert Into SetItems (SetID, ItemID, ItemName, ItemType, ItemOrder, Selected) "
                   "Values (?,?,?,?,?,?)",
                   {{"K01", "K0101", "岗位名称", "S", 1, "1"}});
    }

    static QStringList Sets(const TfamListField &frame)
    {
        QStringList sets;
        // The id is kept as item data, so this works whatever text the combo box shows.
        for (int i = 0; i < frame.cboTable->count(); ++i)
            sets << frame.cboTable->itemData(i).toString();
        return sets;
    }
    static QStringList Texts(const TfamListField &frame)
    {
        QStringList texts;
        for (int i = 0; i < frame.lbItems->count(); ++i)
            texts << frame.lbItems->item(i)->text();
        return texts;
    }
};

TEST_P(famListField, SetsByMarkAndKind)
{
    if (IsSkipped())
        return;
    struct Case
    {
        TveSelectOptions marks;
        TvePersonDBs kinds;
        const char *sets;
    };
    // One kind filters; two kinds (or none) list every kind.
    for (const Case &c :
         {Case{kBothSelectOptions, {xpdPerson, xpdUnit}, "A01 A02 A04 A05 B01 K01"},
          Case{kBothSelectOptions, {}, "A01 A02 A04 A05 B01 K01"},
          Case{kBothSelectOptions, {xpdPerson}, "A01 A02 A04 A05"}, Case{{xsoSelected}, {xpdPerson}, "A01 A02 A04"},
          Case{{xsoUnSelected}, {}, "A05"}, Case{{xsoSelected}, {xpdJob}, "K01"}, Case{{}, {}, ""}}) {
        // A new frame for each case, so that no option or selection is carried over from the one
        // before. An empty set of marks lists nothing, whereas an empty set of kinds does not
        // filter.
        TfamListField frame(Conn());
        frame.SetTableOptions = c.marks;
        frame.DBOptions = c.kinds;
        frame.LoadTables();
        EXPECT_EQ(Sets(frame).join(' '), c.sets);
    }
}

TEST_P(famListField, ItemsByMarkTypeAndVeto)
{
    if (IsSkipped())
        return;
    struct Case
    {
        const char *set;
        TveSelectOptions marks;
        TveFieldTypes types;
        const char *items;
    };
    // Mark and type have to fit together: A04 has built items, but none of them is a number or a
    // string, so the last case is empty.
    for (const Case &c : {Case{"A01", kBothSelectOptions, kAllFieldTypes,
                               "A0101 A0107 A0111 A0124 A0131 A0141 A0199 B0001 B0002 A0188"}, // built first
                          Case{"A01", {xsoSelected}, {xftCode}, "A0107 A0124 B0001 B0002"},
                          Case{"A01", {xsoUnSelected}, kAllFieldTypes, "A0188"},
                          Case{"A04", {xsoUnSelected}, kAllFieldTypes, "A0420"}, // marked "0"
                          Case{"A04", {xsoSelected}, {xftNumber, xftString}, ""}}) {
        TfamListField frame(Conn());
        frame.SetItemOptions = c.marks;
        frame.FieldTypes = c.types;
        frame.LoadItems(c.set);
        QStringList ids;
        // An entry reads like "A0107 性别"; the part before the first blank is the id.
        for (const QString &text : Texts(frame))
            ids << text.section(u' ', 0, 0);
        EXPECT_EQ(ids.join(' '), c.items) << c.set;
    }

    TfamListField frame(Conn());
    frame.SetTableOptions = {xsoSelected};
    QStringList asked;
    // A callback refuses an entry by setting showIt to false. Here A02 is dropped from the sets
    // and A0101 from the items.
    frame.OnShowTable = [](const QString &set, bool &showIt) { showIt = set != "A02"; };
    frame.OnShowField = [&](const QString &set, const QString &item, bool &showIt) {
        asked << set + u'.' + item;
        showIt = item != "A0101";
    };
    frame.LoadTables();
    EXPECT_EQ(Sets(frame).join(' '), "A01 A04 B01 K01");
    // LoadItems is not called here, so the question about A01.A0101 shows that LoadTables went on
    // to the items of the first set.
    EXPECT_EQ(asked.first(), "A01.A0101");
    EXPECT_EQ(Texts(frame).first(), "A0107 性别");
    EXPECT_EQ(frame.lbItems->currentRow(), 0);
}

TEST_P(famListField, CurrentSetAndItem)
{
    if (IsSkipped())
        return;
    TfamListField frame(Conn());
    QString set, item, text;
    // Before any load there is no current set or item, and both calls answer false instead of
    // failing.
    EXPECT_FALSE(frame.GetCurrentTable(set));
    EXPECT_FALSE(frame.GetCurrentItem(item, text));
    frame.SetTableOptions = frame.SetItemOptions = {xsoSelected};
    frame.DispItemID = false;
    frame.LoadTables();
    ASSERT_TRUE(frame.GetCurrentTable(set));
    EXPECT_EQ(set, "A01");
    ASSERT_TRUE(frame.GetCurrentItem(item, text));
    EXPECT_EQ(item, "A0101"); // the id, though names alone are shown
    EXPECT_EQ(text, "姓名");

    // The id is found regardless of case, and the items follow the newly chosen set.
    frame.SelectTable("a04");
    ASSERT_TRUE(frame.GetCurrentTable(set));
    EXPECT_EQ(set, "A04");
    EXPECT_EQ(Texts(frame).join(' '), "学历 毕业时间");
    frame.SelectTable("A05"); // not built, so not listed: nothing changes
    frame.SelectTable("Z99");
    ASSERT_TRUE(frame.GetCurrentTable(set));
    EXPECT_EQ(set, "A04");
    EXPECT_EQ(frame.lbItems->count(), 2);
}

TEST_P(famListField, UserChoiceOfSetListsItsItems)
{
    if (IsSkipped())
        return;
    TfamListField frame(Conn());
    frame.resize(220, 260);
    frame.SetTableOptions = frame.SetItemOptions = {xsoSelected};
    frame.DBOptions = {xpdPerson, xpdUnit};
    frame.LoadTables();
    // Attached after LoadTables, so that only what happens from here on is counted.
    QSignalSpy changed(&frame, &TfamListField::TableChanged);
    ShowActive(&frame);
    frame.cboTable->setFocus();
    // The key moves the choice from A01 to A02, as a user would. The signal carries the id of the
    // new set as its first argument.
    QTest::keyClick(frame.cboTable, Qt::Key_Down);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "A02");
    EXPECT_EQ(Texts(frame).join(' '), "A0201 职务 A0205 任职时间");
    frame.SelectTable("A01"); // chosen by the program: no signal
    EXPECT_EQ(changed.count(), 1);
    SaveGrab(&frame, QStringLiteral("famListField"));
}

TEST_P(famListField, UnknownItemTypeIsRefused)
{
    if (IsSkipped())
        return;
    // Type X is none of the known ones. The list must not skip such an item silently or show it
    // under a wrong type: loading has to stop with an error.
    ASSERT_TRUE(Conn().ExecSQL("Insert Into SetItems (SetID, ItemID, ItemName, ItemType, ItemOrder, Selected) "
                               "Values ('K01', 'K0102', '坏指标', 'X', 2, '1')"));
    TfamListField frame(Conn());
    try {
        frame.LoadItems("K01");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "指标类型错误");
    }
}

KORP_DB_TEST_ENGINES(famListField);

} // namespace
