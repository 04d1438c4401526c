#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QTableWidget;
class TKoInspectorGrid;

// One column of an inspector grid and the editor that shows its cell of the
// current row.
class TKoInspectorCol
{
public:
    enum TKind { ckReadOnly = 0, ckMaskEdit = 1, ckList = 2, ckCheck = 3, ckButton = 4 };

    TKind Kind() const { return FKind; }
    int Index() const { return FIndex; }
    QWidget *Editor() const { return FEditor; }
    // The drop-down list of a ckList column (nullptr for other kinds), for its entries.
    QComboBox *List() const;

    QString YesText = QStringLiteral("是");
    QString NoText = QStringLiteral("否");
    bool DefaultChecked = false; // a new row's check box
    QString ButtonCaption;
    bool AlwaysShowCaption = false;
    std::function<void()> OnChange; // a drop-down list wrote its cell
    std::function<void()> OnCheck;  // a check box wrote its cell
    std::function<void()> OnButtonClick;

private:
    friend class TKoInspectorGrid;
    TKind FKind = ckReadOnly;
    int FIndex = 0;
    QWidget *FEditor = nullptr; // owned by the grid's editor panel
};

// A grid of text rows under a title row in which only the current row is
// edited, through one editor per column laid over that row. Every value is
// text in the grid; the editors show and change the current row's cells.
// Rows are numbered from 1; row 0 of Cells is the title row.
class TKoInspectorGrid : public QFrame
{
    Q_OBJECT
public:
    explicit TKoInspectorGrid(QWidget *parent = nullptr);
    ~TKoInspectorGrid() override;

    int ColCount() const;
    // Columns are added as read-only columns or removed from the end.
    void SetColCount(int count);
    int TitleHeight() const;
    void SetTitleHeight(int height);
    bool IsColResize() const { return FIsColResize; }
    void SetIsColResize(bool resize);
    QList<int> ColWidths() const;
    void SetColWidths(const QList<int> &widths);

    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString &text);

    // Appends a data row and returns its number; with select it becomes current.
    int AddRow(bool select);
    void ClearRows();
    // Removes a data row, with renumber writing 1, 2, ... into column 0.
    void DeleteRow(int row, bool renumber);
    void ExchangeRows(int rowA, int rowB);
    int CurrentRow() const; // -1 when there is none
    int RowCount() const;   // the data rows + 1 for the title
    bool IsEmpty() const { return RowCount() == 1; }
    // Makes the row current and loads its editors (ignored outside 1 .. RowCount()-1).
    void SelectRow(int row);
    void RefreshRow();
    // Moves the current row and the editors there without loading them.
    void SetCurrentRow(int row);
    void Renumber();
    TKoInspectorCol *SetColumnKind(int col, TKoInspectorCol::TKind kind);
    TKoInspectorCol *Column(int col) const;

    QTableWidget *DataGrid() const { return FGrid; }
    QWidget *EditorPanel() const { return FPanel; }

    // Raised with the data grid and the row when a row is activated.
    std::function<void(QObject *sender, int row)> OnInspectorGridRowChange;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Activate(int row);
    void PlacePanel();
    void LoadEditor(TKoInspectorCol &col, const QString &text);
    void WriteCell(const TKoInspectorCol &col, const QString &text);
    void MakeEditor(TKoInspectorCol &col);

    QTableWidget *FGrid;
    QWidget *FPanel;
    std::vector<std::unique_ptr<TKoInspectorCol>> FCols;
    bool FIsColResize = false;
    bool FLoading = false; // editors being loaded: their changes are not the user's
};
