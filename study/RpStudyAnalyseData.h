#pragma once

#include "RpStudyScriptParse_lib.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class TDMConn;
class TF1Book;

// The request of an analysis run: a template's kinds, conditions and sheet
// lines, and the values chosen for its third dimension. Lists are delimited
// (TScriptParses).
struct TTempletAnalyseParam
{
    QString RowKind;
    QString ColKind;
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t ZBID = -1;
    QString RowConditions;
    QString RowNumbers;
    QString ColConditions;
    QString ColNumbers;
    QString ThirdKind;
    int32_t ThirdClassID = -1; // -1 for periods
    int32_t ThirdTBID = -1;    // -1 for periods
    int32_t ThirdZBID = -1;    // always -1
    QString ThirdValues;
    QString ThirdNames;
};

// The title and data lines of a template's sheet.
struct TStudySheetSize
{
    int FixedRows = 0;
    int FixedCols = 0;
    int DataRows = 0;
    int DataCols = 0;
};

// The name of a third-dimension period: "From至To", or From alone when the
// two are equal.
QString StudyPeriodName(const QString &fromDate, const QString &toDate);

// Why the third values cannot run against the template: units or indicators
// of another table set than the template's (unit ids repeat across table
// sets, so they would name other units' figures); empty when they fit.
QString StudyThirdTableSetRefusal(const TTempletAnalyseParam &param);

// One stored figure the sheet shows: a cell of a data table (or of
// Rp_SJ_DataSpecial, with the sub-table's ids) for one unit and period, data
// kind 2.
struct TStudyFigureKey
{
    int32_t Table = 0;                       // the window's number of the data table
    int32_t ClassID = 0, TBID = 0, ZBID = 0; // special values only
    int32_t Row = 0, Col = 0, DWID = 0;
    QDate Start, End;

    bool operator==(const TStudyFigureKey &) const = default;
};
size_t qHash(const TStudyFigureKey &key, size_t seed = 0);

// The run of an analysis (one per result window): for each data line of the
// template, the figures of its cells written across its sheet row (or down
// its sheet column in mode 1). Figures are fetched per data table and
// indicator row, units and periods bound, and kept: stepping through the
// third values reads only what the window has not read yet.
class TAnalyseData
{
public:
    explicit TAnalyseData(TDMConn &conn, TStudyClock clock = {});

    void SetParam(const TTempletAnalyseParam &param) { FParam = param; }
    const TTempletAnalyseParam &Param() const { return FParam; }

    // 0: rows are indicators; 1: columns are; 2: neither (the third value is).
    int GetMode() const;
    // Asked of the database once per name and window: a table created while
    // the window is open counts as missing until it is opened again.
    bool TableExists(const QString &name);

    // Fills the sheet for the third value: each cell (on its line and the
    // crossing line, at their bound sheet lines) the figure, 15
    // significant digits, or empty where none is stored. A line whose
    // condition does not read, or whose data table is missing, is emptied.
    // Returns what the user is to be told, each text once: the missing data
    // tables (once per window), the conditions refused. progress(done,
    // count) follows the lines. Raises EDatabaseError when the database
    // refuses a fetch: the lines of the run are emptied first.
    QStringList Run(const QString &thirdValue, TF1Book &sheet, const std::function<void(int, int)> &progress = {});
    // The next run reads every figure anew (刷新).
    void ForgetFetched() { FFetched.clear(); }
    // Statements sent to the database so far (for the measurements).
    int FetchCount() const { return FFetchCount; }

private:
    // A sheet cell and the figure it shows.
    struct TCell
    {
        int Row = 0, Col = 0;
        TStudyFigureKey Key;
    };
    // A data line: one indicator, its cells across units or periods.
    struct TLine
    {
        QList<TCell> Cells;
        QString Table;         // as named in SQL
        bool Readable = false; // false: emptied
    };
    struct TGroup;

    QList<TLine> PlanLines(const QString &thirdValue, QStringList &told);
    // Reads the figures of the lines that are not read yet, per data table
    // and indicator row; progress per line.
    void FetchMissing(const QList<TLine> &lines, const std::function<void(int, int)> &progress);
    void FetchGroup(const TGroup &group);
    // A number for the data table, kept for the window.
    int32_t TableNumber(const QString &name);

    TDMConn &FConn;
    TStudyClock FClock;
    TTempletAnalyseParam FParam;
    QHash<QString, bool> FTables;          // by lower-case name
    QHash<QString, int32_t> FTableNumbers; // by lower-case name
    QSet<QString> FReported;               // missing data tables told in this window
    // Every figure read; NaN where nothing is stored.
    QHash<TStudyFigureKey, double> FFetched;
    int FFetchCount = 0;
};
