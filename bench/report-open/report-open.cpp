// A report of 200 x 60 cells with 50 x 20 figures and a note opened in the
// editor's model (template information, workbook, grid set up, the unit's
// figures and notes read and shown), against the least the same opening
// needs without our layers: the workbook stream inflated with zlib and its
// cells decoded, and the same figure and note rows read through the SQLite C
// interface.
// Beside it (report-open/notes) the same opening on a database whose note
// tables hold 1.2 million rows of other units, against the first.
// Every side's figures are checked.

#include "../BenchReport.h"

#include <QCoreApplication>

namespace {

using namespace reportbench;

constexpr int kOtherNoteRows = 1'200'000;

ReportDatabase &Plain()
{
    static ReportDatabase *database = new ReportDatabase(ReportNotes{});
    return *database;
}
ReportDatabase &ManyNotes()
{
    static ReportDatabase *database = new ReportDatabase(ReportNotes{kOtherNoteRows});
    return *database;
}

void EditorOpen(benchmark::State &state, ReportDatabase &database)
{
    // The report of the last round is checked once the clock has stopped.
    std::unique_ptr<TF1Book> grid;
    std::unique_ptr<TRpEntryMgrInfo> info;
    for (auto _ : state) {
        info.reset();
        grid = std::make_unique<TF1Book>();
        info = OpenReport(*grid, kDWID, database);
    }
    std::int64_t checked = 0;
    for (int row = 1; row <= kDataRows; ++row)
        for (int col = 1; col <= kDataCols; ++col) {
            const QString shown = grid->Text(kFixedRows + row, kFixedCols + col);
            if (shown != TRpEntryMgrInfo::FigureText(Figure(row, col)))
                BenchFail(QStringLiteral("ours: R%1C%2 shows \"%3\"").arg(row).arg(col).arg(shown));
            ++checked;
        }
    const QString note = info->Notes.NoteText;
    BenchCheck(note.contains(TRpEntryMgrInfo::FigureText(kNoteFigure)) && note.contains(kNoteText),
               QStringLiteral("ours: the note reads \"%1\"").arg(note));
    ReportChecked(state, checked + 1);
}
void EditorOpenPlain(benchmark::State &state)
{
    EditorOpen(state, Plain());
}
void EditorOpenManyNotes(benchmark::State &state)
{
    EditorOpen(state, ManyNotes());
}

void StreamAndRows(benchmark::State &state)
{
    BenchSqlite db(Plain().Database.SqlitePath());
    const BenchSqlite::Statement templet =
        db.Prepare(QStringLiteral("SELECT sTemplet FROM Rp_ZB WHERE sClassID=1 AND sTBID=1 AND sZBID=1"));
    QStringList columns;
    for (int col = 1; col <= kDataCols; ++col)
        columns << QStringLiteral("C%1").arg(col);
    const BenchSqlite::Statement figures =
        db.Prepare(QStringLiteral("SELECT sRow,%1 FROM %2 WHERE sDWID=?1 AND sStartDate=?2 AND sEndDate=?2 AND "
                                  "sFlag=?3 ORDER BY sRow")
                       .arg(columns.join(QLatin1Char(',')), kTable));
    // The unit's note values, as the opening reads them: one statement per note table.
    const QString noteWhere = QStringLiteral(" WHERE sClassID=1 AND sTBID=1 AND sZBID=1 AND sDWID=?1 AND sFlag=?2 AND "
                                             "sStartDate=?3 AND sEndDate=?3");
    const BenchSqlite::Statement noteFigures =
        db.Prepare(QStringLiteral("SELECT sIndex, sData FROM Rp_SJ_NoteFloat") + noteWhere);
    const BenchSqlite::Statement noteTexts =
        db.Prepare(QStringLiteral("SELECT sIndex, sData FROM Rp_SJ_NoteText") + noteWhere);
    const auto readNote = [](sqlite3_stmt *notes, auto check) {
        sqlite3_bind_int(notes, 1, kDWID);
        sqlite3_bind_int(notes, 2, kFlag);
        sqlite3_bind_text(notes, 3, BenchPeriodText(), -1, SQLITE_STATIC);
        BenchCheck(sqlite3_step(notes) == SQLITE_ROW && check(notes), QStringLiteral("floor: the note"));
        sqlite3_reset(notes);
    };
    std::int64_t checked = 0;
    for (auto _ : state) {
        BenchCheck(sqlite3_step(templet.get()) == SQLITE_ROW, QStringLiteral("floor: no template row"));
        const QByteArray stream(static_cast<const char *>(sqlite3_column_blob(templet.get(), 0)),
                                sqlite3_column_bytes(templet.get(), 0));
        sqlite3_reset(templet.get());
        const BookFloorReader book(stream);
        BenchCheck(!book.Cells.empty(), QStringLiteral("floor: the workbook"));
        sqlite3_bind_int(figures.get(), 1, kDWID);
        sqlite3_bind_text(figures.get(), 2, BenchPeriodText(), -1, SQLITE_STATIC);
        sqlite3_bind_int(figures.get(), 3, kFlag);
        checked = 0;
        while (sqlite3_step(figures.get()) == SQLITE_ROW) {
            const int row = sqlite3_column_int(figures.get(), 0);
            for (int col = 1; col <= kDataCols; ++col) {
                if (sqlite3_column_double(figures.get(), col) != Figure(row, col))
                    BenchFail(QStringLiteral("floor: R%1C%2").arg(row).arg(col));
                ++checked;
            }
        }
        sqlite3_reset(figures.get());
        BenchCheck(checked == kDataRows * kDataCols, QStringLiteral("floor: %1 figures read").arg(checked));
        readNote(noteFigures.get(), [](sqlite3_stmt *note) { return sqlite3_column_double(note, 1) == kNoteFigure; });
        readNote(noteTexts.get(), [](sqlite3_stmt *note) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(note, 1))) == kNoteText;
        });
    }
    ReportChecked(state, checked);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Plain();
    ManyNotes();
    RegisterBenchSides({{"EditorOpen", EditorOpenPlain, 10},
                        {"StreamAndRows", StreamAndRows, 10},
                        {"EditorOpenManyNotes", EditorOpenManyNotes, 10}});
    return RunBenchmarksWithRatios(&argc, argv,
                                   {{"report-open", "EditorOpen", "StreamAndRows", "2"},
                                    {"report-open/notes", "EditorOpenManyNotes", "EditorOpen", "1.2"}});
}
