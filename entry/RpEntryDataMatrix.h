#pragma once

#include <QString>
#include <QVector>
#include <optional>
#include <stdexcept>
#include <vector>

class TRpEntryMgrInfo;

// A note number of the report that is no number.
class ERpEntryDataError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Where the texts between 『 and 』 of a note text lie, in text order.
struct TRpNotePair
{
    qsizetype From = 0;
    qsizetype Length = 0;
};
QVector<TRpNotePair> RpNotePairs(const QString &noteText);

// A figure as the operator typed or pasted it: plain, or with thousands
// separators ("1,234.5"); empty when the text is no number.
std::optional<double> RpFigureOfText(const QString &text);

// The figures of the open report's data area and its ten note numbers, as the
// in-table check and calculation read and write them. Rows and columns count
// from 1: a standard sub-table's matrix is its data area, a free-form one's the
// whole template (only its data and total cells read from the grid); row 0,
// columns 1 to 10 are the note numbers ① to ⑩; any other address reads 0 and
// takes no value.
class TveOneTableData
{
public:
    explicit TveOneTableData(const TRpEntryMgrInfo &info) : FInfo(info) {}

    // The report's note text, its numbers between 『 and 』 (empty: no notes).
    QString NoteText;

    void Clear();
    void SetSize(int rows, int cols);
    // Sizes, zeroes and fills the matrix from the grid and the note text. A
    // note number "-" or empty reads 0; any other text that is no number
    // raises ERpEntryDataError.
    void LoadFromGrid();

    double GetValue(int row, int col) const;
    void SetValue(int row, int col, double value);
    double GetNoteValue(int index) const;
    int Rows() const { return FRows; }
    int Cols() const { return FCols; }
    // The grid cell of a matrix cell.
    int GridRow(int row) const;
    int GridCol(int col) const;

private:
    bool Holds(int row, int col) const { return row >= 1 && row <= FRows && col >= 1 && col <= FCols; }
    void LoadNoteNumbers();

    const TRpEntryMgrInfo &FInfo;
    int FRows = 0;
    int FCols = 0;
    std::vector<double> FValues; // row by row
    std::vector<double> FNoteValues;
};
