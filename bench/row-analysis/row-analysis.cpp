// The row and column window opened in row mode on a sub-table of 50 x 20
// figures for 500 units (500 lines rebuilt and filled), against one SELECT of
// the same rows through the SQLite C interface whose figures are set into a
// grid holding the same template. Both sides' figures are checked.

#include "../BenchDb.h"
#include "../BenchRatio.h"
#include "CrossDMConnUnt.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpCrossMisc.h"
#include "RpSchema_Lib.h"
#include "TF1Book.h"
#include "frmRpRowColDataUnt.h"

#include <QApplication>
#include <memory>

namespace {

const int kUnits = 500, kDataRows = 50, kDataCols = 20;
const int kTitleRows = 2, kTitleCols = 3; // two title columns and the number column
// Cells count from 1, so the first figure stands in row 3, column 4, just past the titles.
const int kFirstRow = kTitleRows + 1, kFirstCol = kTitleCols + 1;
const int32_t kClassID = 1, kTBID = 1, kZBID = 1, kFlag = 2;
// Evaluated during static initialisation, before main; it needs the ids declared above it in this
// file.
const QString kTable = GetZBDataTableName(kClassID, kTBID, kZBID);

double Figure(int unit, int col)
{
    // Each figure is a multiple of 0.5 between 1 and 4987, which a double holds exactly, so the
    // checks can compare with != and need no tolerance. Unit 1, column 1 gives 148 * 0.5 + 1 = 75.
    // No figure is 0, which sets them apart from the zeros stored in row 2.
    return (unit * 131 + col * 17) % 9973 * 0.5 + 1;
}

QByteArray TemplateStream()
{
    TF1Book book;
    // The size is 52 rows by 23 columns and is set first, since the loops below take their ends
    // from MaxRow() and MaxCol().
    book.SetMaxRow(kTitleRows + kDataRows);
    book.SetMaxCol(kTitleCols + kDataCols);
    book.SetText(1, 1, QStringLiteral("职工工资表"));
    for (int col = kFirstCol; col <= book.MaxCol(); ++col)
        book.SetText(1, col, QStringLiteral("项目%1").arg(col));
    for (int row = kFirstRow; row <= book.MaxRow(); ++row) {
        book.SetText(row, 1, QStringLiteral("行%1").arg(row));
        // The number column counts the data rows from 1: sheet row 3 gets 1 and sheet row 52 gets
        // 50.
        book.SetNumber(row, kTitleCols, row - kTitleRows);
    }
    return book.WriteToBytes();
}

struct Database
{
    Database() : Bench(false)
    {
        TDMConn conn;
        TDMRp rp(&conn);
        BenchCheck(CreateRpSchema(conn), QStringLiteral("schema"));
        BenchCheck(conn.ExecSQLValues(
                       QStringLiteral("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sIsStandardTable, sFixedRows, "
                                      "sFixedCols, sDataRows, sDataCols, sTemplet) VALUES (?,?,?,?,1,?,?,?,?,?)"),
                       {kClassID, kTBID, kZBID, QStringLiteral("职工工资表"), kTitleRows, kTitleCols, kDataRows,
                        kDataCols, TemplateStream()}),
                   QStringLiteral("sub-table"));
        QVector<TZBDataRow> rows;
        // Only 2 of the 50 data rows are stored per unit, 1,000 rows in all. Row 1 carries the
        // figures that both sides must show; row 2 holds zeros, which would fail the check if they
        // turned up in a unit's line.
        for (int unit = 1; unit <= kUnits; ++unit)
            for (int row = 1; row <= 2; ++row) {
                // The reference is good only until the next emplace_back, which may move the
                // elements, so the values are filled in at once. Values already has its 20 entries
                // and is indexed from 0, while columns count from 1.
                TZBDataRow &stored = rows.emplace_back(
                    TZBDataRow{unit, BenchPeriod(), BenchPeriod(), int16_t(kFlag), row, QVector<double>(kDataCols)});
                for (int col = 1; col <= kDataCols; ++col)
                    stored.Values[col - 1] = row == 1 ? Figure(unit, col) : 0;
            }
        BenchCheck(rp.WriteZBData(kTable, kDataCols, rows), QStringLiteral("figures"));
        Choice.ClassID = kClassID;
        Choice.TBID = kTBID;
        Choice.ZBIDs = QStringList{QString::number(kZBID)};
        // Ids and names are parallel lists, and their ascending order matches the lines the check
        // expects: unit n on the n-th line.
        for (int unit = 1; unit <= kUnits; ++unit) {
            Choice.DWIDs << QString::number(unit);
            Choice.DWNames << QStringLiteral("单位%1").arg(unit);
        }
        Choice.StartDate = Choice.EndDate = BenchPeriod();
    }
    BenchDatabase Bench;
    RpCross::TRpRowColChoice Choice;
};

Database &Data()
{
    static Database *data = new Database;
    return *data;
}

void CheckFigure(const TF1Book &grid, int unit, int col, const char *side)
{
    // Assumes one line per unit in id order: unit 1 is on row 3 and unit 500 on row 502.
    const double shown = grid.Number(kFirstRow + unit - 1, kFirstCol + col - 1);
    if (shown != Figure(unit, col))
        BenchFail(QStringLiteral("%1: unit %2 C%3 shows %4").arg(side).arg(unit).arg(col).arg(shown));
}

void RowWindow(benchmark::State &state)
{
    // Declared before the window that is built on it, so it is destroyed after the window.
    RpCross::TDMConn conn;
    QString error;
    BenchCheck(conn.ConnectAccess(Data().Bench.SqlitePath(), QString(), error), error);
    // This setting is shared through RpMisc() and not held by the window, so it is set before the
    // first window is built.
    RpCross::RpMisc().IsYearType = false;
    std::unique_ptr<RpCross::TfrmRpRowColData> window;
    for (auto _ : state) {
        // The new window is built before the assignment destroys the previous one, so from the
        // second round on the timing includes that destruction. The last window survives the loop
        // for the checks.
        window = std::make_unique<RpCross::TfrmRpRowColData>(conn);
        window->Fill(Data().Choice, false, true);
    }
    std::int64_t checked = 0;
    // 2 title rows and 500 units make 502 rows; a surplus line would escape the loop below, which
    // looks only at the expected cells.
    BenchCheck(window->F1Rp->MaxRow() == kTitleRows + kUnits, QStringLiteral("ours: lines"));
    for (int unit = 1; unit <= kUnits; ++unit)
        for (int col = 1; col <= kDataCols; ++col, ++checked)
            CheckFigure(*window->F1Rp, unit, col, "ours");
    ReportChecked(state, checked);
}

void SelectIntoGrid(benchmark::State &state)
{
    BenchSqlite db(Data().Bench.SqlitePath());
    const BenchSqlite::Statement templet =
        db.Prepare(QStringLiteral("SELECT sTemplet FROM Rp_ZB WHERE sClassID=1 AND sTBID=1 AND sZBID=1"));
    QStringList columns, units;
    for (int col = 1; col <= kDataCols; ++col)
        columns << QStringLiteral("C%1").arg(col);
    for (int unit = 1; unit <= kUnits; ++unit)
        units << QString::number(unit);
    // Ordering by sDWID lets the reading loop use a running line number as the unit's place.
    // Column 0 of the result is the unit, so C1 to C20 are found at indexes 1 to 20.
    const BenchSqlite::Statement figures = db.Prepare(
        QStringLiteral("SELECT sDWID,%1 FROM %2 WHERE sFlag=2 AND sDWID IN (%3) AND sRow=1 AND sStartDate=?1 AND "
                       "sEndDate=?1 ORDER BY sDWID")
            .arg(columns.join(QLatin1Char(',')), kTable, units.join(QLatin1Char(','))));
    std::unique_ptr<TF1Book> grid;
    for (auto _ : state) {
        BenchCheck(sqlite3_step(templet.get()) == SQLITE_ROW, QStringLiteral("floor: no template row"));
        // QByteArray copies the blob here; SQLite's pointer is no longer valid once the statement
        // is reset.
        const QByteArray stream(static_cast<const char *>(sqlite3_column_blob(templet.get(), 0)),
                                sqlite3_column_bytes(templet.get(), 0));
        sqlite3_reset(templet.get());
        grid = std::make_unique<TF1Book>();
        grid->ReadFromBytes(stream);
        // The template has only 52 rows; the grid is extended to 502 before the figures of 500
        // units are set.
        grid->SetMaxRow(kTitleRows + kUnits);
        // The one value bound to ?1 serves both dates. SQLITE_STATIC makes SQLite keep the pointer
        // without copying, so the text must outlive the stepping.
        sqlite3_bind_text(figures.get(), 1, BenchPeriodText(), -1, SQLITE_STATIC);
        int line = 0;
        while (sqlite3_step(figures.get()) == SQLITE_ROW) {
            for (int col = 1; col <= kDataCols; ++col)
                grid->SetNumber(kFirstRow + line, kFirstCol + col - 1, sqlite3_column_double(figures.get(), col));
            ++line;
        }
        sqlite3_reset(figures.get());
        BenchCheck(line == kUnits, QStringLiteral("floor: %1 units read").arg(line));
    }
    std::int64_t checked = 0;
    for (int unit = 1; unit <= kUnits; ++unit)
        for (int col = 1; col <= kDataCols; ++col, ++checked)
            CheckFigure(*grid, unit, col, "floor");
    ReportChecked(state, checked);
}

} // namespace

int main(int argc, char **argv)
{
    // The window is built off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable has to be set before it. A
    // platform already named in the environment is kept.
    QApplication app(argc, argv);
    Data();
    RegisterBenchSides({{"RowWindow", RowWindow, 3}, {"SelectIntoGrid", SelectIntoGrid, 3}});
    return RunBenchmarksWithRatios(&argc, argv, {{"row-analysis", "RowWindow", "SelectIntoGrid", "2"}});
}
