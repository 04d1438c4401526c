/*
 * Loads systems, table sets and sub-tables into a QTreeWidget and checks which nodes appear and
 * how ticks spread between them. Ticks() writes the whole tree as one string and Press() sends
 * mouse events to a node found by name, so a case is a starting state, some presses and the string
 * they lead to. The tree has to be expanded and shown before a press, since the events go to a
 * node's place on the screen. A last test uses an SQLite file of its own, whose columns can hold
 * an id that is no integer.
 */
#include "ExchangeDbFixture.h"
#include "TBZBTreeUnt.h"
#include "WidgetHelpers.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class TBZBTreeTest : public ExchangeDbTest
{
protected:
    void FillDatabase() override
    {
        // The base fill comes first: the table set added below belongs to its system 1.
        ExchangeDbTest::FillDatabase();
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (?, ?, ?)", {{2, 2, "空系统"}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (1, 3, 3, ?)", {{"无子表"}});
    }
    // The nodes in tree order as name, "+" ticked or "-" not, one level indented per blank.
    static QString Ticks(const QTreeWidget &tree)
    {
        QStringList nodes;
        // The iterator wants a tree it may change; here it only reads, so the const is cast away.
        QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree));
        for (; *it; ++it) {
            int depth = 0;
            // Counts the parents: 收入表 has a table set and a system above it and gets two blanks.
            for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                ++depth;
            nodes << QString(depth, ' ') + (*it)->text(0) + (TRpTBZBTree::IsTicked(*it) ? "+" : "-");
        }
        return nodes.join(',');
    }
    static QTreeWidgetItem *Node(QTreeWidget &tree, const QString &name)
    {
        // Without MatchRecursive only the top level would be searched. The first match is taken,
        // so names have to be unique in the tree; no match gives null, which Press() checks.
        const auto found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }
    static void Press(QTreeWidget &tree, const QString &name)
    {
        QTreeWidgetItem *node = Node(tree, name);
        ASSERT_TRUE(node) << name.toStdString();
        // visualItemRect is in the viewport's coordinates, so the events go to the viewport and
        // not to the tree itself.
        QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
        QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    }
};

struct TickCase
{
    const char *Name;
    bool StartTicked;
    QStringList Presses;
    const char *Expected;
};

} // namespace

// What loads, and how ticks spread when the user presses nodes.
TEST_P(TBZBTreeTest, LoadAndTicks)
{
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    TRpTBZBTree loader(&tree);
    ASSERT_TRUE(loader.LoadFromDB(Conn().ADOConn(), true));
    tree.expandAll();
    ShowActive(&tree);
    // 空系统 has no table set; 无子表 no sub-table and no expander.
    EXPECT_EQ(Ticks(tree), "人事+, 月报+,  收入表+,  空表+,  自由表+, 季报+,  附表+, 无子表+");
    EXPECT_EQ(Node(tree, "无子表")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicatorWhenChildless);
    EXPECT_EQ(Node(tree, "无子表")->childCount(), 0);
    const TRpTBZBNode node = TRpTBZBTree::NodeData(Node(tree, "自由表"));
    // Level is 2 for a sub-table, the same depth that Ticks() shows with two blanks.
    EXPECT_EQ(std::make_tuple(node.ClassID, node.TBID, node.ZBID, node.Level), std::make_tuple(1, 1, 3, 2));
    SaveGrab(&tree, "exchange-tree");

    // A press turns a node over and passes the new state to all below it. A parent stays ticked as
    // long as one child is: 附表 is the sole child of 季报, so unticking it unticks 季报, while 人事 keeps
    // its tick because of 月报 and 无子表. Ticking 收入表 in an empty tree ticks 月报 and 人事 but not its
    // neighbours.
    const TickCase cases[] = {
        {"untick a system", true, {"人事"}, "人事-, 月报-,  收入表-,  空表-,  自由表-, 季报-,  附表-, 无子表-"},
        {"untick one sub-table of several",
         true,
         {"收入表"},
         "人事+, 月报+,  收入表-,  空表+,  自由表+, 季报+,  附表+, 无子表+"},
        {"untick the last sub-table",
         true,
         {"附表"},
         "人事+, 月报+,  收入表+,  空表+,  自由表+, 季报-,  附表-, 无子表+"},
        {"untick every table set",
         true,
         {"月报", "季报", "无子表"},
         "人事-, 月报-,  收入表-,  空表-,  自由表-, 季报-,  附表-, 无子表-"},
        {"tick a sub-table", false, {"收入表"}, "人事+, 月报+,  收入表+,  空表-,  自由表-, 季报-,  附表-, 无子表-"},
        {"tick a system", false, {"人事"}, "人事+, 月报+,  收入表+,  空表+,  自由表+, 季报+,  附表+, 无子表+"},
        {"tick then untick a sub-table",
         false,
         {"空表", "空表"},
         "人事-, 月报-,  收入表-,  空表-,  自由表-, 季报-,  附表-, 无子表-"},
    };
    for (const TickCase &c : cases) {
        // Sets the whole tree anew, so no case depends on the presses of the one before.
        loader.SetAllTicked(c.StartTicked);
        for (const QString &name : c.Presses)
            Press(tree, name);
        EXPECT_EQ(Ticks(tree), c.Expected) << c.Name;
    }
}

// A tree that is only looked at shows no ticks and none come when pressed.
TEST_P(TBZBTreeTest, NotClickable)
{
    QTreeWidget tree;
    TRpTBZBTree loader(&tree);
    ASSERT_TRUE(loader.LoadFromDB(Conn().ADOConn(), false));
    tree.expandAll();
    ShowActive(&tree);
    Press(tree, "收入表");
    // An unticked box would hold Qt::Unchecked, which is a valid value; an invalid one means the
    // node has no box at all.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        EXPECT_FALSE((*it)->data(0, Qt::CheckStateRole).isValid()) << (*it)->text(0).toStdString();
}

// A database whose ids are no integers loads nothing.
TEST(TBZBTreeIds, AnIdThatIsNoIntegerLoadsNothing)
{
    QTemporaryDir dir;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "tree-ids");
    db.setDatabaseName(dir.filePath("ids.db"));
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    // The columns have no type, so SQLite keeps '1 or 1=1' as text. The system and the table set
    // have good ids, yet the one bad sub-table id leaves the whole tree empty.
    for (const char *sql :
         {"CREATE TABLE Rp_TBClass (sClassID, sDispOrder, sName)",
          "CREATE TABLE Rp_TB (sClassID, sTBID, sDispOrder, sName)",
          "CREATE TABLE Rp_ZB (sClassID, sTBID, sZBID, sName)", "INSERT INTO Rp_TBClass VALUES (1, 1, 'a')",
          "INSERT INTO Rp_TB VALUES (1, 1, 1, 'b')", "INSERT INTO Rp_ZB VALUES (1, 1, '1 or 1=1', 'c')"})
        ASSERT_TRUE(query.exec(sql)) << sql;
    {
        QTreeWidget tree;
        TRpTBZBTree loader(&tree);
        EXPECT_FALSE(loader.LoadFromDB(db, true));
        EXPECT_EQ(tree.topLevelItemCount(), 0);
    }
    // The query and the handle have to let go of the connection before removeDatabase, or Qt warns
    // that it is still in use.
    query = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("tree-ids");
}

KORP_DB_TEST_ENGINES(TBZBTreeTest);
