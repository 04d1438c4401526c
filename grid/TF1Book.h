#pragma once

#include "TF1CellFormat.h"
#include "TF1Clipboard.h"
#include "TF1Workbook.h"

#include <QObject>
#include <functional>
#include <utility>

// The grid control without a window: the whole grid interface the hosts
// call (cells, formats, borders, merges, sizes, headings, selection, view
// switches, structure operations, page breaks, files). Hidden grids and tests
// use it directly; the widget shows one. Every operation works on the active
// sheet; rows and columns count from 1. Refusals raise EF1Error and change
// nothing.
class TF1Book : public QObject
{
    Q_OBJECT

public:
    explicit TF1Book(QObject *parent = nullptr);
    ~TF1Book() override;

    // Every change goes through these two: they announce it (Changed).
    TF1Workbook &Workbook()
    {
        AnnounceChange();
        return FBook;
    }
    const TF1Workbook &Workbook() const { return FBook; }
    TF1Sheet &ActiveSheet()
    {
        AnnounceChange();
        return FBook.Active();
    }
    // Changes made while one lives are announced once, when the outermost
    // ends: a fill of thousands of cells wakes the views once, not per cell.
    class TChangeBatch
    {
    public:
        explicit TChangeBatch(TF1Book &book) : FBook(book) { ++FBook.FBatchDepth; }
        ~TChangeBatch()
        {
            if (--FBook.FBatchDepth == 0 && std::exchange(FBook.FBatchChanged, false))
                Q_EMIT FBook.Changed();
        }
        TChangeBatch(const TChangeBatch &) = delete;
        TChangeBatch &operator=(const TChangeBatch &) = delete;

    private:
        TF1Book &FBook;
    };
    const TF1Sheet &ActiveSheet() const { return FBook.Active(); }
    // The active sheet, for CopyRange from another book.
    const TF1Sheet *SheetHandle() const { return &FBook.Active(); }

    // Extent: what is shown, printed and stored.
    int MaxRow() const { return ActiveSheet().MaxRow(); }
    int MaxCol() const { return ActiveSheet().MaxCol(); }
    void SetMaxRow(int value) { ActiveSheet().SetMaxRow(value); }
    void SetMaxCol(int value) { ActiveSheet().SetMaxCol(value); }

    // Sheets, counted from 1.
    int NumSheets() const { return FBook.SheetCount(); }
    int Sheet() const { return FBook.ActiveIndex() + 1; }
    void SetSheet(int sheet);
    void InsertSheets(int sheet, int count);
    void DeleteSheets(int sheet, int count);
    QString SheetName(int sheet) const;
    void SetSheetName(int sheet, const QString &name);

    // Book defaults: cells without a font of their own use this one.
    QString DefaultFontName() const { return FBook.DefaultFontName; }
    void SetDefaultFontName(const QString &name) { Workbook().DefaultFontName = name; }
    double DefaultFontSize() const { return FBook.DefaultFontSize; }
    void SetDefaultFontSize(double size);
    int FontCharSet() const { return FBook.FontCharSet; }
    void SetFontCharSet(int charSet) { FBook.FontCharSet = charSet; }

    // Cell contents. Entry is the edit form; writing it acts as typing: ""
    // empties, "'x" or any cell formatted "@" keeps text, a plain number
    // becomes a number, anything else text. Text writes text verbatim.
    // Number reads a number, a logical, or a text that is a plain number.
    QString Entry(int row, int col) const;
    void SetEntry(int row, int col, const QString &entry);
    QString Text(int row, int col) const;
    // The text of a cell's value, as Text gives it.
    static QString ValueText(const TF1Cell &cell);
    void SetText(int row, int col, const QString &text);
    QString FormattedText(int row, int col) const;
    double Number(int row, int col) const;
    void SetNumber(int row, int col, double value);
    void SetLogical(int row, int col, bool value);
    int CellType(int row, int col) const;
    // The same for the active cell.
    QString Entry() const { return Entry(Row(), Col()); }
    void SetEntry(const QString &entry) { SetEntry(Row(), Col(), entry); }
    QString Text() const { return Text(Row(), Col()); }
    void SetText(const QString &text) { SetText(Row(), Col(), text); }

    void ClearRange(int row1, int col1, int row2, int col2, TF1ClearKind kind);
    void EditClear(TF1ClearKind kind); // every selected block

    // Formats. CreateNewCellFormat has nothing defined; GetCellFormat reads
    // the first selected block; SetCellFormat changes the defined attributes
    // of every selected block.
    TF1CellFormat CreateNewCellFormat() const { return TF1CellFormat(); }
    TF1CellFormat GetCellFormat() const { return CellFormat(GetSelection(0)); }
    void SetCellFormat(const TF1CellFormat &format);
    TF1CellFormat CellFormat(const TF1Range &range) const;
    void SetCellFormat(const TF1Range &range, const TF1CellFormat &format);
    // The format of one cell, its font resolved against the book defaults.
    TF1Xf CellXf(int row, int col) const;
    TF1Range MergedAreaAt(int row, int col) const { return ActiveSheet().MergedAreaAt(row, col); }
    // The format of a cell as its selection would read it (its merged
    // area's outline), without selecting it.
    TF1CellFormat CellFormatAt(int row, int col) const { return CellFormat(MergedAreaAt(row, col)); }

    QString NumberFormat() const { return GetCellFormat().NumberFormat(); }
    void SetNumberFormat(const QString &format);
    void SetPattern(int style, quint32 fg, quint32 bg);
    void GetPattern(int &style, quint32 &fg, quint32 &bg) const;
    void SetFont(const QString &name, double size, bool bold, bool italic, bool underline, bool strikeout,
                 quint32 color, bool outline, bool shadow);
    void SetAlignment(int hAlign, bool wordWrap, int vAlign);

    // Rows and columns: heights in twips, widths in 1/256 of a character;
    // index -1 means every row (column), setting the sheet's default.
    int ColWidth(int col) const;
    void SetColWidth(int col, int width) { SetColWidth(col, col, width); }
    void SetColWidth(int col1, int col2, int width);
    int ColWidthTwips(int col) const;
    void SetColWidthTwips(int col1, int col2, int twips);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height) { SetRowHeight(row, row, height, false); }
    void SetRowHeight(int row1, int row2, int height, bool defaultFlag);
    bool RowHeightDefaultFlag(int row) const;
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden) { SetColHidden(col, col, hidden); }
    void SetColHidden(int col1, int col2, bool hidden);
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden) { SetRowHidden(row, row, hidden); }
    void SetRowHidden(int row1, int row2, bool hidden);
    // Heading texts: unset shows the usual number or letters; "" a blank.
    QString ColHeadingText(int col) const;
    void SetColHeadingText(int col, const QString &text);
    void ResetColHeadingText(int col);
    bool HasColHeadingText(int col) const;
    QString RowHeadingText(int row) const;
    void SetRowHeadingText(int row, const QString &text);
    void ResetRowHeadingText(int row);
    bool HasRowHeadingText(int row) const;
    static QString ColumnLetters(int col);
    // Twips of a width in grid units: a character of 7 pixels is 105 twips.
    static int WidthUnitsToTwips(int units);
    static int TwipsToWidthUnits(int twips);

    // Active cell and selection. Selections grow over every merged area they
    // touch; setting the active cell selects it (grown the same way).
    int Row() const { return ActiveSheet().View.Row; }
    int Col() const { return ActiveSheet().View.Col; }
    void SetRow(int row) { SetActiveCell(row, Col()); }
    void SetCol(int col) { SetActiveCell(Row(), col); }
    void SetActiveCell(int row, int col);
    int SelectionCount() const { return int(ActiveSheet().View.Selection.size()); }
    TF1Range GetSelection(int index) const;
    void SetSelection(int row1, int col1, int row2, int col2);
    void SetSelection(const TF1Range &range) { SetSelection(range.Row1, range.Col1, range.Row2, range.Col2); }
    void AddSelection(const TF1Range &range);
    // The corners of the first block, settable one by one in any order.
    int SelStartRow() const { return GetSelection(0).Row1; }
    int SelStartCol() const { return GetSelection(0).Col1; }
    int SelEndRow() const { return GetSelection(0).Row2; }
    int SelEndCol() const { return GetSelection(0).Col2; }
    void SetSelStartRow(int row);
    void SetSelStartCol(int col);
    void SetSelEndRow(int row);
    void SetSelEndCol(int col);

    // Scrolling, frozen panes and zoom.
    int TopRow() const { return ActiveSheet().View.TopRow; }
    void SetTopRow(int row);
    int LeftCol() const { return ActiveSheet().View.LeftCol; }
    void SetLeftCol(int col);
    int FixedRow() const { return ActiveSheet().View.FixedRow; }
    void SetFixedRow(int row);
    int FixedCol() const { return ActiveSheet().View.FixedCol; }
    void SetFixedCol(int col);
    int FixedRows() const { return ActiveSheet().View.FixedRows; }
    void SetFixedRows(int rows);
    int FixedCols() const { return ActiveSheet().View.FixedCols; }
    void SetFixedCols(int cols);
    int ViewScale() const { return ActiveSheet().View.ViewScale; }
    void SetViewScale(int percent);
    int HdrWidth() const { return ActiveSheet().View.HdrWidth; }
    void SetHdrWidth(int twips);
    int HdrHeight() const { return ActiveSheet().View.HdrHeight; }
    void SetHdrHeight(int twips);

#define F1_SHEET_SWITCH(Name)                                                                                          \
    bool Name() const                                                                                                  \
    {                                                                                                                  \
        return ActiveSheet().View.Name;                                                                                \
    }                                                                                                                  \
    void Set##Name(bool value)                                                                                         \
    {                                                                                                                  \
        ActiveSheet().View.Name = value;                                                                               \
    }
    F1_SHEET_SWITCH(ShowGridLines)
    F1_SHEET_SWITCH(ShowZeroValues)
    F1_SHEET_SWITCH(ShowRowHeading)
    F1_SHEET_SWITCH(ShowColHeading)
#undef F1_SHEET_SWITCH

#define F1_BOOK_OPTION(Type, Name)                                                                                     \
    Type Name() const                                                                                                  \
    {                                                                                                                  \
        return FBook.Options.Name;                                                                                     \
    }                                                                                                                  \
    void Set##Name(Type value)                                                                                         \
    {                                                                                                                  \
        Workbook().Options.Name = value;                                                                               \
    }
    F1_BOOK_OPTION(bool, ShowTabs)
    F1_BOOK_OPTION(int, ShowHScrollBar)
    F1_BOOK_OPTION(int, ShowVScrollBar)
    F1_BOOK_OPTION(int, ShowSelections)
    F1_BOOK_OPTION(bool, EnterMovesDown)
    F1_BOOK_OPTION(bool, AllowInCellEditing)
    F1_BOOK_OPTION(bool, AllowSelections)
    F1_BOOK_OPTION(bool, AllowResize)
    F1_BOOK_OPTION(bool, AllowArrows)
    F1_BOOK_OPTION(bool, AllowTabs)
    F1_BOOK_OPTION(bool, AllowFormulas)
    F1_BOOK_OPTION(bool, AllowDelete)
    F1_BOOK_OPTION(bool, AllowFillRange)
    F1_BOOK_OPTION(bool, AllowMoveRange)
    F1_BOOK_OPTION(bool, AllowAutoFill)
    F1_BOOK_OPTION(bool, AllowEditHeaders)
    F1_BOOK_OPTION(bool, AllowCellTextDlg)
    F1_BOOK_OPTION(bool, AllowDesigner)
#undef F1_BOOK_OPTION

    // Structure operations. Whole rows (columns) move their heights (widths),
    // hidden flags, headings and page breaks with them. An operation that
    // would cut a merged area or push cells off the sheet raises.
    void InsertRange(int row1, int col1, int row2, int col2, TF1ShiftKind shift);
    void DeleteRange(int row1, int col1, int row2, int col2, TF1ShiftKind shift);
    // Moves values, formats, borders and merged areas; the source is left empty.
    void MoveRange(int row1, int col1, int row2, int col2, int rowOffset, int colOffset);
    // Copies values, formats, borders and merged areas of a range of another
    // (or the same) sheet to the block starting at (destRow1, destCol1).
    void CopyRange(int destRow1, int destCol1, int destRow2, int destCol2, const TF1Sheet *source, int srcRow1,
                   int srcCol1, int srcRow2, int srcCol2);

    // Page breaks: a break at r means a page starts at row r.
    void AddRowPageBreak(int row);
    void RemoveRowPageBreak(int row);
    bool IsRowPageBreak(int row) const
    {
        return ActiveSheet().RowBreaks.count(row) > 0;
    }
    void AddColPageBreak(int col);
    void RemoveColPageBreak(int col);
    bool IsColPageBreak(int col) const
    {
        return ActiveSheet().ColBreaks.count(col) > 0;
    }
    void ClearPageBreaks();
    // The first break at or after from; 0 when there is none.
    int NextRowPageBreak(int from) const;
    int NextColPageBreak(int from) const;
    TF1PageSetup GetPageSetup() const
    {
        return ActiveSheet().PageSetup;
    }
    void SetPageSetup(const TF1PageSetup &setup);

    // Files. Reading replaces the whole book; a read that fails raises
    // EF1ReadError and leaves the book as it was. After a read of an Excel
    // workbook, ReadNotice names what it left out, for the user to be told;
    // it is empty when nothing was.
    QByteArray WriteToBytes() const;
    void ReadFromBytes(const QByteArray &bytes);
    void Write(const QString &fileName, TF1FileType type) const;
    void Read(const QString &fileName);
    const QString &ReadNotice() const
    {
        return FReadNotice;
    }

    // In-cell editing (TF1BookEdit.cpp). StartEdit fires StartEditing, whose
    // handler may cancel; EndEdit fires EndEditing, whose handler may change
    // the text or cancel (the edit then stays open), and then stores the text
    // as an entry under the cell's format as it is at that moment; CancelEdit
    // closes without either. EndEdit and CancelEdit do nothing when no edit
    // is open.
    bool Editing() const
    {
        return FEdit.Open;
    }
    int EditRow() const
    {
        return FEdit.Row;
    }
    int EditCol() const
    {
        return FEdit.Col;
    }
    QString EditText() const
    {
        return FEdit.Text;
    }
    // The editor's text as the user changes it.
    void SetEditText(const QString &text)
    {
        FEdit.Text = text;
    }
    bool EditArrowsExit() const
    {
        return FEdit.ArrowsExit;
    }
    bool EditInCellFocus() const
    {
        return FEdit.InCellFocus;
    }
    void StartEdit(bool clear, bool inCellFocus, bool arrowsExitEditMode);
    void EndEdit();
    void CancelEdit();

    // The keyboard as the widget passes it on, with Windows key codes (13
    // Enter, 27 Escape, 9 Tab, 37..40 arrows, 46 Delete, 113 F2) and shift
    // states (TF1Shift). PressKey fires KeyDown, whose handler may zero the
    // key, then acts on it; true when the grid used the key. TypeChar fires
    // KeyPress, whose handler may change or swallow the character, then
    // starts an edit with it or adds it to the open one. FilterChar only
    // fires KeyPress (an editor that inserts the character itself).
    bool PressKey(int key, int shift);
    void TypeChar(QChar ch);
    QChar FilterChar(QChar ch);
    void ReleaseKey(int key, int shift)
    {
        Q_EMIT KeyUp(key, shift);
    }
    // Moves the active cell by rows and columns within the extent, over
    // hidden lines and merged areas; with extend the first block grows.
    void MoveActiveCell(int rows, int cols, bool extend);

    // Clipboard (TF1BookClipboard.cpp). EditCopy puts the first block,
    // clipped to the extent, on the clipboard as text and as cells;
    // EditPaste pastes at the first block's top-left corner, from cells when
    // the clipboard holds ours, else each text as an entry; EditCut copies,
    // then clears everything of the selection.
    void EditCopy();
    void EditCut();
    void EditPaste(TF1PasteKind what = F1ClearAll);
    // The clipboard used: the system's unless set (hidden grids, tests).
    void SetClipboard(IF1Clipboard *clipboard);
    IF1Clipboard &Clipboard() const;

    // Fits the widths of columns col1..col2 to the texts of rows row1..row2
    // (TF1BookAutoFit.cpp); an empty column keeps its width.
    void SetColWidthAuto(int row1, int col1, int row2, int col2, bool setDefault);
    // Widens columns col1..col2 that are narrower than their heading text.
    void WidenColsToHeadings(int col1, int col2);

Q_SIGNALS:
    // The selection or the active cell changed, by the user or by a call.
    void SelChange();
    // The whole book was replaced (read from a file).
    void BookReplaced();
    // Something the grid shows may have changed: any change through the
    // active sheet or the workbook.
    void Changed();
    // An edit opened or closed.
    void EditStateChanged();
    // Events of the control, by the user unless said otherwise.
    void KeyDown(int &key, int shift);
    void KeyPress(QChar &ch);
    void KeyUp(int key, int shift);
    void StartEditing(bool &cancel);              // user or call
    void EndEditing(QString &text, bool &cancel); // user or call
    void Click(int row, int col);
    void DblClick(int row, int col); // 0 for a heading
    void RClick(int row, int col, const QPoint &globalPos);
    void Exit(); // the grid lost the focus

private:
    void AnnounceChange()
    {
        if (FBatchDepth > 0)
            FBatchChanged = true;
        else
            Q_EMIT Changed();
    }
    void ApplyToSelection(const TF1CellFormat &format);
    void StoreSelection(std::vector<TF1Range> blocks, int row, int col);
    void SetSelectionCorner(int TF1Range::*field, int value);
    // Edits rows (or columns) first .. last, in either order.
    void EditLines(bool rows, int first, int last, const std::function<void(TF1LineInfo &)> &edit);
    static void CheckRowIndex(int row);
    static void CheckColIndex(int col);

    TF1Workbook FBook;
    int FBatchDepth = 0;
    bool FBatchChanged = false;
    // The first block as its corners were last set, before ordering and growing.
    TF1Range FRawFirstBlock;
    QString FReadNotice;

    struct EditState
    {
        bool Open = false;
        int Row = 0;
        int Col = 0;
        QString Text;
        bool ArrowsExit = false;
        bool InCellFocus = false;
    };
    EditState FEdit;
    IF1Clipboard *FClipboard = nullptr;
    QByteArray BlockBytes(const TF1Range &block) const;
    void OpenEdit(const QString &text, bool inCellFocus, bool arrowsExit);
};
