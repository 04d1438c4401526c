#pragma once

#include "RpEntryNotes.h"
#include "RpEntryUndo.h"
#include "RpSelZBDW.h"
#include "RpUserRights.h"
#include "TF1Sheet.h"
#include "veTempletInfo.h"

#include <QDate>
#include <QHash>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class TDMRp;
class TF1Book;

// A figure of the editor that cannot be saved (a cell holding text).
class ERpEntrySaveError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A figure cell the save would write whose stored figure someone else has
// changed since it was read here.
struct TRpEntryStoredElsewhere
{
    qsizetype Index; // in FigureCells
    QPoint Cell;
    double Read;   // stored when it was read (or saved) here
    double Stored; // stored now
    double Saving; // what this save would write
};

// The save found figures stored elsewhere in the meantime (listed in
// saving order); nothing was written.
class ERpEntrySaveConflict : public std::runtime_error
{
public:
    explicit ERpEntrySaveConflict(QVector<TRpEntryStoredElsewhere> cells)
        : std::runtime_error("figures stored elsewhere"), Cells(std::move(cells))
    {}
    QVector<TRpEntryStoredElsewhere> Cells;
};

// A figure cell and the figure it stands for.
struct TRpEntryFigure
{
    QPoint Cell;
    double Value;
};

// The report open in the editor: which sub-table, unit, data kind and period
// are shown on the grid, the sub-table's template information, and whether
// the figures on the grid differ from the stored ones.
class TRpEntryMgrInfo : public TRpSelZBDW
{
public:
    TRpEntryMgrInfo(TDMRp &rp, TF1Book *grid);
    TRpEntryMgrInfo(const TRpEntryMgrInfo &) = delete;
    TRpEntryMgrInfo &operator=(const TRpEntryMgrInfo &) = delete;

    TF1Book *Grid;
    std::function<void()> OnTemplateLoaded;
    std::function<void()> OnDataLoaded;
    TveTempletInfo TempletInfo;
    bool Modified = false;
    bool HorizontalInput = true;
    bool ShowHeadings = false;
    QString ReadOnlyText;
    // What the login user may do with the open report's figures.
    TRpRight Right = TRpRight::None;
    // The changes of the grid since the last load, for undo and redo.
    TveUndoRedo UndoRedo;
    // The sub-table's note with the unit's values, loaded and saved with the figures.
    TRpEntryNotes Notes;
    // Data rows stored beyond the template's data area at the last load: kept
    // in the database, not shown.
    int HiddenStoredRows = 0;

    // Loads the template and the figures unless all six keys are the open ones.
    // A report the login user holds no right on raises ERpRightsError, the
    // open one left as it was.
    void OpenReport(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, const QDate &startDate,
                    const QDate &endDate);
    // The template information and the workbook, and the grid set up for
    // entry. Raises EDatabaseError, EF1ReadError or EGridCellsError.
    void LoadTemplate(int32_t classId, int32_t tbId, int32_t zbId);
    // One unit's figures of the period. Raises EDatabaseError, or
    // ERpRightsError (nothing loaded) when the user holds no right on them.
    void LoadData(int32_t dwId, const QDate &startDate, const QDate &endDate);
    void ReloadData() { LoadData(DWID, StartDate, EndDate); }

    // Open the neighbouring unit or sub-table in display order that the login
    // user may open, keeping the other keys and the period; false, nothing
    // changed, when there is none.
    // Raise EDatabaseError.
    bool NextUnit() { return OpenNeighbourUnit(true); }
    bool PriorUnit() { return OpenNeighbourUnit(false); }
    bool NextSubTable() { return OpenNeighbourSubTable(true); }
    bool PriorSubTable() { return OpenNeighbourSubTable(false); }

    // White fills on the figure cells; the range colours of the read-only and
    // person-note cells (reading which person cells have persons stored); the
    // title areas.
    void ResetFills();
    void PaintRanges();
    void PaintHeadings();

    // Writes the figures changed since the load, all in one transaction;
    // a figure nobody changed keeps its stored precision. True when nothing
    // was modified or all was written; otherwise the failure (a cell holding
    // text, the database's refusal, a user who may only browse) has been
    // shown and nothing was written.
    // Written are the cells whose text differs from the one last loaded or
    // saved, however it came there (typing, the clipboard, undo, redo).
    // When someone else has stored other figures in those cells since, the
    // user chooses: write over them, or read the report again (the changes
    // here dropped, false), or neither (false).
    bool SaveData();
    // The same without the messages: raises ERpEntrySaveError,
    // ERpEntrySaveConflict or EDatabaseError, the database left as it was.
    void WriteChanges();

    // Every figure cell standing for a figure other than 0, in saving order:
    // one unchanged since the load or save its stored figure at full
    // precision, a changed one what a save writes. Cells holding text that
    // reads as no figure are left out.
    QVector<TRpEntryFigure> Figures() const;

    // The value a cell saves: its number; 0 when empty or holding the
    // read-only placeholder; raises ERpEntrySaveError for any other text.
    double GetSaveValue(int32_t row, int32_t col) const;
    // A stored figure as shown: at most five decimals, zero as an empty cell.
    static QString FigureText(double value);
    // The number that text reads as (0 for an empty one).
    static double FigureNumber(double value);

    // What the end of an edit of (row, col) leaves in the cell: a figure
    // (full-width digits made plain, zero as empty) marks the report modified;
    // a read-only cell keeps its text; "=N" copies a data row or column; other
    // text is refused (false) and the cell keeps its text. Cells that hold no
    // figure take any text. An accepted figure or copy is recorded for undo.
    bool EndEditText(int32_t row, int32_t col, QString &text);

    // Grid cells that hold figures, in saving order (free-form: the total
    // range first, then the data cells not in it).
    QVector<QPoint> FigureCells() const;

    bool IsFigureCell(int row, int col) const;

private:
    // The login user's right on a unit's figures of a sub-table; raises
    // ERpRightsError when there is none.
    TRpRight RequireBrowse(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId) const;
    void SetupGrid();
    // The id and name of the row of table next to (or before) the open one
    // in display order; false when there is none.
    bool ReadNeighbour(const QString &table, const QString &idColumn, const QString &sameKind, const QVariantList &keys,
                       bool next, int32_t &id, QString &name);
    // Whether the login user may open a unit's figures of a sub-table of the open table set.
    bool IsOpenable(int32_t zbId, int32_t dwId) const;
    bool OpenNeighbourUnit(bool next);
    bool OpenNeighbourSubTable(bool next);
    void ClearDataCells();
    // Whether the cells of one format index show text; figure cells mostly
    // share one, so it is asked once per run of them.
    struct TTextFormatMemo
    {
        int Xf = -1;
        bool IsText = false;
    };
    // Shows a loaded figure; false when it shows nothing (zero).
    bool ShowFigure(int row, int col, double value, TTextFormatMemo &textFormat);
    // The unit's figures of the period as stored now in the figure cells
    // (none for NULL), each with its place in cells (the FigureCells, which
    // a standard table lists row by row); rows of a standard table beyond
    // its data area are counted into hiddenRows.
    struct TStoredFigure
    {
        qsizetype Index;
        double Value;
    };
    QVector<TStoredFigure> ReadStoredFigures(const QVector<QPoint> &cells, int &hiddenRows) const;
    void FillReadOnlyText();
    // "=N" in a standard table: copies data row N along the row (HorizontalInput),
    // or data column N down the column, from the cell on; false for any other text.
    bool CopyLine(int32_t row, int32_t col, QString &text);
    // GetSaveValue of the cell's text, read by the caller.
    double SaveValueOf(int32_t row, int32_t col, const QString &text) const;
    // A figure cell whose text changed: the value it saves, and what it holds.
    struct TFigureChange
    {
        qsizetype Index; // in FigureCells
        QPoint Cell;
        double Value;
        TF1Cell Shown;
    };
    // The record of each of the cells (FigureCells), or none.
    std::vector<const TF1Cell *> HeldFigures(const QVector<QPoint> &cells) const;
    // The value figure cell index (of FigureCells) saves when it holds now
    // another value than at the last load or save; raises ERpEntrySaveError
    // for text that reads as no figure.
    std::optional<double> ChangedValue(qsizetype index, const QPoint &cell, const TF1Cell &now) const;
    // The changes whose cell no longer stores the figure read here (nor the
    // one to be written); run in the save's transaction, under its write lock.
    QVector<TRpEntryStoredElsewhere> StoredElsewhere(const QVector<QPoint> &cells,
                                                     const QVector<TFigureChange> &changes) const;
    void WriteStandardRows(const QVector<TFigureChange> &changes);
    void WriteSpecialCells(const QVector<TFigureChange> &changes);

    TDMRp &FRp;
    // What each figure cell held at the last load or save, in FigureCells
    // order: a save writes the cells whose value has changed since.
    std::vector<TF1Cell> FShown;
    // The figure stored in each figure cell (none: 0) at the last load or
    // save, at full precision, in FigureCells order.
    std::vector<double> FStored;
};
