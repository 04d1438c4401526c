// A sub-table's template of 200 x 60 cells with 50 row conditions and their
// fetch rules, saved and loaded again through the designer's model and
// storage on SQLite, against a floor that uses none of our layers: the
// book's payload deflated with zlib into the same stream, the rows replaced
// and read back through the SQLite C interface with plain statements, and
// the stream inflated and its cells and border pieces built into lists.
// Every cell and every rule read back is checked, off the clock on both
// sides.

#include "../BenchBook.h"
#include "../BenchDb.h"
#include "DMConnUnt.h"
#include "RpSchema_Lib.h"
#include "RpTempletDesignStore.h"
#include "TempletDesignInfo.h"

#include <QCoreApplication>

namespace {

// The body is what the fixed rows and columns leave: 197 rows by 58 columns, starting at row 4,
// column 3. The conditions take rows 4 to 53, so kConditions may not exceed 197 or they would run
// past the grid.
const int kRows = 200, kCols = 60, kFixedRows = 3, kFixedCols = 2, kConditions = 50;
const int32_t kClassID = 1, kTBID = 1, kZBID = 1;

// A condition and a fetch rule in their stored forms, as long as real ones.
QString ConditionText(int row)
{
    // The argument is the condition's index from 0, not its grid row. It makes each text
    // different, so a rule read back under the wrong row is noticed.
    return QStringLiteral("searchtype=0\r\ncondrowcount=2\r\nrelative0=\r\nfield0=A0107\r\ncompare0==\r\nvalue0=%1\r\n"
                          "flag0=0\r\nrelative1=and\r\nfield1=A0111\r\ncompare1=>=\r\nvalue1=1990-01-01\r\nflag1=0\r\n"
                          "filterexpr=")
        .arg(row);
}

QString FetchText(int row)
{
    // The decimal count cycles through 0, 1 and 2, so neighbouring rows carry different fetch
    // rules.
    return QStringLiteral("way=1\r\nexpr=C0104\r\ntransexpr=C0104\r\nfields=C0104\r\ntable=C01\r\nusedecimal=1\r\n"
                          "decimalcount=%1\r\nissearchdw=0\r\nscantype=1")
        .arg(row % 3);
}

struct Template
{
    // The one sample both sides save and compare against; it has to stay unchanged once Fill has
    // run.
    TF1Book Book;
    TempletDesignInfo Info{true};
};

// Made once: the book and its model.
void Fill(Template &t)
{
    TF1Book &book = t.Book;
    book.SetMaxRow(kRows);
    book.SetMaxCol(kCols);
    book.SetText(1, 1, QStringLiteral("职工人数及工资总额统计表"));
    book.ActiveSheet().Merge({1, 1, 2, kCols});
    for (int col = kFixedCols + 1; col <= kCols; ++col)
        book.SetText(kFixedRows, col, QStringLiteral("项目%1").arg(col));
    for (int row = kFixedRows + 1; row <= kRows; ++row) {
        book.SetText(row, 1, QStringLiteral("单位%1").arg(row));
        // Steps of a quarter are exact in binary, so the figures can be compared for equality
        // after a round trip: row 4, column 3 holds 400.75.
        for (int col = kFixedCols + 1; col <= kCols; ++col)
            book.SetNumber(row, col, row * 100 + col * 0.25);
    }
    book.SetCellFormat({kFixedRows + 1, kFixedCols + 1, kRows, kCols}, BorderedFigureFormat());

    TempletDesignInfo &info = t.Info;
    info.FixedRows = kFixedRows;
    info.FixedCols = kFixedCols;
    info.DataRows = kRows - kFixedRows;
    info.DataCols = kCols - kFixedCols;
    info.Name = QStringLiteral("职工工资表");
    for (int n = 0; n < kConditions; ++n) {
        // Condition and fetch rule are stored under the same key, row and column -1, which is how
        // the two lists are paired again later. Index 0 goes to row 4 and index 49 to row 53.
        info.Conditions.Set(kFixedRows + 1 + n, -1, ConditionText(n));
        info.FetchWays.Set(kFixedRows + 1 + n, -1, FetchText(n));
    }
}

Template &Sample()
{
    static Template *sample = [] {
        auto *made = new Template;
        Fill(*made);
        return made;
    }();
    return *sample;
}

BenchDatabase &Database()
{
    static BenchDatabase database(false);
    return database;
}

TDMConn &Conn()
{
    // Never deleted. The destructor of TDMConn closes and removes its Qt connection, which at
    // static destruction would happen after main's QCoreApplication is gone.
    static TDMConn *conn = [] {
        Database(); // the login globals name its file
        auto *made = new TDMConn;
        BenchCheck(CreateRpSchema(*made), QStringLiteral("schema"));
        return made;
    }();
    return *conn;
}

using Rules = QVector<std::tuple<int, QString, QString>>;

// The rules read back (row, condition, fetch rule) against the sample's; the
// number of values compared.
std::int64_t CheckRules(const Rules &rules)
{
    // The count is compared first because the loop below only looks at rows that were read, and an
    // empty result would pass it.
    BenchCheck(rules.size() == kConditions, QStringLiteral("%1 conditions read").arg(rules.size()));
    for (const auto &[row, condition, fetch] : rules) {
        // The reverse of the row computed in Fill: row 4 gives index 0, from which both expected
        // texts are made again.
        const int n = row - kFixedRows - 1;
        BenchCheck(condition == ConditionText(n) && fetch == FetchText(n), QStringLiteral("rule of row %1").arg(row));
    }
    // Two texts are compared for each rule, so 50 rules count as 100 values.
    return 2 * std::int64_t(rules.size());
}

void DesignerModel(benchmark::State &state)
{
    // Fetched ahead of the loop, so connecting and creating the schema stay out of the timing.
    TDMConn &conn = Conn();
    std::int64_t checked = 0;
    TRpTempletTarget target{kClassID, kTBID, kZBID, Sample().Info.Name, true};
    for (auto _ : state) {
        // The save works on a copy, because the sample itself is what later iterations save again.
        TempletDesignInfo info = Sample().Info;
        const TRpTempletSheet sheet{Sample().Book.WriteToBytes(), QString(), true};
        QString error;
        BenchCheck(SaveTempletDesign(conn, info, sheet, target, QStringLiteral("ADMIN"), &error),
                   QStringLiteral("save: ") + error);
        TempletDesignInfo loaded(true);
        TRpTempletSheet loadedSheet;
        BenchCheck(LoadTempletDesign(conn, kClassID, kTBID, kZBID, loaded, loadedSheet), QStringLiteral("load"));
        TF1Book read;
        read.ReadFromBytes(loadedSheet.Templet);

        state.PauseTiming();
        Rules rules;
        for (const TRpDesignRule &condition : loaded.Conditions.Items()) {
            // A condition without its fetch rule gives an empty text here, which CheckRules then
            // rejects, since FetchText is never empty.
            const TRpDesignRule *fetch = loaded.FetchWays.Find(condition.Row, condition.Col);
            rules.append({condition.Row, condition.Text, fetch ? fetch->Text : QString()});
        }
        // Assigned, not added up: the count reported is that of one iteration.
        checked = CheckSameCells(read, Sample().Book) + CheckRules(rules);
        state.ResumeTiming();
    }
    ReportChecked(state, checked);
}

void BindText(sqlite3_stmt *statement, int index, const QByteArray &utf8)
{
    // SQLITE_TRANSIENT makes SQLite take its own copy. Callers pass temporaries from toUtf8(),
    // which are gone before the statement is stepped.
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void PlainStatements(benchmark::State &state)
{
    // Called for its effect alone: the tables must exist before the statements below are prepared,
    // as SQLite refuses to compile a statement on an unknown table.
    Conn(); // the schema
    BenchSqlite db(Database().SqlitePath());
    // The ones written here and in the INSERT texts repeat kClassID, kTBID and kZBID. Change them
    // together, or the two sides no longer work on the same template.
    const QString where = QStringLiteral(" WHERE sClassID=1 AND sTBID=1 AND sZBID=1");
    const BenchSqlite::Statement insertZB = db.Prepare(QStringLiteral(
        "INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sOwnerUser, sDispOrder, sName, sIsPublic, sIsStandardTable, "
        "sFixedRows, sFixedCols, sDataRows, sDataCols, sTemplet) VALUES (1, 1, 1, 'ADMIN', 1, ?1, 1, 1, ?2, ?3, ?4, "
        "?5, ?6)"));
    // The column is fixed at -1, the value Fill gives every rule, so only the row and the two
    // texts are bound.
    const BenchSqlite::Statement insertCondition = db.Prepare(
        QStringLiteral("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sCondition, sFetchSetup) "
                       "VALUES (1, 1, 1, ?1, -1, ?2, ?3)"));
    const BenchSqlite::Statement selectZB = db.Prepare(QStringLiteral("SELECT sTemplet FROM Rp_ZB") + where);
    const BenchSqlite::Statement selectConditions =
        db.Prepare(QStringLiteral("SELECT sRow, sCondition, sFetchSetup FROM Rp_Condition") + where);
    const TempletDesignInfo &info = Sample().Info;
    const QByteArray name = info.Name.toUtf8();
    const QByteArray header = Sample().Book.WriteToBytes();
    // The payload is prepared once, off the clock; turning it into a stream is repeated in every
    // iteration.
    const QByteArray payload = BookPayload(header);
    std::int64_t checked = 0;
    for (auto _ : state) {
        const QByteArray stream = FloorBookStream(payload, header);
        // The deletes and the 51 inserts share one transaction, so the file is committed once per
        // iteration.
        db.Exec(QStringLiteral("BEGIN"));
        // Clears what the iteration before, or the other benchmark, left under these keys; the
        // SELECTs would otherwise find old rows too.
        db.Exec(QStringLiteral("DELETE FROM Rp_ZB") + where);
        BindText(insertZB.get(), 1, name);
        sqlite3_bind_int(insertZB.get(), 2, info.FixedRows);
        sqlite3_bind_int(insertZB.get(), 3, info.FixedCols);
        sqlite3_bind_int(insertZB.get(), 4, info.DataRows);
        sqlite3_bind_int(insertZB.get(), 5, info.DataCols);
        // SQLITE_STATIC means no copy is made, so the stream must stay alive and unchanged until
        // the statement has run. It is a local of this iteration and outlives the call.
        sqlite3_bind_blob(insertZB.get(), 6, stream.constData(), int(stream.size()), SQLITE_STATIC);
        db.Run(insertZB.get());
        db.Exec(QStringLiteral("DELETE FROM Rp_BiuldItems") + where);
        db.Exec(QStringLiteral("DELETE FROM Rp_Condition") + where);
        for (const TRpDesignRule &condition : info.Conditions.Items()) {
            sqlite3_bind_int(insertCondition.get(), 1, condition.Row);
            BindText(insertCondition.get(), 2, condition.Text.toUtf8());
            // The result of Find is used without a null check. This relies on Fill having stored a
            // fetch rule under the key of every condition.
            BindText(insertCondition.get(), 3, info.FetchWays.Find(condition.Row, condition.Col)->Text.toUtf8());
            db.Run(insertCondition.get());
        }
        db.Exec(QStringLiteral("COMMIT"));

        BenchCheck(sqlite3_step(selectZB.get()) == SQLITE_ROW, QStringLiteral("floor: no template row"));
        // The bytes are copied at once, because the column's pointer is valid only until the
        // statement is stepped or reset.
        const QByteArray read(static_cast<const char *>(sqlite3_column_blob(selectZB.get(), 0)),
                              sqlite3_column_bytes(selectZB.get(), 0));
        sqlite3_reset(selectZB.get());
        Rules rules;
        // No order is asked of the query and none is needed: CheckRules finds the expected texts
        // from the row number in each record.
        while (sqlite3_step(selectConditions.get()) == SQLITE_ROW)
            rules.append(
                {sqlite3_column_int(selectConditions.get(), 0),
                 QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(selectConditions.get(), 1))),
                 QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(selectConditions.get(), 2)))});
        sqlite3_reset(selectConditions.get());
        const BookFloorReader book(read);

        state.PauseTiming();
        checked = CheckFloorBook(book, Sample().Book) + CheckRules(rules);
        state.ResumeTiming();
    }
    ReportChecked(state, checked);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Fills the sample before any benchmark starts. The connection is made later, by the first
    // benchmark to run, ahead of its loop.
    Sample();
    RegisterBenchSides({{"DesignerModel", DesignerModel, 5}, {"PlainStatements", PlainStatements, 5}});
    return RunBenchmarksWithRatios(&argc, argv, {{"template-save-load", "DesignerModel", "PlainStatements", "1.5"}});
}
