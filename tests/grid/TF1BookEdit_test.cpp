// The in-cell edit and keyboard flow of the grid without a window.
#include "TF1Book.h"
#include "TF1Keys.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Fixture whose book has no widget. The handlers write each event to log in the order it arrives,
// so a test can check the sequence as well as the result; refuseStart and onEnd let a test play
// the program's side of an edit.
class BookEditTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The entry is logged before the answer is given, so a refused start leaves a "start" in
        // the log too.
        QObject::connect(&book, &TF1Book::StartEditing, [this](bool &cancel) {
            log << "start";
            cancel = refuseStart;
        });
        // The text is logged as typed, before onEnd may replace it. Text and cancel are
        // references, so what onEnd writes there goes back to the book.
        QObject::connect(&book, &TF1Book::EndEditing, [this](QString &text, bool &cancel) {
            log << "end:" + text;
            if (onEnd)
                onEnd(text, cancel);
        });
        QObject::connect(&book, &TF1Book::KeyUp, [this](int key, int) { log << QStringLiteral("up:%1").arg(key); });
    }

    TF1Book book;
    QStringList log;
    bool refuseStart = false;
    // Empty by default, which accepts each commit unchanged; calling an empty std::function would
    // throw, hence the check in SetUp.
    std::function<void(QString &, bool &)> onEnd;
};

TEST_F(BookEditTest, EndEditStoresUnderTheFormatTheHandlerJustSet)
{
    // The cover editor's rule: a handler that sets "@" keeps typed digits text.
    onEnd = [this](QString &, bool &) {
        TF1CellFormat text = book.CreateNewCellFormat();
        text.SetNumberFormat(QStringLiteral("@"));
        book.SetCellFormat(TF1Range::Cell(book.EditRow(), book.EditCol()), text);
    };
    book.SetActiveCell(2, 3);
    book.StartEdit(true, true, false);
    // The handler runs inside EndEdit before the text is parsed. If the book parsed first, "0012"
    // would already be the number 12 when "@" arrives.
    book.SetEditText(QStringLiteral("0012"));
    book.EndEdit();
    EXPECT_FALSE(book.Editing());
    EXPECT_EQ(book.CellType(2, 3), F1TypeText);
    EXPECT_EQ(book.Text(2, 3), QStringLiteral("0012"));

    // The same typing without the handler: cell (2, 4) still has its default format, so "0012"
    // becomes the number 12. This shows that the format alone made the difference above.
    onEnd = nullptr;
    book.SetActiveCell(2, 4);
    book.StartEdit(true, true, false);
    book.SetEditText(QStringLiteral("0012"));
    book.EndEdit();
    EXPECT_EQ(book.CellType(2, 4), F1TypeNumber);
    EXPECT_EQ(book.Number(2, 4), 12);
}

TEST_F(BookEditTest, EndEditHandlerMayReplaceOrRefuse)
{
    book.SetEntry(1, 1, QStringLiteral("旧"));
    // With false as the first argument the edit opens on the cell's present entry.
    book.StartEdit(false, true, false);
    EXPECT_EQ(book.EditText(), QStringLiteral("旧"));
    // This text never reaches the cell: the first EndEdit is refused, and in the second the
    // handler puts its own text in its place.
    book.SetEditText(QStringLiteral("=A1"));
    onEnd = [](QString &, bool &cancel) { cancel = true; };
    book.EndEdit();
    EXPECT_TRUE(book.Editing()); // refused: the edit stays open
    EXPECT_EQ(book.Text(1, 1), QStringLiteral("旧"));

    onEnd = [](QString &text, bool &) { text = QStringLiteral("新"); };
    book.EndEdit();
    EXPECT_FALSE(book.Editing());
    EXPECT_EQ(book.Text(1, 1), QStringLiteral("新"));
}

TEST_F(BookEditTest, StartCanBeRefusedCancelAndStrayEndsDoNothing)
{
    book.SetEntry(1, 1, QStringLiteral("x"));
    refuseStart = true;
    book.StartEdit(false, true, false);
    EXPECT_FALSE(book.Editing());
    refuseStart = false;

    book.StartEdit(true, true, false);
    book.SetEditText(QStringLiteral("y"));
    book.CancelEdit();
    EXPECT_FALSE(book.Editing());
    EXPECT_EQ(book.Text(1, 1), QStringLiteral("x"));

    // No edit is open here, so neither call may emit anything. The log holds one "start" for the
    // refused edit and one for the cancelled edit, and no "end", since cancelling does not ask the
    // EndEditing handler.
    book.EndEdit();
    book.CancelEdit();
    EXPECT_EQ(log, QStringList({"start", "start"}));
}

TEST_F(BookEditTest, KeyPressFilterSeesEveryTypedCharacter)
{
    // The editor's filter: digits pass, a comma becomes a point, anything
    // else is swallowed.
    QObject::connect(&book, &TF1Book::KeyPress, [](QChar &ch) {
        if (ch == u',')
            ch = u'.';
        else if (!ch.isDigit() && ch != u'.')
            ch = QChar();
    });
    // The filter runs before an edit is opened, so a swallowed first character must not start one.
    book.TypeChar(u'a');
    EXPECT_FALSE(book.Editing());
    // Traced: 1 opens the edit, x is dropped, 2 is added, the comma arrives as a point and 5
    // follows, giving "12.5".
    for (QChar ch : QStringLiteral("1x2,5"))
        book.TypeChar(ch);
    EXPECT_TRUE(book.Editing());
    EXPECT_EQ(book.EditText(), QStringLiteral("12.5"));
}

TEST_F(BookEditTest, EnterCommitsBeforeTheKeyUpAndMovesWhenAsked)
{
    book.SetActiveCell(3, 2);
    book.TypeChar(u'7');
    EXPECT_TRUE(book.PressKey(F1KeyEnter, F1ShiftNone));
    book.ReleaseKey(F1KeyEnter, F1ShiftNone);
    // The commit has to come first, because a key-up handler may read the cell or move away from
    // it. 13 is the value of F1KeyEnter.
    EXPECT_EQ(log, QStringList({"start", "end:7", "up:13"}));
    EXPECT_EQ(book.Number(3, 2), 7);
    EXPECT_EQ(book.Row(), 4);

    // The editor moves the cell itself on key-up.
    book.SetEnterMovesDown(false);
    // The first Enter moved down from row 3, so this edit is in cell (4, 2).
    book.TypeChar(u'8');
    book.PressKey(F1KeyEnter, F1ShiftNone);
    EXPECT_EQ(book.Number(4, 2), 8);
    EXPECT_EQ(book.Row(), 4);

    // A refused commit keeps the cell and the edit.
    onEnd = [](QString &, bool &cancel) { cancel = true; };
    book.TypeChar(u'9');
    // Moving is switched on again so that staying in row 4 can only come from the refused commit.
    book.SetEnterMovesDown(true);
    book.PressKey(F1KeyEnter, F1ShiftNone);
    EXPECT_TRUE(book.Editing());
    EXPECT_EQ(book.Row(), 4);
}

TEST_F(BookEditTest, KeyDownHandlerMayTakeTheKey)
{
    book.SetEntry(1, 1, QStringLiteral("留"));
    QObject::connect(&book, &TF1Book::KeyDown, [](int &key, int) {
        if (key == F1KeyDelete)
            key = 0;
    });
    // A key set to 0 counts as handled: PressKey returns true, but the deletion is not carried
    // out.
    EXPECT_TRUE(book.PressKey(F1KeyDelete, F1ShiftNone));
    EXPECT_EQ(book.Text(1, 1), QStringLiteral("留"));
}

TEST_F(BookEditTest, ArrowsLeaveOnlyAnEditStartedToLetThem)
{
    book.SetActiveCell(2, 2);
    book.TypeChar(u'1'); // typing starts an edit the arrows end
    EXPECT_TRUE(book.PressKey(F1KeyRight, F1ShiftNone));
    EXPECT_FALSE(book.Editing());
    EXPECT_EQ(book.Number(2, 2), 1);
    EXPECT_EQ(book.Col(), 3);

    EXPECT_TRUE(book.PressKey(F1KeyF2, F1ShiftNone));
    // An edit opened with F2 keeps the arrows for the text. The false result tells the caller that
    // the book did not use the key.
    EXPECT_FALSE(book.PressKey(F1KeyLeft, F1ShiftNone)); // the caret's
    EXPECT_TRUE(book.Editing());
    EXPECT_TRUE(book.PressKey(F1KeyEscape, F1ShiftNone));
    EXPECT_FALSE(book.Editing());

    book.SetAllowArrows(false);
    book.PressKey(F1KeyDown, F1ShiftNone);
    EXPECT_EQ(book.Row(), 2);
}

TEST_F(BookEditTest, MovingStepsOverMergesAndHiddenLinesWithinTheExtent)
{
    book.SetMaxRow(10);
    book.SetMaxCol(5);
    TF1CellFormat merge = book.CreateNewCellFormat();
    merge.SetMergeCells(true);
    // The area covers rows 2 to 3 and columns 2 to 4, in an extent of 10 rows and 5 columns.
    book.SetCellFormat(TF1Range{2, 2, 3, 4}, merge);
    book.SetRowHidden(5, true);
    book.SetActiveCell(2, 2);
    // One step down from row 2 leaves the whole area and lands on row 4; the next one passes
    // hidden row 5 and lands on row 6.
    book.MoveActiveCell(1, 0, false);
    EXPECT_EQ(book.Row(), 4);
    book.MoveActiveCell(1, 0, false);
    EXPECT_EQ(book.Row(), 6);
    book.SetActiveCell(2, 2);
    // Columns 3 and 4 belong to the area, so one step right goes from 2 to 5. That is the last
    // column, and the next step stays there.
    book.MoveActiveCell(0, 1, false);
    EXPECT_EQ(book.Col(), 5);
    book.MoveActiveCell(0, 1, false);
    EXPECT_EQ(book.Col(), 5);
    book.SetActiveCell(10, 1);
    book.MoveActiveCell(1, 0, false);
    EXPECT_EQ(book.Row(), 10);
    book.SetActiveCell(30, 1); // beyond the extent
    // A step from outside goes to the nearest line of the extent, row 10, not to row 29.
    book.MoveActiveCell(-1, 0, false);
    EXPECT_EQ(book.Row(), 10);

    book.SetActiveCell(6, 1);
    // With true as the last argument the selection grows and the active cell stays at its starting
    // corner.
    book.MoveActiveCell(1, 0, true);
    book.MoveActiveCell(0, 1, true);
    EXPECT_EQ(book.GetSelection(0), (TF1Range{6, 1, 7, 2}));
    EXPECT_EQ(std::pair(book.Row(), book.Col()), std::pair(6, 1));
}

TEST_F(BookEditTest, DeleteClearsValuesOnlyWhenAllowed)
{
    book.SetEntry(1, 1, QStringLiteral("5"));
    book.SetAllowDelete(false);
    // A deletion that is not allowed is reported as an unused key, and the value stays.
    EXPECT_FALSE(book.PressKey(F1KeyDelete, F1ShiftNone));
    EXPECT_EQ(book.Number(1, 1), 5);
    book.SetAllowDelete(true);
    EXPECT_TRUE(book.PressKey(F1KeyDelete, F1ShiftNone));
    EXPECT_EQ(book.CellType(1, 1), F1TypeEmpty);
}

TEST_F(BookEditTest, TypingDoesNotEditWhenInCellEditingIsOff)
{
    book.SetAllowInCellEditing(false);
    book.TypeChar(u'1');
    EXPECT_FALSE(book.Editing());
    // The book does not even ask the StartEditing handler.
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(BookEditTest, ReadingABookClosesTheEdit)
{
    TF1Book other;
    other.SetEntry(1, 1, QStringLiteral("新表"));
    book.TypeChar(u'5');
    // The open "5" is dropped. If it were stored after the read, it would overwrite the text just
    // loaded.
    book.ReadFromBytes(other.WriteToBytes());
    EXPECT_FALSE(book.Editing());
    EXPECT_EQ(book.Text(1, 1), QStringLiteral("新表"));
}

TEST_F(BookEditTest, SelectionSetByCallFiresTheEvent)
{
    QSignalSpy spy(&book, &TF1Book::SelChange);
    book.SetSelection(2, 2, 4, 3);
    EXPECT_EQ(spy.count(), 1);
    book.SetActiveCell(5, 5);
    EXPECT_EQ(spy.count(), 2);
}

} // namespace
