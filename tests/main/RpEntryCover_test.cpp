/*
 * Checks how cover values are stored, first through StoreCoverValue alone and then through the
 * cover window. In the window a finished edit in the value column goes straight to Rp_TBInfo, with
 * no save step, and a failed store puts the old text back. Stored reads the table itself, so
 * database and grid are compared separately. The current class and table set are put in
 * LoginGlobals before the window is built, because it opens on them.
 */
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "PublicVar_Lib.h"
#include "RpCoverInfo.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "famRpClassTreeUnt.h"
#include "frmRpEntryCoverUnt.h"

#include <QListWidget>
#include <QStackedWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Two table sets of one system and three cover items; table set 2 has a value.
class RpEntryCover : public KorpSchemaTest
{
protected:
    void FillDatabase() override
    {
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (?, ?, ?)", {{1, 1, "系统"}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (?, ?, ?, ?)",
                   {{1, 1, 1, "基层表"}, {1, 2, 2, "综合表"}});
        // Items carry no class or table set, so both sets show the same three rows. Only Rp_TBInfo
        // is kept per table set.
        InsertRows("INSERT INTO Rp_TBInfoItems (sItemID, sItemName, sItemOrder) VALUES (?, ?, ?)",
                   {{"01", "单位名称", 1}, {"02", "单位代码", 2}, {"03", "填表人", 3}});
        InsertRows("INSERT INTO Rp_TBInfo (sClassID, sTBID, sItemID, sValue) VALUES (?, ?, ?, ?)",
                   {{1, 2, "01", "统计局"}});
    }

    // Gives the whole content of one table set as item=value texts in item order, so a doubled or
    // stray row fails the comparison as well as a wrong value. A NULL value would read like an
    // empty one, as "03=".
    QStringList Stored(int tbId)
    {
        QSqlQuery query = Conn().OpenQuery(
            QStringLiteral("SELECT sItemID, sValue FROM Rp_TBInfo WHERE sClassID=1 AND sTBID=%1 ORDER BY sItemID")
                .arg(tbId));
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString() + '=' + query.value(1).toString();
        return rows;
    }

    // Types text into a cell of the grid and ends the edit, as the user does.
    static void Type(TF1Book *book, int row, int col, const QString &text)
    {
        book->SetActiveCell(row, col);
        book->StartEdit(true, true, false);
        book->SetEditText(text);
        // Ending the edit is what hands the text over: the tests look at the table and the cell
        // right after it.
        book->EndEdit();
    }
};

TEST_P(RpEntryCover, StoreUpdatesElseInserts)
{
    if (IsSkipped())
        return;
    struct Case
    {
        int tb;
        const char *item;
        const char *value;
        // Everything the table set holds after the step, including what earlier steps left.
        QStringList stored;
    };
    // The order matters, as all cases share one database: the second updates the row the first
    // inserted, and the fourth still finds its 0034 beside the new empty 03.
    const Case cases[] = {
        {1, "02", "0012", {"02=0012"}},     // no row: inserted, digits kept as text
        {1, "02", "0034", {"02=0034"}},     // the row: updated
        {2, "01", "新名称", {"01=新名称"}}, // an existing value
        {1, "03", "", {"02=0034", "03="}},  // an empty value is stored too
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(StoreCoverValue(Conn(), 1, c.tb, QString::fromUtf8(c.item), QString::fromUtf8(c.value)));
        EXPECT_EQ(Stored(c.tb), c.stored);
    }
    EXPECT_EQ(ReadCoverItems(Conn()).size(), 3);
    EXPECT_EQ(ReadCoverValues(Conn(), 1, 2).value("01"), QStringLiteral("新名称"));
}

TEST_P(RpEntryCover, EditsOfValuesAreStoredAtOnce)
{
    if (IsSkipped())
        return;
    LoginGlobals().CurClassID = 1;
    LoginGlobals().CurTBID = 2;
    TfrmRpEntryCover window(Conn());
    ShowActive(&window);
    int classId = 0, tbId = 0;
    ASSERT_TRUE(window.ShownTB(classId, tbId));
    EXPECT_EQ(tbId, 2);
    EXPECT_EQ(window.pcMain->currentWidget(), window.tsTBInfo);
    TF1Book *book = window.GridValue->Book();
    // One heading row and three items make four rows, so item 02 is in row 3. Column 1 has the
    // names, column 2 the values.
    EXPECT_EQ(book->MaxRow(), 4);
    EXPECT_EQ(book->Text(3, 1), QStringLiteral("单位代码"));
    EXPECT_EQ(book->Text(2, 2), QStringLiteral("统计局"));
    EXPECT_EQ(book->FixedRows(), 1);
    SaveGrab(&window, QStringLiteral("entry-cover"));

    // Table set 2 starts with item 01 only, so this edit inserts a row and the next one updates
    // it. The leading zeros show that the grid passes on text and not a number.
    Type(book, 3, 2, QStringLiteral("0012"));
    EXPECT_EQ(Stored(2), QStringList({"01=统计局", "02=0012"}));
    EXPECT_EQ(book->Text(3, 2), QStringLiteral("0012"));
    Type(book, 3, 2, QStringLiteral("0099"));
    EXPECT_EQ(Stored(2), QStringList({"01=统计局", "02=0099"}));

    // Names and the heading keep their text.
    Type(book, 3, 1, QStringLiteral("改名"));
    Type(book, 1, 2, QStringLiteral("改标题"));
    EXPECT_EQ(book->Text(3, 1), QStringLiteral("单位代码"));
    EXPECT_EQ(book->Text(1, 2), QStringLiteral("内容"));
    EXPECT_EQ(Stored(2), QStringList({"01=统计局", "02=0099"}));

    // Another table set: the same rows, its values.
    ASSERT_TRUE(window.famTree->LocateTB(1, 1));
    // Table set 1 has no stored values, so the 统计局 of the set shown before must be gone.
    EXPECT_EQ(book->Text(2, 2), QString());
    EXPECT_EQ(book->Text(3, 1), QStringLiteral("单位代码"));

    // The system: a list of its table sets; double-clicking one shows its values.
    ASSERT_TRUE(window.famTree->LocateClass(1));
    EXPECT_EQ(window.pcMain->currentWidget(), window.tsTB);
    ASSERT_EQ(window.lvTB->count(), 2);
    EXPECT_EQ(window.lvTB->item(1)->text(), QStringLiteral("综合表"));
    // The signal is raised directly in place of a mouse event. The 0099 expected below exists only
    // in table set 2, so it proves that the grid changed its set.
    Q_EMIT window.lvTB->itemDoubleClicked(window.lvTB->item(1));
    ASSERT_TRUE(window.ShownTB(classId, tbId));
    EXPECT_EQ(tbId, 2);
    EXPECT_EQ(book->Text(3, 2), QStringLiteral("0099"));

    // 刷新 keeps the table set.
    window.actRefresh->trigger();
    ASSERT_TRUE(window.ShownTB(classId, tbId));
    EXPECT_EQ(tbId, 2);
    EXPECT_EQ(window.famTree->veTree->currentItem()->text(0), QStringLiteral("综合表"));
}

TEST_P(RpEntryCover, AValueThatCannotBeStoredIsSaidAndNotShown)
{
    if (IsSkipped())
        return;
    LoginGlobals().CurClassID = 1;
    LoginGlobals().CurTBID = 2;
    TfrmRpEntryCover window(Conn());
    TF1Book *book = window.GridValue->Book();
    ASSERT_EQ(book->Text(2, 2), QStringLiteral("统计局"));
    // The table goes after the window has loaded its values, so the grid is filled and only the
    // store can fail.
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("DROP TABLE Rp_TBInfo")));
    // The watcher has to exist before the edit, since the message box is raised inside it and
    // would otherwise wait for an answer.
    ModalWatcher watcher;
    Type(book, 2, 2, QStringLiteral("丢失的值"));
    ASSERT_EQ(watcher.MessageTexts().size(), 1);
    EXPECT_TRUE(watcher.MessageTexts().first().startsWith(QStringLiteral("封面信息未能保存")));
    EXPECT_EQ(book->Text(2, 2), QStringLiteral("统计局"));
}

TEST_P(RpEntryCover, WithoutItemsOnlyTheHeadingShows)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("DELETE FROM Rp_TBInfoItems")));
    LoginGlobals().CurClassID = 1;
    LoginGlobals().CurTBID = 1;
    TfrmRpEntryCover window(Conn());
    TF1Book *book = window.GridValue->Book();
    EXPECT_EQ(book->MaxRow(), 1);
    // A heading with no row below it is not fixed, unlike the 1 fixed row when there are items.
    // Typing into it must be refused all the same, and nothing may be stored.
    EXPECT_EQ(book->FixedRows(), 0);
    Type(book, 1, 2, QStringLiteral("x"));
    EXPECT_EQ(book->Text(1, 2), QStringLiteral("内容"));
    EXPECT_TRUE(Stored(1).isEmpty());
}

KORP_DB_TEST_ENGINES(RpEntryCover);

} // namespace
