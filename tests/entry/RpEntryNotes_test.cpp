/*
 * Exercises the note line under a report, from its definition with number marks like ③ and text
 * marks like ㈡ to the rows stored for it. The plain tests check which edits are accepted, how
 * marks are ordered and how the note is printed. The fixture opens sub-table 5 for unit 9, and its
 * tests put a note text into the shared Info object, save it, read the two note tables directly
 * and reload. Entries match marks by position, while the database keeps them by the number inside
 * the mark.
 */
#include "RpColorCfgUnt.h"
#include "RpEntryFixture.h"
#include "RpEntryMgrInfo.h"
#include "RpEntryNotes.h"

#include <QSqlQuery>

namespace {

// Number marks ③ then ① (index 3 first), text mark ㈡.
const QString NoteInfo = QStringLiteral("职工③人，其中女①人；说明：㈡。");

// The check compares the edited text with the one before it. Text outside the brackets must stay
// the same, 『』 takes a number, a single minus or nothing, and 【】 takes free text. A lost bracket
// counts as a change outside.
TEST(RpEntryNoteChange, OnlyTheInsideOfTheBracketsMayChange)
{
    const QString before = QStringLiteral("职工『7』人，其中女『』人；说明：【无】。");
    const struct
    {
        const char *edited;
        TRpNoteChange change;
    } cases[] = {
        {"职工『75』人，其中女『』人；说明：【无】。", TRpNoteChange::Accepted},
        {"职工『7』人，其中女『 2.5 』人；说明：【无】。", TRpNoteChange::Accepted},
        {"职工『7』人，其中女『-』人；说明：【无】。", TRpNoteChange::Accepted},
        {"职工『』人，其中女『』人；说明：【无】。", TRpNoteChange::Accepted},
        {"职工『7』人，其中女『』人；说明：【已核对 abc】。", TRpNoteChange::Accepted},
        {"职工『7a』人，其中女『』人；说明：【无】。", TRpNoteChange::NotANumber},
        {"职工『x』人，其中女『3』人；说明：【无】。", TRpNoteChange::NotANumber},
        {"职工『7』人，其中女『--』人；说明：【无】。", TRpNoteChange::NotANumber},
        {"职工『7』名，其中女『』人；说明：【无】。", TRpNoteChange::OutsideBrackets},
        {"职工『7人，其中女『』人；说明：【无】。", TRpNoteChange::OutsideBrackets},
        {"职工『7』人，其中女『』人；说明：【无。", TRpNoteChange::OutsideBrackets},
        {"职工『7』人，其中女『』人；说明：【无】。。", TRpNoteChange::OutsideBrackets},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckNoteChange(before, QString::fromUtf8(c.edited)), c.change) << c.edited;
    EXPECT_EQ(NoteChangeMessage(TRpNoteChange::OutsideBrackets), "必须在 『』 或者 【】 内输入!");
    EXPECT_EQ(NoteChangeMessage(TRpNoteChange::NotANumber), "在 『』 内只能录入数字!");
}

TEST(RpEntryNoteMarks, OrderedByPositionAndPrintedWithoutBrackets)
{
    // Marks come back in reading order, not sorted: ③ stands before ①, so the result is 3, 1. This
    // order ties the first bracket to index 3.
    EXPECT_EQ(OrderedNoteMarks(NoteInfo, NumberNoteMarks), QVector<int>({3, 1}));
    EXPECT_EQ(OrderedNoteMarks(NoteInfo, TextNoteMarks), QVector<int>({2}));
    // An opening bracket without its closing one still counts as an entry, but an empty one, so
    // later entries keep their positions.
    EXPECT_EQ(BracketContents(QStringLiteral("a『1』b『2"), u'『', u'』'), QStringList({"1", ""}));

    // Each bracket becomes one blank and blanks inside it are dropped, so both 『 7』 and 『7』 print
    // as " 7 ".
    EXPECT_EQ(GetPrintNoteText(NoteInfo, QStringLiteral("职工『 7』人，其中女『-』人；说明：【无 】。")),
              "职工 7 人，其中女 - 人；说明：无 。");
    EXPECT_EQ(GetPrintNoteText(NoteInfo, QString()), NoteInfo) << "no note text: the definition with its marks";
}

class RpEntryNotesTest : public RpEntryFixture
{
protected:
    // The definition has to be in Rp_ZB before OpenReport runs, because the bracketed note text is
    // built from it.
    void FillDatabase() override
    {
        AddZB(5, true);
        ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sNoteInfo=? WHERE sZBID=5", {NoteInfo}));
        Info = std::make_unique<TRpEntryMgrInfo>(Rp(), &Grid);
        Info->OpenReport(1, 2, 5, 9, Jan, Jan);
    }
    // The stored note values by index, as text.
    QMap<int, QString> StoredNotes(const char *table, int dwId = 9, int flag = 1)
    {
        // A table name cannot be bound as a parameter, so it is put into the text; the values are
        // bound.
        QSqlQuery rows = Conn().OpenQuery(QStringLiteral("SELECT sIndex, sData FROM %1 WHERE sZBID=5 AND sDWID=? AND "
                                                         "sFlag=? AND sStartDate=? AND sEndDate=?")
                                              .arg(QLatin1String(table)),
                                          {dwId, flag, Jan, Jan});
        // The map keeps one value for each index, so two rows with the same index would show as
        // one.
        QMap<int, QString> values;
        while (rows.next())
            values[rows.value(0).toInt()] = rows.value(1).toString();
        return values;
    }
    void Edit(const QString &noteText)
    {
        Info->Notes.NoteText = noteText;
        Info->Modified = true;
    }

    // Info holds a pointer to Grid. Members are destroyed in reverse order, so Grid must stay
    // declared first to outlive it.
    TF1Book Grid;
    std::unique_ptr<TRpEntryMgrInfo> Info;
};

TEST_P(RpEntryNotesTest, NumbersGoUnderTheIndexOfTheirMarkAndComeBack)
{
    if (IsSkipped())
        return;
    EXPECT_EQ(Info->Notes.NoteText, "职工『』人，其中女『』人；说明：【】。") << "nothing stored: empty brackets";
    Edit(QStringLiteral("职工『7』人，其中女『12.5』人；说明：【已核对, 含 '引号'】。"));
    ASSERT_TRUE(Info->SaveData());
    // 7 stands in the first bracket, which belongs to ③, so it is stored under 3; 12.5 in the
    // second goes under 1.
    EXPECT_EQ(StoredNotes("Rp_SJ_NoteFloat"), (QMap<int, QString>{{1, "12.5"}, {3, "7"}}));
    EXPECT_EQ(StoredNotes("Rp_SJ_NoteText"), (QMap<int, QString>{{2, "已核对, 含 '引号'"}}));

    Info->ReloadData();
    EXPECT_EQ(Info->Notes.NoteText, "职工『7』人，其中女『12.5』人；说明：【已核对, 含 '引号'】。");
    EXPECT_FALSE(Info->Modified);
}

TEST_P(RpEntryNotesTest, AMinusOrAnEmptyEntrySavesZeroAndReadsZero)
{
    if (IsSkipped())
        return;
    Edit(QStringLiteral("职工『-』人，其中女『3』人；说明：【】。"));
    // Numbers() counts from 0 by mark index, not by position: ③ is element 2 and ① is element 0.
    EXPECT_EQ(Info->Notes.Numbers()[2], 0);
    EXPECT_EQ(Info->Notes.Numbers()[0], 3);
    ASSERT_TRUE(Info->SaveData());
    EXPECT_EQ(StoredNotes("Rp_SJ_NoteFloat"), (QMap<int, QString>{{1, "3"}, {3, "0"}}));
    Info->ReloadData();
    // A stored 0 is shown as empty brackets, so the minus that was typed does not come back.
    EXPECT_EQ(Info->Notes.NoteText, "职工『』人，其中女『3』人；说明：【】。");
}

TEST_P(RpEntryNotesTest, AnUntouchedNumberKeepsItsStoredPrecision)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(Rp().WriteNoteFigure({1, 2, 5, 9, Jan, Jan, 1, 0, 3}, 1.234567));
    Info->ReloadData();
    // The note shows six significant digits, so 1.234567 appears as 1.23457. Saving that text back
    // would lose the last digit.
    EXPECT_EQ(Info->Notes.NoteText, "职工『1.23457』人，其中女『』人；说明：【】。");
    Edit(QStringLiteral("职工『1.23457』人，其中女『2』人；说明：【】。"));
    ASSERT_TRUE(Info->SaveData());
    // The bracket of ③ still reads as it was shown, so its stored value stays; only ① takes the
    // new 2.
    EXPECT_EQ(StoredNotes("Rp_SJ_NoteFloat"), (QMap<int, QString>{{1, "2"}, {3, "1.234567"}}));
}

TEST_P(RpEntryNotesTest, NotesAndFiguresAreWrittenTogetherOrNotAtAll)
{
    if (IsSkipped())
        return;
    Grid.SetEntry(3, 2, QStringLiteral("5"));
    Edit(QStringLiteral("职工『7』人，其中女『』人；说明：【无】。"));
    // Without its table the text note cannot be written, which makes the save fail after there is
    // also a figure and a note number to write.
    ASSERT_TRUE(Conn().ExecSQL("DROP TABLE Rp_SJ_NoteText"));
    EXPECT_THROW(Info->WriteChanges(), EDatabaseError);
    EXPECT_FALSE(Stored(1, 1).isValid()) << "the figure went back with the failed note";
    EXPECT_TRUE(StoredNotes("Rp_SJ_NoteFloat").isEmpty());

    ASSERT_TRUE(Rp().PrepareSharedDataTables());
    // The edits are still in memory after the failure, so a second call writes them without any
    // new input.
    ASSERT_NO_THROW(Info->WriteChanges());
    // The empty bracket of ① leaves no row here, whereas a minus would store 0.
    EXPECT_EQ(StoredNotes("Rp_SJ_NoteFloat"), (QMap<int, QString>{{3, "7"}}));
    EXPECT_EQ(StoredNotes("Rp_SJ_NoteText"), (QMap<int, QString>{{2, "无"}}));
    EXPECT_EQ(Stored(1, 1).toDouble(), 5);
}

TEST_P(RpEntryNotesTest, NoNoteWritesNoNoteRowsAndARepeatedMarkKeepsItsFirstEntry)
{
    if (IsSkipped())
        return;
    AddZB(6, true);
    Info->OpenReport(1, 2, 6, 9, Jan, Jan);
    EXPECT_TRUE(Info->Notes.NoteText.isEmpty());
    Grid.SetEntry(3, 2, QStringLiteral("5"));
    Info->Modified = true;
    ASSERT_TRUE(Info->SaveData());
    EXPECT_TRUE(StoredNotes("Rp_SJ_NoteFloat").isEmpty());
    EXPECT_TRUE(StoredNotes("Rp_SJ_NoteText").isEmpty());

    // A mark written twice shows twice; an entry beyond the marks goes under -1.
    ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sNoteInfo=? WHERE sZBID=6", {QStringLiteral("①与①")}));
    // Another report is opened in between, so that sub-table 6 is opened afresh with its changed
    // definition.
    Info->OpenReport(1, 2, 5, 9, Jan, Jan);
    Info->OpenReport(1, 2, 6, 9, Jan, Jan);
    EXPECT_EQ(Info->Notes.NoteText, "『』与『』");
    Edit(QStringLiteral("『4』与『6』"));
    ASSERT_TRUE(Info->SaveData());
    QSqlQuery rows = Conn().OpenQuery("SELECT sIndex, sData FROM Rp_SJ_NoteFloat WHERE sZBID=6 ORDER BY sIndex");
    QStringList stored;
    while (rows.next())
        stored << rows.value(0).toString() + u'=' + rows.value(1).toString();
    // The first ① takes 4 under index 1. The index is then used up, so 6 goes under -1.
    EXPECT_EQ(stored, QStringList({"-1=6", "1=4"}));
    Info->ReloadData();
    // Both marks read index 1 on reloading, so both show 4 and the 6 under -1 is not shown.
    EXPECT_EQ(Info->Notes.NoteText, "『4』与『4』");
}

KORP_DB_TEST_ENGINES(RpEntryNotesTest);

} // namespace
