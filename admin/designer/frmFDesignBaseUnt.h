#pragma once

#include "F1Types.h"
#include "frmBaseUnt.h"

#include <QList>
#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class TF1Book;
class TF1Book6;
class TF1CellFormat;

// The window a template is laid out in: the grid, its format tool bar and the
// Edit and Format menus with the generic cell commands (borders, merging,
// alignment, word wrap, font, clipboard, clearing, inserting and deleting rows
// and columns), plus the selection queries a derived designer asks before it
// changes rows or columns. Each command is a virtual handler, so a designer can
// replace it or run it and then note its own state.
class TfrmFDesignBase : public TFormBase
{
    Q_OBJECT

public:
    explicit TfrmFDesignBase(QWidget *parent = nullptr);

    TF1Book &Book() const;

    // The docks, menus and status bar live in a main-window area inside the form.
    QMainWindow *MainArea;
    TF1Book6 *F1;
    QToolBar *tbFormat;
    QMenuBar *MainMenu1;
    QMenu *mnEdit, *mnFormat, *mnLine, *mnHAlign, *mnVAlign;

    QAction *acLineLeft, *acLineRight, *acLineTop, *acLineBottom, *acLineRect, *acLineNone, *acLineAll, *acLineInside;
    QAction *acMergAll, *acMergCancel, *acInsertRow, *acinsertCol, *acDeleteRow, *acDeleteCol, *acBreakLine;
    QAction *acCellFont, *acCellCopy, *acCellPatse, *acCellPatseValue, *acCellClear, *acCellCut;
    QAction *acHAlignLeft, *acHAlignCenter, *acHAlignRight, *acVAligntop, *acVAlignCenter, *acVAlignBottom;

    // A notice over the form ("提示", information icon).
    void ShowMessage(const QString &text);

    // The rows of every whole-row block of the selection (columns 1..256),
    // each from the larger of its first row and start + 1 to its last; a
    // whole-sheet block adds start + 1 .. the last row only with wholeSheet.
    // Sorted as numbers when asked, duplicates kept. Returns the count.
    int SelectedRows(QList<int> &list, int start, bool wholeSheet, bool sort) const;
    // The same for whole-column blocks (rows 1..65536).
    int SelectedCols(QList<int> &list, int start, bool wholeSheet, bool sort) const;
    // Whether the whole row (column) can be selected without a merged area
    // stretching the selection beyond it; false with several selected
    // blocks. The selection is not changed.
    bool RowIsMergeFree(int row) const;
    bool ColIsMergeFree(int col) const;

protected:
    // The commands; a derived designer overrides what it does differently.
    virtual void ToggleBorder(int side);
    virtual void acLineRectExecute();
    virtual void acLineNoneExecute();
    virtual void acLineAllExecute();
    virtual void acLineInsideExecute();
    virtual void acMergAllExecute();
    virtual void acMergCancelExecute();
    virtual void acBreakLineExecute();
    virtual void acCellFontExecute();
    virtual void ApplyAlignment(bool horizontal, int value);
    virtual void acCellCopyExecute();
    virtual void acCellPatseExecute();
    virtual void acCellPatseValueExecute();
    virtual void acCellClearExecute();
    virtual void acCellCutExecute();
    virtual void acInsertRowExecute();
    virtual void acinsertColExecute();
    virtual void acDeleteRowExecute();
    virtual void acDeleteColExecute();
    // A double click on a cell: edits it in place keeping its text; the
    // base form lets the arrow keys end the edit.
    virtual void F1DblClick(int row, int col);
    // Called after a base command changed the grid's contents or formats.
    virtual void GridChanged() {}

    // Applies a format in which only the given attributes are set to the selection.
    void ApplyFormat(const TF1CellFormat &format);
    // Pastes what the clipboard holds (all, values or formats) at the
    // selection; a clipboard the grid cannot paste leaves it as it was and
    // gives false.
    bool PasteFromClipboard(TF1PasteKind what);
    // The base row (column) deletion; false, after telling the user, when a
    // merged area is in the way.
    bool DeleteSelectedLines(bool rows);

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    // Merges (or unmerges) the first block unless whole rows or columns are selected.
    void SetMerged(bool merged);
    int SelectedLines(bool rows, QList<int> &list, int start, bool wholeSheet, bool sort) const;
    bool LineIsMergeFree(bool row, int index) const;
};
