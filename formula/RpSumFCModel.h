#pragma once
// Where a total cell's figure came from: the source units of its total by
// the source periods, read from the composition record (Rp_TotalFC), each
// crossing holding that unit's figure of the cell in that period, and a
// first line with the column sums. The drill-back window shows it.
#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

class TDMConn;

// The total cell asked about.
struct TRpSumFCPar
{
    qint32 ClassID = 0;
    qint32 TBID = 0;
    qint32 ZBID = 0;
    qint32 DWID = 0; // the unit shown in the editor (the total's target)
    qint32 Row = 0;  // data-area row in a standard sub-table, grid row in a free-form one
    qint32 Col = 0;  // counted the same way
    QDate StartDate; // the editor's period
    QDate EndDate;
    bool IsStandardTable = true;
};

// The report the editor is to open for a line of the window, and the cell
// it is to select there (Row and Col as in TRpSumFCPar).
struct TRpSumFCJump
{
    qint32 DWID = 0;
    QString DWName;
    QDate StartDate;
    QDate EndDate;
    qint32 Row = 0;
    qint32 Col = 0;
    bool IsStandardTable = true;
};

class TRpSumFCModel
{
public:
    // The composition (line for line) and the grid, from row and column 1.
    QStringList DWIDs, DWNames, StartDates, EndDates;
    int MaxRow = 0;
    int MaxCol = 0;
    QStringList ColHeadings; // columns 1 .. MaxCol
    // "空" where no figure was found; row 1 holds the sums.
    QString Text(int row, int col) const;

    // Reads the cell's sources. False, with an empty grid, when the cell has
    // no composition record. dwName: the editor's unit name (cell (1, 1));
    // cellText: the editor's own text of the cell, row 1 of a yearly report.
    // Raises EDatabaseError when the tables cannot be read.
    bool Load(TDMConn &conn, const TRpSumFCPar &par, bool monthly, const QString &dwName, const QString &cellText);

    // What a double click or Enter on (row, col) opens; none outside the grid
    // or for a unit whose stored id is not a number.
    std::optional<TRpSumFCJump> JumpTarget(int row, int col) const;

private:
    void Clear();
    void ReadFigures(TDMConn &conn, const QList<qint32> &units);
    void SumColumns();
    QString &At(int row, int col);

    TRpSumFCPar FPar;
    bool FMonthly = true;
    std::vector<QString> FCells; // row-major, MaxRow x MaxCol
};
