#pragma once
// The detail grid of one report cell: its rows on a table fetched as the
// view scrolls, one column per item with an editor of the item's kind (dates
// 1800 to 2299, numbers of the item's length and decimals, text of its
// length, a memo for "M" items), every change written at once. A change the
// database refuses is shown and the cell keeps its stored value.

#include "veEditGridRows.h"

#include <QTableView>
#include <QWidget>
#include <memory>

class TDMConn;
class TveEditGridModel;

// The grid's own clipboard of one value and its item's kind.
struct TveEditGridClipBoard
{
    QString ItemType;
    QString Text;
    bool Empty = true;
};

class TveEditGrid : public QWidget
{
    Q_OBJECT

public:
    TveEditGrid(TDMConn &conn, QWidget *parent = nullptr);
    ~TveEditGrid() override;

    QTableView *Spread() const { return FSpread; }
    TveEditGridInfo &Info() { return FInfo; }
    const TveEditGridClipBoard &ClipBoard() const { return FClipBoard; }

    // Keeps the statement, lists its rows and lays out the item columns;
    // false when the rows cannot be read (the grid stays as it was).
    bool SetSQL(const QString &sql);
    bool Reload();
    // The number of rows the statement lists.
    int MaxRows() const;
    int MaxCols() const;
    // 1-based; 0 when there is none.
    int ActiveRow() const;
    int ActiveCol() const;
    void SetActiveCell(int row, int col);
    bool HasActiveCell() const;
    bool CanPaste() const;

    // 添加, 插入, 删除, 移动: each ends with the rows listed again.
    void AppendRow();
    void InsertRow();
    void DeleteRows();
    void MoveRow();
    void MoveRowBefore(int row, int target);
    // 复制, 剪切, 清空, 粘贴 on the active cell.
    void CopyCell();
    void CutCell();
    void ClearCell();
    void PasteCell();
    // Writes the value of a cell; nothing for a read-only item. False when
    // it was not written (shown to the user).
    bool SetCellValue(int row, int col, const QString &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetupColumns();
    void StoreColumnWidth(int column, int width);
    // The row's sID and order (1-based row); fetched when not listed yet.
    const TveEditGridRow *RowAt(int row);
    void ShowFailure(const QString &what);
    void MoveAfterEnter();
    int CharWidth() const;

    TDMConn &FConn;
    TveEditGridInfo FInfo;
    TveEditGridRows FRows{FConn, FInfo};
    TveEditGridClipBoard FClipBoard;
    QTableView *FSpread;
    TveEditGridModel *FModel;
    bool FSettingUp = false;
};
