#pragma once
// What the editor benchmarks share: a report of 200 x 60 cells whose last 50
// rows and 20 columns are its figures, stored on SQLite as the designer
// stores it (the workbook in Rp_ZB, one data row per figure row), and the
// report opened in the editor's model on a grid that stays off screen.

#include "BenchBook.h"
#include "BenchDb.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpEntryMgrInfo.h"
#include "RpSchema_Lib.h"
#include "TF1Book.h"

#include <memory>
#include <optional>

namespace reportbench {

const int kGridRows = 200, kGridCols = 60, kDataRows = 50, kDataCols = 20;
const int kFixedRows = kGridRows - kDataRows, kFixedCols = kGridCols - kDataCols;
const int32_t kClassID = 1, kTBID = 1, kZBID = 1, kDWID = 7, kFlag = 1;
const QString kTable = GetZBDataTableName(kClassID, kTBID, kZBID);

// A figure with more decimals than the editor shows, so reading it shows the rounding.
inline double Figure(int row, int col, int round = 0)
{
    return (row * 131 + col * 17 + round * 7) % 9973 * 0.125 + 0.000003;
}

// The workbook: titles over every fixed row and column, bordered figure cells.
inline QByteArray TemplateStream()
{
    TF1Book book;
    book.SetMaxRow(kGridRows);
    book.SetMaxCol(kGridCols);
    book.SetText(1, 1, QStringLiteral("职工人数及工资总额统计表"));
    book.ActiveSheet().Merge({1, 1, 2, kGridCols});
    for (int row = 3; row <= kFixedRows; ++row)
        for (int col = 1; col <= kGridCols; col += 3)
            book.SetText(row, col, QStringLiteral("项目%1-%2").arg(row).arg(col));
    for (int row = kFixedRows + 1; row <= kGridRows; ++row)
        for (int col = 1; col <= kFixedCols; col += 4)
            book.SetText(row, col, QStringLiteral("单位%1").arg(row));
    book.SetCellFormat({kFixedRows + 1, kFixedCols + 1, kGridRows, kGridCols}, BorderedFigureFormat());
    return book.WriteToBytes();
}

// A note on the sub-table (a number and a text mark) with the unit's values,
// and `otherRows` stored notes of other units in each note table.
struct ReportNotes
{
    int otherRows = 0;
};
inline const QString kNoteInfo = QStringLiteral("本月新增①人，说明：㈠");
inline const double kNoteFigure = 42.5;
inline const QString kNoteText = QStringLiteral("含临时工");

// The schema, the sub-table and one unit's figures of the benchmark period;
// with `notes`, the sub-table's note and its stored values.
class ReportDatabase
{
public:
    explicit ReportDatabase(std::optional<ReportNotes> notes = std::nullopt) : Database(false)
    {
        LoginGlobals().IsMonthType = true;
        Conn = std::make_unique<TDMConn>();
        Rp = std::make_unique<TDMRp>(Conn.get());
        BenchCheck(CreateRpSchema(*Conn), QStringLiteral("schema"));
        BenchCheck(Conn->ExecSQLValues(
                       QStringLiteral("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sIsStandardTable, sFixedRows, "
                                      "sFixedCols, sDataRows, sDataCols, sTemplet) VALUES (?,?,?,?,1,?,?,?,?,?)"),
                       {kClassID, kTBID, kZBID, QStringLiteral("职工工资表"), kFixedRows, kFixedCols, kDataRows,
                        kDataCols, TemplateStream()}),
                   QStringLiteral("sub-table"));
        QVector<TZBDataRow> rows;
        for (int row = 1; row <= kDataRows; ++row) {
            TZBDataRow &stored = rows.emplace_back(
                TZBDataRow{kDWID, BenchPeriod(), BenchPeriod(), int16_t(kFlag), row, QVector<double>(kDataCols)});
            for (int col = 1; col <= kDataCols; ++col)
                stored.Values[col - 1] = Figure(row, col);
        }
        BenchCheck(Rp->WriteZBData(kTable, kDataCols, rows), QStringLiteral("figures"));
        if (notes)
            StoreNotes(notes->otherRows);
    }

    BenchDatabase Database;
    std::unique_ptr<TDMConn> Conn;
    std::unique_ptr<TDMRp> Rp;

private:
    void StoreNotes(int otherRows)
    {
        BenchCheck(Conn->ExecSQLValues(QStringLiteral("UPDATE Rp_ZB SET sNoteInfo=? WHERE sClassID=? AND sTBID=? AND "
                                                      "sZBID=?"),
                                       {kNoteInfo, kClassID, kTBID, kZBID}),
                   QStringLiteral("note definition"));
        const TZBCellKey key{kClassID, kTBID, kZBID, kDWID, BenchPeriod(), BenchPeriod(), int16_t(kFlag), 0, 1};
        BenchCheck(Rp->WriteNoteFigure(key, kNoteFigure) && Rp->WriteNoteText(key, kNoteText),
                   QStringLiteral("the unit's notes"));
        // Other units' notes, ten to a unit, in both tables.
        BenchSqlite db(Database.SqlitePath());
        db.Exec(QStringLiteral("BEGIN"));
        for (const char *table : {"Rp_SJ_NoteFloat", "Rp_SJ_NoteText"}) {
            const BenchSqlite::Statement insert =
                db.Prepare(QStringLiteral("INSERT INTO %1 (sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, "
                                          "sIndex, sFlag, sData) VALUES (?1, ?1, ?1, ?2, ?3, ?3, ?4, ?5, ?6)")
                               .arg(QLatin1String(table)));
            for (int row = 0; row < otherRows / 2; ++row) {
                sqlite3_bind_int(insert.get(), 1, kClassID);
                sqlite3_bind_int(insert.get(), 2, kDWID + 1 + row / 10);
                sqlite3_bind_text(insert.get(), 3, BenchPeriodText(), -1, SQLITE_STATIC);
                sqlite3_bind_int(insert.get(), 4, row % 10 + 1);
                sqlite3_bind_int(insert.get(), 5, kFlag);
                sqlite3_bind_int(insert.get(), 6, row);
                db.Run(insert.get());
            }
        }
        db.Exec(QStringLiteral("COMMIT"));
    }
};

inline ReportDatabase &Report()
{
    static ReportDatabase *report = new ReportDatabase;
    return *report;
}

// The unit's report opened in the editor's model on grid.
inline std::unique_ptr<TRpEntryMgrInfo> OpenReport(TF1Book &grid, int32_t dwId = kDWID,
                                                   ReportDatabase &database = Report())
{
    auto info = std::make_unique<TRpEntryMgrInfo>(*database.Rp, &grid);
    info->Flag = kFlag;
    info->OpenReport(kClassID, kTBID, kZBID, dwId, BenchPeriod(), BenchPeriod());
    return info;
}

} // namespace reportbench
