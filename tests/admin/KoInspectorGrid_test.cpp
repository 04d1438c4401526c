/*
 * Tests an inspector grid whose current row is edited through a panel of column editors. The
 * fixture builds five columns with their titles in row 0 and records the row changes and check box
 * clicks that are reported. The tests follow the values from cell to editor on SelectRow or
 * RefreshRow and back from editor to cell on input, and check that loading the editors raises no
 * list change.
 */
#include "KoInspectorGrid.h"
#include "WidgetHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Columns: 0 read-only number, 1 masked edit, 2 drop-down list, 3 check box, 4 button.
class KoInspectorGrid : public ::testing::Test
{
protected:
    // The window is shown and activated last, since hasFocus in the Escape test is true only in an
    // active window.
    void SetUp() override
    {
        grid.SetColCount(5);
        grid.SetColumnKind(1, TKoInspectorCol::ckMaskEdit);
        grid.SetColumnKind(2, TKoInspectorCol::ckList)->List()->addItems({"字符型", "数字型"});
        check = grid.SetColumnKind(3, TKoInspectorCol::ckCheck);
        check->OnCheck = [this] { ++checks; };
        button = grid.SetColumnKind(4, TKoInspectorCol::ckButton);
        button->ButtonCaption = "...";
        grid.OnInspectorGridRowChange = [this](QObject *, int row) { changes << row; };
        for (int col = 0; col < 5; ++col)
            grid.SetCells(col, 0, QStringList{"编码", "名称", "类型", "必填", "代码"}[col]);
        ShowActive(&grid);
    }

    // The column's editor may be the wanted widget or a container around it, so its children are
    // searched next; the result is null when neither fits.
    template <class Editor>
    Editor *EditorOf(int col)
    {
        QWidget *editor = grid.Column(col)->Editor();
        auto *own = qobject_cast<Editor *>(editor);
        return own ? own : editor->findChild<Editor *>();
    }

    TKoInspectorGrid grid;
    TKoInspectorCol *check = nullptr;
    TKoInspectorCol *button = nullptr;
    QList<int> changes;
    int checks = 0;
};

TEST_F(KoInspectorGrid, AnEmptyGridHasNoCurrentRowAndNoEditors)
{
    EXPECT_TRUE(grid.IsEmpty());
    // The title row counts, so an empty grid has one row and data rows start at 1.
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.CurrentRow(), -1);
    grid.SelectRow(1);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_FALSE(grid.EditorPanel()->isVisible());
    EXPECT_EQ(grid.Cells(2, 0), "类型");
}

TEST_F(KoInspectorGrid, RowsAreAddedWithOrWithoutBecomingCurrent)
{
    EXPECT_EQ(grid.AddRow(true), 1);
    EXPECT_EQ(grid.AddRow(false), 2);
    EXPECT_EQ(grid.CurrentRow(), 1);
    EXPECT_EQ(changes, QList<int>{1});
    EXPECT_TRUE(grid.EditorPanel()->isVisible());
    // A new row's check box starts in the column's default state.
    EXPECT_EQ(grid.Cells(3, 2), "否");
    // The default is read when a row is added: rows 1 and 2 exist already, and row 3 starts with
    // 是.
    check->DefaultChecked = true;
    EXPECT_EQ(grid.Cells(3, grid.AddRow(false)), "是");
}

TEST_F(KoInspectorGrid, TheEditorsShowAndWriteTheCurrentRow)
{
    grid.AddRow(false);
    grid.SetCells(1, 1, "电话");
    grid.SetCells(2, 1, "日期型"); // not an entry of the list
    grid.SetCells(4, 1, "A");
    grid.SelectRow(1);
    EXPECT_EQ(EditorOf<QLineEdit>(1)->text(), "电话");
    EXPECT_EQ(EditorOf<QComboBox>(2)->currentIndex(), -1);
    EXPECT_EQ(EditorOf<QToolButton>(4)->text(), "A");
    EXPECT_EQ(grid.Cells(2, 1), "日期型"); // loading writes nothing

    // Input in an editor reaches the cell of the current row at once, without a call to store it.
    EditorOf<QLineEdit>(1)->setText("联系电话");
    EditorOf<QComboBox>(2)->setCurrentIndex(1);
    EditorOf<QCheckBox>(3)->click();
    EXPECT_EQ(grid.Cells(1, 1), "联系电话");
    EXPECT_EQ(grid.Cells(2, 1), "数字型");
    EXPECT_EQ(grid.Cells(3, 1), "是");
    EXPECT_EQ(EditorOf<QCheckBox>(3)->text(), "是");
    EXPECT_EQ(checks, 1);

    // With an empty cell the button falls back to its ButtonCaption; RefreshRow brings the changed
    // cell into the editor.
    grid.SetCells(4, 1, "");
    grid.RefreshRow();
    EXPECT_EQ(EditorOf<QToolButton>(4)->text(), "...");
    SaveGrab(&grid, "KoInspectorGrid");
}

TEST_F(KoInspectorGrid, DeletingAndExchangingRows)
{
    for (int i = 0; i < 3; ++i)
        grid.SetCells(1, grid.AddRow(true), QString("行%1").arg(i + 1));
    grid.ExchangeRows(1, 3);
    EXPECT_EQ(grid.Cells(1, 1), "行3");
    EXPECT_EQ(grid.Cells(1, 3), "行1");

    // The rows now read 行3, 行2, 行1. Removing the middle one moves 行1 up to row 2, and column 0 is
    // numbered to match; the count of 3 includes the title row.
    grid.DeleteRow(2, true);
    EXPECT_EQ(grid.RowCount(), 3);
    EXPECT_EQ(grid.Cells(0, 2), "2");
    EXPECT_EQ(grid.Cells(1, 2), "行1");
    grid.DeleteRow(1, false);
    grid.DeleteRow(1, false); // the only row: the grid is empty, not a row of empty texts
    EXPECT_TRUE(grid.IsEmpty());
    EXPECT_EQ(grid.CurrentRow(), -1);
    EXPECT_FALSE(grid.EditorPanel()->isVisible());
}

TEST_F(KoInspectorGrid, TheColumnsRaiseTheirEventsAndEscapeLeavesTheEditor)
{
    int listChanges = 0, clicks = 0;
    grid.Column(2)->OnChange = [&] { ++listChanges; };
    button->OnButtonClick = [&] { ++clicks; };
    grid.AddRow(true);
    grid.SetCells(2, 1, "字符型");
    grid.RefreshRow(); // loading raises nothing
    EXPECT_EQ(listChanges, 0);
    EditorOf<QComboBox>(2)->setCurrentIndex(1);
    EXPECT_EQ(listChanges, 1);
    EditorOf<QToolButton>(4)->click();
    EXPECT_EQ(clicks, 1);

    QLineEdit *edit = EditorOf<QLineEdit>(1);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_TRUE(grid.DataGrid()->hasFocus());
}

TEST_F(KoInspectorGrid, SettingTheCurrentRowMovesTheEditorsWithoutReloadingThem)
{
    grid.SetCells(1, grid.AddRow(false), "一");
    grid.SetCells(1, grid.AddRow(false), "二");
    grid.SelectRow(1);
    // Drops the entry made by SelectRow, so the list shows only what follows.
    changes.clear();
    // Moves the current row alone: the editor keeps 一 from row 1, and no change is reported until
    // RefreshRow loads row 2.
    grid.SetCurrentRow(2);
    EXPECT_EQ(grid.CurrentRow(), 2);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(EditorOf<QLineEdit>(1)->text(), "一");
    grid.SetCurrentRow(3); // outside the rows: ignored
    EXPECT_EQ(grid.CurrentRow(), 2);
    grid.RefreshRow();
    EXPECT_EQ(EditorOf<QLineEdit>(1)->text(), "二");
    EXPECT_EQ(changes, QList<int>{2});
}

TEST_F(KoInspectorGrid, TitleWidthsMoveOnlyWhenResizingIsAllowed)
{
    // Widths set by code apply while the sections are still Fixed, a mode that only keeps the user
    // from dragging them.
    grid.SetColWidths({86, 188, 98, 40, 40});
    EXPECT_EQ(grid.ColWidths(), (QList<int>{86, 188, 98, 40, 40}));
    EXPECT_EQ(grid.DataGrid()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    grid.SetIsColResize(true);
    EXPECT_EQ(grid.DataGrid()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

} // namespace
