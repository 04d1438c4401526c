// The grid widget under the offscreen platform: what it paints, and the
// keys and clicks it passes on.
#include "GridReportTemplate.h"
#include "TF1Book6.h"
#include "TF1CellFormat.h"
#include "TF1Keys.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Each test starts with a grid on show that holds the report template, so the cell positions in
// the tests refer to that report. Tests change the book or send events to the grid, then look at
// the book's state, its signals or the pixels of a screenshot.
class Book6Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        grid.resize(900, 420);
        FillReportTemplate(*grid.Book());
        grid.show();
        // A fatal failure here keeps the test body from running on a window that was not shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QApplication::setActiveWindow(&grid);
        QCoreApplication::processEvents();
    }

    // Handles pending events first, so that layout and scroll changes made just before are in the
    // picture. Its coordinates are those of the viewport, the same that CellRect gives.
    QImage Shot()
    {
        QCoreApplication::processEvents();
        return grid.viewport()->grab().toImage();
    }
    // Takes a pixel as ink when its grey value is below 128. The heading's light cyan has a grey
    // value of 218 and doesn't count, while the dark red of the note, at 68, does. Borders can
    // count too, so callers shrink the rectangle first.
    static bool HasInk(const QImage &image, const QRect &rect)
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    }
    QPoint Centre(int row, int col) const { return grid.CellRect(row, col).center(); }

    TF1Book6 grid;
    // Bound to the grid's own book, so it must stay declared after grid.
    TF1Book &book = *grid.Book();
};

TEST_F(Book6Test, PaintsTheTemplateAsTheBookHoldsIt)
{
    const QImage shot = Shot();
    // Kept for a look by eye; the test doesn't depend on the file being written.
    shot.save(QDir::temp().filePath("korp-grid-template.png"));

    // The filled heading row, the merged title's text, the hidden zero.
    const QRect head = grid.CellRect(3, 2);
    // Sampled three pixels below the top edge, to miss both the border and the heading's text.
    EXPECT_EQ(shot.pixelColor(head.center().x(), head.top() + 3), QColor(166, 246, 246));
    const QRect titleRect = grid.CellRect(1, 1);
    EXPECT_EQ(titleRect, grid.CellRect(1, 5)); // one merged area
    // Looks at the middle third, where the centred title stands.
    EXPECT_TRUE(HasInk(shot, titleRect.adjusted(titleRect.width() / 3, 2, -titleRect.width() / 3, -2)));
    // Cell (5, 4) holds a zero, and the inset of two pixels keeps its borders out. The next check
    // finds 2469.00 in the same row, so the row itself is painted.
    EXPECT_FALSE(HasInk(shot, grid.CellRect(5, 4).adjusted(2, 2, -2, -2)));
    EXPECT_TRUE(HasInk(shot, grid.CellRect(5, 3).adjusted(2, 2, -2, -2)));

    book.SetShowZeroValues(true);
    // Ink in the same cell now shows that the switch had hidden the zero, not that the cell was
    // empty.
    EXPECT_TRUE(HasInk(Shot(), grid.CellRect(5, 4).adjusted(2, 2, -2, -2)));
}

TEST_F(Book6Test, GridLinesFollowTheSwitch)
{
    // Row 14 lies below the bordered area, which ends at row 12, so the line at the cell's right
    // edge is a plain grid line.
    const QRect cell = grid.CellRect(14, 3);
    const QPoint line(cell.right(), cell.center().y());
    EXPECT_EQ(Shot().pixelColor(line), QColor(192, 192, 192));
    book.SetShowGridLines(false);
    EXPECT_EQ(Shot().pixelColor(line), QColor(Qt::white));
}

TEST_F(Book6Test, FrozenPanesStayWhileScrolling)
{
    // Taken before scrolling, as the positions that the frozen parts must keep.
    const QRect heading = grid.CellRect(3, 2), unit = grid.CellRect(5, 1);
    grid.verticalScrollBar()->setValue(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(book.TopRow(), 20);
    EXPECT_EQ(grid.CellRect(3, 2), heading);
    // Row 5 is neither among the three frozen rows nor at or below the top row 20, so it has no
    // place on screen.
    EXPECT_TRUE(grid.CellRect(5, 1).isEmpty());
    // QRect::bottom() is the last pixel inside, so the next row starts one further down. The same
    // holds for right() in the last check.
    EXPECT_EQ(grid.CellRect(20, 1).top(), grid.CellRect(3, 1).bottom() + 1);
    grid.horizontalScrollBar()->setValue(4);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.CellRect(20, 1).left(), unit.left());
    EXPECT_EQ(grid.CellRect(20, 4).left(), grid.CellRect(20, 1).right() + 1);
}

TEST_F(Book6Test, ZoomScalesCells)
{
    const QRect before = grid.CellRect(5, 2);
    book.SetViewScale(200);
    QCoreApplication::processEvents();
    // Two pixels of play allow for rounding when sizes are scaled.
    EXPECT_NEAR(grid.CellRect(5, 2).width(), before.width() * 2, 2);
    EXPECT_NEAR(grid.CellRect(5, 2).height(), before.height() * 2, 2);
}

TEST_F(Book6Test, HitTestAndClicks)
{
    // Start values that are neither a cell nor a heading, so a call that leaves them untouched
    // fails the checks.
    int row = -2, col = -2;
    const QPoint at = Centre(6, 3);
    grid.CellAtPoint(at.x(), at.y(), row, col);
    EXPECT_EQ(std::pair(row, col), std::pair(6, 3));
    // Two pixels from the top is inside the column headings, which are reported as row 0.
    grid.CellAtPoint(at.x(), 2, row, col);
    EXPECT_EQ(std::pair(row, col), std::pair(0, 3));

    QSignalSpy right(&book, &TF1Book::RClick);
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, at);
    ASSERT_EQ(right.count(), 1);
    EXPECT_EQ(right.at(0).at(0).toInt(), 6);
    EXPECT_EQ(right.at(0).at(1).toInt(), 3);
    EXPECT_EQ(book.Row(), 1); // the host moves the selection, not the grid

    QSignalSpy dbl(&book, &TF1Book::DblClick);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(dbl.count(), 1);
    // A double click only raises the signal; the grid doesn't open an editor for it.
    EXPECT_FALSE(book.Editing());
    EXPECT_EQ(std::pair(book.Row(), book.Col()), std::pair(6, 3));

    // A column heading selects the whole column, grown over the merged title.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(at.x(), 2));
    EXPECT_EQ(book.GetSelection(0), (TF1Range{1, 1, F1MaxRows, 8}));
    // The row heading works the same way, but no merged area crosses row 6, so the selection stays
    // one row high.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(2, at.y()));
    EXPECT_EQ(book.GetSelection(0), (TF1Range{6, 1, 6, F1MaxCols}));
}

TEST_F(Book6Test, TheReleaseOfAKeyPressedInAnotherWindowIsNotTheGrids)
{
    QStringList ups;
    QObject::connect(&book, &TF1Book::KeyUp, [&](int key, int) { ups << QString::number(key); });
    // Lets the box open for the first Enter alone; the full key click at the end has to pass
    // without one.
    bool boxOnEnter = true;
    QObject::connect(&book, &TF1Book::KeyDown, [&](int &key, int) {
        if (key != F1KeyEnter || !boxOnEnter)
            return;
        boxOnEnter = false;
        // A message box answered with Enter: its press closes the box, and the
        // release reaches the grid the box handed the keyboard back to.
        QTimer::singleShot(0, [] { QTest::keyPress(QApplication::activeModalWidget(), Qt::Key_Return); });
        // Blocks in an event loop of its own. The timer set above fires inside that loop and
        // presses Return, which ends the call.
        QMessageBox::information(&grid, QStringLiteral("提示"), QStringLiteral("保存完毕"));
    });
    grid.setFocus();
    // Returns only after the box has come and gone, so the release in the next line has lost its
    // press to the other window.
    QTest::keyPress(&grid, Qt::Key_Return);
    QTest::keyRelease(&grid, Qt::Key_Return);
    EXPECT_TRUE(ups.isEmpty());

    // Press and release both belong to the grid this time, so exactly one key-up with code 13
    // arrives.
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(ups, QStringList{QStringLiteral("13")});
}

// A number too wide for its cell is not cut at one side, where 2023-12-31
// would read as 3-12-31: two such numbers look alike, and unlike one that fits.
TEST_F(Book6Test, ANumberWiderThanItsCellIsNotCut)
{
    // An empty cell outside the money columns 3 to 7.
    const int row = 12, col = 2;
    // At the 256 units for 7 pixels that the resize test reckons with, this is 28 pixels, too
    // narrow for ten characters; the later 20 * 256 gives 140.
    book.SetColWidth(col, 4 * 256);
    TF1CellFormat date;
    date.SetNumberFormat(QStringLiteral("yyyy-mm-dd"));
    book.SetCellFormat(TF1Range{row, col, row, col}, date);
    // Writes the value, repaints and returns the inside of the cell without its border lines.
    const auto cell = [&](double value) {
        book.SetNumber(row, col, value);
        return Shot().copy(grid.CellRect(row, col).adjusted(1, 1, -1, -1));
    };
    const QImage wide = cell(45291);
    EXPECT_EQ(wide, cell(38000));
    book.SetColWidth(col, 20 * 256);
    // Cropped to the size of the narrow picture: images of different sizes are unequal anyway, and
    // the check would prove nothing.
    EXPECT_NE(cell(45291).copy(0, 0, wide.width(), wide.height()), wide);
}

TEST_F(Book6Test, TypingEditsInTheCellThroughTheFilter)
{
    QStringList log;
    // A handler rejects a character by setting it to null; this one lets digits through.
    QObject::connect(&book, &TF1Book::KeyPress, [&](QChar &ch) {
        if (!ch.isDigit())
            ch = QChar();
    });
    QObject::connect(&book, &TF1Book::EndEditing, [&](QString &text, bool &) { log << "end:" + text; });
    QObject::connect(&book, &TF1Book::KeyUp, [&](int key, int) { log << QString::number(key); });
    grid.setFocus();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Centre(6, 5));
    // The digit opens the editor and becomes its first character, while x is dropped by the
    // filter.
    QTest::keyClicks(&grid, "4x");
    ASSERT_TRUE(grid.Editor());
    EXPECT_TRUE(grid.Editor()->isVisible());
    EXPECT_EQ(grid.Editor()->geometry().center(), grid.CellRect(6, 5).center());
    QTest::keyClicks(grid.Editor(), "2y5");
    EXPECT_EQ(grid.Editor()->text(), QStringLiteral("425"));
    QTest::keyClick(grid.Editor(), Qt::Key_Return);
    EXPECT_FALSE(book.Editing());
    EXPECT_EQ(book.Number(6, 5), 425);
    // Key-ups of the typed digits may stand earlier in the log, so the commit is looked up and
    // only the entry after it is checked.
    const qsizetype end = log.indexOf("end:425");
    ASSERT_GE(end, 0);
    EXPECT_EQ(log.value(end + 1), QStringLiteral("13")); // the key-up after the commit
    // Enter moves on from row 6 to the row below.
    EXPECT_EQ(book.Row(), 7);

    // Escape throws an edit away.
    QTest::keyClicks(&grid, "9");
    QTest::keyClick(grid.Editor(), Qt::Key_Escape);
    EXPECT_FALSE(book.Editing());
    // The template leaves column 5 without values, so an empty cell means that the 9 was not
    // stored.
    EXPECT_EQ(book.CellType(7, 5), F1TypeEmpty);
}

TEST_F(Book6Test, SignsAndPointsAreTyped)
{
    grid.setFocus();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Centre(6, 5));
    // A sign starts an edit just as a digit does, and with no filter connected the characters
    // arrive as typed.
    QTest::keyClicks(&grid, "-");
    ASSERT_TRUE(grid.Editor());
    QTest::keyClicks(grid.Editor(), "1.5=");
    EXPECT_EQ(grid.Editor()->text(), QStringLiteral("-1.5="));
}

TEST_F(Book6Test, InputMethodTextGoesThroughTheFilterToo)
{
    QObject::connect(&book, &TF1Book::KeyPress, [](QChar &ch) {
        if (ch == u'乙')
            ch = QChar();
    });
    grid.setFocus();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Centre(6, 8));
    QInputMethodEvent first;
    first.setCommitString(QStringLiteral("甲乙"));
    // The first commit goes to the grid itself, which opens the editor with what the filter leaves
    // of it.
    QCoreApplication::sendEvent(&grid, &first);
    ASSERT_TRUE(grid.Editor());
    EXPECT_EQ(grid.Editor()->text(), QStringLiteral("甲"));
    QInputMethodEvent more;
    more.setCommitString(QStringLiteral("乙丙"));
    // From here the editor gets the input; 乙 is dropped again and 丙 is added after the 甲.
    QCoreApplication::sendEvent(grid.Editor(), &more);
    EXPECT_EQ(grid.Editor()->text(), QStringLiteral("甲丙"));
    // Tab commits the edit, as Enter does.
    QTest::keyClick(grid.Editor(), Qt::Key_Tab);
    EXPECT_EQ(book.Text(6, 8), QStringLiteral("甲丙"));
}

TEST_F(Book6Test, DraggingSelectsAndControlClickAddsABlock)
{
    const QPoint from = Centre(5, 2), to = Centre(7, 4);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
    // A move with the left button held: no button changed, hence NoButton first, and the held one
    // goes into the second argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), grid.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(book.GetSelection(0), (TF1Range{5, 2, 7, 4}));
    // The active cell stays where the drag began.
    EXPECT_EQ(std::pair(book.Row(), book.Col()), std::pair(5, 2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, Centre(10, 6));
    ASSERT_EQ(book.SelectionCount(), 2);
    EXPECT_EQ(book.GetSelection(1), (TF1Range{10, 6, 10, 6}));
}

TEST_F(Book6Test, DraggingAHeadingBorderResizes)
{
    const QRect cell = grid.CellRect(5, 3);
    const int before = book.ColWidth(3);
    // One pixel right of the column's last one, at a height inside the heading.
    const QPoint border(cell.right() + 1, 3);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, border);
    QMouseEvent move(QEvent::MouseMove, QPointF(border + QPoint(40, 0)),
                     grid.viewport()->mapToGlobal(QPointF(border + QPoint(40, 0))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, border + QPoint(40, 0));
    // 40 pixels are 40 * 256 / 7 = 1462 units. The tolerance of 37 is about one pixel.
    EXPECT_NEAR(book.ColWidth(3), before + 40 * 256 / 7, 256 / 7 + 1);

    // Rows by the lower border of their heading.
    const QRect row = grid.CellRect(6, 2);
    const QPoint lower(3, row.bottom() + 1);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, lower);
    QMouseEvent down(QEvent::MouseMove, QPointF(lower + QPoint(0, 10)),
                     grid.viewport()->mapToGlobal(QPointF(lower + QPoint(0, 10))), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(grid.viewport(), &down);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, lower + QPoint(0, 10));
    // Heights take 15 units to a pixel, so the drag of 10 pixels adds 150.
    EXPECT_EQ(book.RowHeight(6), (row.height() + 10) * 15);

    book.SetAllowResize(false);
    const int now = book.ColWidth(3);
    // Looked up again, since the first drag has moved the border.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, QPoint(grid.CellRect(5, 3).right() + 1, 3));
    QCoreApplication::sendEvent(grid.viewport(), &move);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton);
    EXPECT_EQ(book.ColWidth(3), now);
}

TEST_F(Book6Test, LosingTheFocusFiresExitButKeepsTheEdit)
{
    QLineEdit other;
    other.show();
    grid.setFocus();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, Centre(6, 5));
    QTest::keyClicks(&grid, "7");
    // Created once the edit is open, so that it counts only what the change of window causes.
    QSignalSpy exit(&book, &TF1Book::Exit);
    QApplication::setActiveWindow(&other);
    other.setFocus();
    QCoreApplication::processEvents();
    EXPECT_GE(exit.count(), 1);
    EXPECT_TRUE(book.Editing());
}

} // namespace
