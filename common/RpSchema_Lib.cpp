/*
 * Creates the report database's tables, views, indexes and first rows, and deletes sub-tables,
 * table sets and classes together with what hangs on them. Static definition arrays drive the
 * creation: missing objects are made from them, their types put into the connection's dialect, and
 * the same arrays tell which names a complete database must have. CreateRpSchema needs its order,
 * since indexes and first rows can only go onto tables that exist. Deletion runs through two
 * cascades that open no transaction of their own, so that the public functions can join them
 * inside a single one.
 */
#include "RpSchema_Lib.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "PersonnelFunctions.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "RpUserKind.h"
#include "ZnEngineFunctions.h"

#include <QtDebug>
#include <algorithm>
#include <span>

namespace {

// Column lists in the Parts' order; DATE, MEMO, BIT and IMAGE stand for the
// dialect's types.
struct TableDefinition
{
    const char *name;
    // Its meaning depends on the array: a column list for the table arrays, the SELECT text for
    // kViews, the key's column names for kTableKeys.
    const char *columns;
};

// The type words DATE, MEMO, BIT and IMAGE must be written in capitals after a blank, because
// ColumnsFor finds them by that exact text. The other types go to both engines as they stand. A
// table added here is also expected by MissingRpSchemaMessage, so databases made earlier are
// reported as incomplete until it is created.
const TableDefinition kReportTables[] = {
    {"Rp_TBClass", "sClassID int, sDispOrder int, sName varchar(100), sDescript MEMO"},
    {"Rp_TB", "sTBID int, sClassID int, sDispOrder int, sName varchar(100), sDescript MEMO"},
    {"Rp_ZB",
     "sClassID int, sTBID int, sZBID int, sOwnerUser varchar(30), sDispOrder int, sName varchar(100), "
     "sDataRows int, sDataCols int, sFixedRows int, sFixedCols int, sRowCheck MEMO, sColCheck MEMO, "
     "sCellCheck MEMO, sRowCalc MEMO, sColCalc MEMO, sCellCalc MEMO, sGroupExpr MEMO, sNoteInfo MEMO, "
     "sPrintSetup MEMO, sIsStandardTable BIT, sIsPublic BIT, sTotalRange MEMO, sDataRange MEMO, "
     "sPersonRange MEMO, sReadOnlyRange MEMO, sTemplet IMAGE, sReserve varchar(200), sGeneralCondition MEMO, "
     "sRowIDStartRow int, sRowIDStartCol int, sColIDStartRow int, sColIDStartCol int, sReserve2 MEMO, "
     "sReserve3 MEMO"},
    {"Rp_BiuldItems",
     "sClassID int, sTBID int, sZBID int, sItemID varchar(6), sItemName varchar(100), sItemType varchar(1), "
     "sItemLen int, sItemOrder int, sDispWidth int, sSelected varchar(10), sItemDecimal int"},
    {"Rp_Condition",
     "sClassID int, sTBID int, sZBID int, sRow int, sCol int, sCondition MEMO, sFetchSetup MEMO, sReserve MEMO"},
    {"Rp_TBItems",
     "sClassID int NOT NULL, sTBID int NOT NULL, ItemID varchar(50) NOT NULL, ItemName varchar(100), "
     "ItemType varchar(5), ItemLen int, ItemInputMask varchar(200), ItemInputLen int, CodeID varchar(5), "
     "ItemAllowEmpty int, ItemOrder int, Reserve varchar(50), Reserve2 varchar(100)"},
    {"Rp_TBInfoItems", "sItemID varchar(10), sItemName varchar(100), sItemOrder int"},
    {"Rp_TBInfo", "sClassID int, sTBID int, sItemID varchar(10), sValue varchar(200)"},
    {"Rp_DW",
     "sClassID int, sTBID int, sDWID int, sFlag smallint, sName varchar(100), sDispOrder int, sDescript MEMO, "
     "sReserve varchar(100), sReserveInt int"},
    {"Rp_DWLevel", "sClassID int, sTBID int, sID int, sParent int, sDWID int, IsTotalDW int"},
    {"Rp_DWTotal", "sClassID int, sDWID int, sName varchar(100)"},
    {"Rp_ZBPriv", "SOwnerUser varchar(88), SClassID int, sTBID int, sZBID int, Reserve varchar(50)"},
    {"Rp_DWPriv", "SOwnerUser varchar(88), SClassID int, sTBID int, sDWName varchar(100), sFlag int"},
    {"Rp_FetchFC",
     "sClassID int, sTBID int, sZBID int, sDWID int, sStartDate DATE, sEndDate DATE, sDBIDs MEMO, "
     "sIncludeCondition BIT, sCondition MEMO, sRQ MEMO, sDW MEMO, sFetchSetup MEMO, sFetchConditionStr MEMO"},
    {"Rp_TotalFC",
     "sClassID int, sTBID int, sZBID int, sDWID int, sStartDate DATE, sEndDate DATE, sDWIDs MEMO, "
     "sDWNames MEMO, sStartDates MEMO, sEndDates MEMO"},
    {"Rp_TotalDataSetup", "sOwnerUser varchar(88), sID int, sName varchar(100), sSetup MEMO"},
    {"Rp_FetchDataSetup", "sOwnerUser varchar(88), sID int, sName varchar(100), sSetup MEMO, ConditionStr MEMO"},
    {"Jq_Config", "IsYearType BIT, AllSysType BIT, BackPicture MEMO, AdminPass MEMO, OperationPass MEMO"},
};

// The personnel product's tables, as far as the program reads them.
const TableDefinition kPersonnelTables[] = {
    {"SetTable", "SetID varchar(10), SetName varchar(100), DBType varchar(1), Selected varchar(1), DispOrder int"},
    {"SetItems",
     "SetID varchar(10), ItemID varchar(10), ItemName varchar(100), ItemType varchar(1), ItemLen int, "
     "ItemDecimal int, CodeID varchar(10), DispWidth int, ItemOrder int, Selected varchar(1)"},
    // Sign: the search letters of an item, which the code picker filters by.
    {"CodeItems",
     "CodeID varchar(10), CodeItemID varchar(40), CodeItemName varchar(100), Parent varchar(40), Child varchar(1), "
     "Sign varchar(40)"},
    {"Organization",
     "CodeID varchar(10), CodeItemID varchar(40), CodeItemName varchar(100), Parent varchar(40), Child varchar(1)"},
    {"CodeItemsPriv",
     "CodeID varchar(2) NOT NULL, CodeItemID varchar(40) NOT NULL, SOwnerUser varchar(88) NULL, "
     "PRIMARY KEY(CodeID,CodeItemID)"},
    // The person libraries (人员库) a person's PClassID names.
    {"PersonClass", "PClassID varchar(10), PClassName varchar(100), DispOrder int"},
    {"LoginGroup", "GroupID int, GroupName varchar(50)"},
    {"LoginUsers", "UserID int, UserName varchar(50), GroupID int"},
    // The person set and the repeating sets keep their rows per person in
    // DispOrder; a set's items are its columns.
    {"A01",
     "PersonID varchar(10), PClassID varchar(10), DispOrder int, A0101 varchar(50), A0107 varchar(40), "
     "A0111 DATE, A0124 varchar(40), A0131 float, A0141 DATE, A0199 MEMO, B0001 varchar(40), B0002 varchar(40)"},
    {"A02", "PersonID varchar(10), DispOrder int, A0201 varchar(40), A0205 DATE"},
    {"A04", "PersonID varchar(10), DispOrder int, A0405 varchar(40), A0415 DATE"},
    {"B01", "UnitID varchar(50), B0105 varchar(100), B0110 float"},
    {"G01", "TobID varchar(40), G0001 varchar(100)"},
    {"P_SearchGroup", "sID varchar(20), sName varchar(100), sChild varchar(1), sParent varchar(20)"},
    {"P_SearchPublic",
     "sID varchar(20), sName varchar(100), sGroupID varchar(20), SIsPublic int, SOwnerUser varchar(88), "
     "SDispOrder int, sCondition MEMO"},
};

// The left joins keep a sub-table or table set in the view even when its class row is missing; the
// joined name is then NULL.
const TableDefinition kViews[] = {
    {"View_Rp_ZB",
     "SELECT Rp_ZB.*, Rp_TBClass.sName AS sClassName, Rp_TB.sName AS sTBName FROM Rp_ZB "
     "LEFT JOIN Rp_TBClass ON Rp_TBClass.sClassID = Rp_ZB.sClassID "
     "LEFT JOIN Rp_TB ON Rp_TB.sClassID = Rp_ZB.sClassID AND Rp_TB.sTBID = Rp_ZB.sTBID"},
    {"View_Rp_TB",
     "SELECT Rp_TB.*, Rp_TBClass.sName AS sClassName, Rp_TB.sName AS sTBName FROM Rp_TB "
     "LEFT JOIN Rp_TBClass ON Rp_TBClass.sClassID = Rp_TB.sClassID"},
    {"View_Jq_SetItems",
     "SELECT SetTable.SetName, SetItems.SetID, SetItems.ItemName, SetItems.ItemID, SetItems.Selected "
     "FROM SetItems LEFT JOIN SetTable ON SetTable.SetID = SetItems.SetID"},
};

// The columns every read of a table gives, the parent's key first: an index
// of them (or a primary key that begins with them) spares a scan of the table
// at every read and write of a row. Only those columns: rows under one key
// stay in the order they were written, which reads without ORDER BY keep.
// Plain indexes: an older table may hold a key twice, which must not stop it
// from getting one. Jq_Config has one row.
const TableDefinition kTableKeys[] = {
    {"Rp_TBClass", "sClassID"},
    {"Rp_TB", "sClassID"},
    {"Rp_ZB", "sClassID, sTBID"},
    {"Rp_BiuldItems", "sClassID, sTBID, sZBID"},
    {"Rp_Condition", "sClassID, sTBID, sZBID"},
    {"Rp_TBItems", "sClassID, sTBID"},
    {"Rp_TBInfoItems", "sItemID"},
    {"Rp_TBInfo", "sClassID, sTBID"},
    {"Rp_DW", "sClassID, sTBID"},
    {"Rp_DWLevel", "sClassID, sTBID"},
    {"Rp_DWTotal", "sClassID"},
    {"Rp_ZBPriv", "SOwnerUser"},
    {"Rp_DWPriv", "SOwnerUser"},
    {"Rp_FetchFC", "sClassID, sTBID"},
    {"Rp_TotalFC", "sClassID, sTBID"},
    {"Rp_TotalDataSetup", "sOwnerUser"},
    {"Rp_FetchDataSetup", "sOwnerUser"},
    {"Rp_SJ_DataSpecial", "sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, sFlag"},
    {"Rp_SJ_NoteFloat", "sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, sFlag"},
    {"Rp_SJ_NoteText", "sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, sFlag"},
    {"SetTable", "SetID"},
    {"SetItems", "SetID"},
    {"CodeItems", "CodeID"},
    {"Organization", "CodeItemID"},
    {"CodeItemsPriv", "CodeID, CodeItemID"},
    {"PersonClass", "PClassID"},
    {"LoginGroup", "GroupID"},
    {"LoginUsers", "GroupID"},
    {"A01", "PersonID"},
    {"A02", "PersonID"},
    {"A04", "PersonID"},
    {"B01", "UnitID"},
    {"G01", "TobID"},
    {"P_SearchGroup", "sParent"},
    {"P_SearchPublic", "sGroupID"},
};

// Whether one of the indexes begins with the key's columns (names without case).
bool HasKeyIndex(const QList<QStringList> &indexes, const QStringList &key)
{
    // The size test comes first because std::equal reads as many columns as the key has. Order
    // counts: for the key sClassID, sTBID an index on sClassID, sTBID, sZBID will do, one on
    // sTBID, sClassID will not.
    return std::any_of(indexes.begin(), indexes.end(), [&](const QStringList &columns) {
        return columns.size() >= key.size()
            && std::equal(key.begin(), key.end(), columns.begin(),
                          [](const QString &a, const QString &b) { return SqlDialect::SameName(a, b); });
    });
}

// Replaces plain text, not parsed SQL. The match is case-sensitive and includes the leading blank,
// so in "sStartDate DATE" only the second word changes. A column whose own name began with DATE,
// MEMO, BIT or IMAGE in capitals would be altered as well.
QString ColumnsFor(const SqlDialect &dialect, const char *columns)
{
    QString text = QString::fromLatin1(columns);
    text.replace(QStringLiteral(" DATE"), QLatin1Char(' ') + dialect.DateTimeType());
    text.replace(QStringLiteral(" MEMO"), QLatin1Char(' ') + dialect.MemoType());
    text.replace(QStringLiteral(" BIT"), QLatin1Char(' ') + dialect.BitType());
    text.replace(QStringLiteral(" IMAGE"), QLatin1Char(' ') + dialect.ImageType());
    return text;
}

// The statement has no IF NOT EXISTS, so callers first make sure that the table is absent.
bool CreateTable(TDMConn &conn, const TableDefinition &table)
{
    return conn.ExecSQL(QStringLiteral("CREATE TABLE %1 (%2)")
                            .arg(QLatin1String(table.name), ColumnsFor(conn.Dialect(), table.columns)));
}

// The result points into a static array and stays valid for the whole run. Views and the three
// Rp_SJ_ tables are not in the searched arrays and give nullptr.
const TableDefinition *FindTable(const QString &name)
{
    using Tables = std::span<const TableDefinition>;
    for (const Tables tables : {Tables(kReportTables), Tables(kPersonnelTables)}) {
        for (const TableDefinition &table : tables) {
            if (SqlDialect::SameName(QLatin1String(table.name), name))
                return &table;
        }
    }
    return nullptr;
}

// The list of existing names is taken once by the caller and not refreshed here, so it must be
// current when this starts. A table that exists is left as it is, even when its columns differ
// from the definition.
bool CreateMissingTables(TDMConn &conn, const QStringList &existing)
{
    bool ok = true;
    // The statement stands to the left of "&& ok", so it is executed even after an earlier
    // failure; one failed table makes the result false but does not keep the others from being
    // tried.
    auto create = [&](const TableDefinition &table) {
        if (!SqlDialect::ContainsName(existing, QLatin1String(table.name)))
            ok = CreateTable(conn, table) && ok;
    };
    for (const TableDefinition &table : kReportTables)
        create(table);
    for (const TableDefinition &table : kPersonnelTables)
        create(table);
    // Views come after both table arrays because their SELECTs name tables of each. They are
    // looked up in the same list as the tables, which therefore has to contain view names too.
    for (const TableDefinition &view : kViews) {
        const QString name = QLatin1String(view.name);
        if (!SqlDialect::ContainsName(existing, name))
            ok = conn.ExecSQL(QStringLiteral("CREATE VIEW %1 AS %2").arg(name, QLatin1String(view.columns))) && ok;
    }
    // On SQLite the connection registers them itself.
    if (conn.Dialect().IsPostgreSQL()) {
        // These statements are sent at each call, without a test for functions that are already
        // there.
        for (const QString &sql : PostgresPersonnelFunctionsSQL() + ZnPostgresFunctionsSQL())
            ok = conn.ExecSQL(sql) && ok;
    }
    return ok;
}

// The one row of Jq_Config: yearly reports, switchable, the default
// background, no passwords yet.
bool InsertFirstRows(TDMConn &conn)
{
    // A row that is already there is kept, so settings and passwords in it survive a repeated run.
    if (conn.QueryInt(QStringLiteral("SELECT count(*) FROM Jq_Config")) > 0)
        return true;
    const SqlDialect &dialect = conn.Dialect();
    // Both flags take the same literal, as arg() replaces each occurrence of %1. The password
    // columns are not named and stay NULL.
    return conn.ExecSQL(
        QStringLiteral("INSERT INTO Jq_Config (IsYearType, AllSysType, BackPicture) VALUES (%1, %1, '.')")
            .arg(dialect.BoolLiteral(true)));
}

// Runs statements in order, stopping at the first that fails.
bool RunAll(TDMConn &conn, const QStringList &statements)
{
    for (const QString &sql : statements)
        if (!conn.ExecSQL(sql))
            return false;
    return true;
}

// Only builds the texts; nothing is executed here. One condition serves all the tables, so it may
// name only columns that each of them has, and it must not be empty, since WHERE is written in any
// case.
QStringList DeleteFrom(const QStringList &tables, const QString &where)
{
    QStringList statements;
    for (const QString &table : tables)
        statements << QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, where);
    return statements;
}

// For work whose steps are worth trying independently. Commit is asked for even when the cascade
// returned false, unlike in AllOrNothing, and the result is true only when both succeeded. An
// exception leaves before the commit is reached.
template <typename Cascade>
bool InOneTransaction(TDMConn &conn, Cascade cascade)
{
    TDMConnTrans trans(conn);
    const bool ok = cascade();
    return trans.Commit() && ok;
}

// A half-done delete would leave rows that no window reaches: the first
// failing step rolls the whole cascade back.
template <typename Cascade>
bool AllOrNothing(TDMConn &conn, Cascade cascade)
{
    TDMConnTrans trans(conn);
    // The && keeps a failed cascade from reaching Commit, and the transaction object then ends
    // uncommitted.
    return cascade() && trans.Commit();
}

// Deletes the sub-tables that the condition selects, with their own data tables. The condition is
// applied to Rp_ZB and to each table of the delete list, so it can use sClassID, sTBID and sZBID
// only. It needs a transaction opened by the caller.
bool ZBCascade(TDMConn &conn, const QString &where)
{
    QStringList statements;
    // The data tables' names are derived from the ids in Rp_ZB, so these rows must be read before
    // the statements below delete them; afterwards nothing would tell which tables to drop.
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT sClassID, sTBID, sZBID FROM Rp_ZB WHERE ") + where);
    const QStringList existing = conn.TableNames();
    while (query.next()) {
        const QString data = GetZBDataTableName(query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt());
        // A sub-table can have two tables, the second named like the first with a P at the end.
        // Each is tested for itself, so a sub-table with one or none of them is no error.
        for (const QString &table : {data, data + QLatin1Char('P')}) {
            if (SqlDialect::ContainsName(existing, table))
                statements << conn.Dialect().DropTableIfExists(table);
        }
    }
    // The deletes are appended behind the drops and RunAll keeps that order, ending at the first
    // failure so that the caller can roll back.
    statements << DeleteFrom({"Rp_BiuldItems", "Rp_Condition", "Rp_SJ_DataSpecial", "Rp_SJ_NoteFloat", "Rp_SJ_NoteText",
                              "Rp_ZB", "Rp_FetchFC", "Rp_TotalFC"},
                             where);
    return RunAll(conn, statements);
}

// Works like ZBCascade one level higher: the information table of each selected table set is found
// through Rp_TB before its row goes. The condition may use sClassID and sTBID but not sZBID, which
// these tables lack. Sub-tables are not touched here; DeleteRpTB and DeleteRpClass run ZBCascade
// first for them.
bool TBCascade(TDMConn &conn, const QString &where)
{
    QStringList statements;
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT sClassID, sTBID FROM Rp_TB WHERE ") + where);
    const QStringList existing = conn.TableNames();
    while (query.next()) {
        const QString info = GetDWInfoTableName(query.value(0).toInt(), query.value(1).toInt());
        if (SqlDialect::ContainsName(existing, info))
            statements << conn.Dialect().DropTableIfExists(info);
    }
    statements << DeleteFrom({"Rp_DW", "Rp_TBInfo", "Rp_TB", "Rp_TBItems"}, where);
    return RunAll(conn, statements);
}

} // namespace

// The three shared data tables are named by hand because they have no entry in the definition
// arrays. With 18 report tables, 15 personnel tables and 3 views this makes 39 names. The order
// matters to MissingRpSchemaMessage, which shows the first missing one as its example.
QStringList RpSchemaTableNames()
{
    QStringList names{QStringLiteral("Rp_SJ_DataSpecial"), QStringLiteral("Rp_SJ_NoteFloat"),
                      QStringLiteral("Rp_SJ_NoteText")};
    for (const TableDefinition &table : kReportTables)
        names << QLatin1String(table.name);
    for (const TableDefinition &table : kPersonnelTables)
        names << QLatin1String(table.name);
    for (const TableDefinition &view : kViews)
        names << QLatin1String(view.name);
    return names;
}

// Reads one statement per line, so a statement must not be spread over several lines. The first
// failure returns before the commit, and none of the script's earlier lines are kept.
bool RunSqlScript(TDMConn &conn, const QString &script, QString *error)
{
    TDMConnTrans trans(conn);
    for (QString line : script.split(QLatin1Char('\n'))) {
        // Trimmed before the tests, so that indented comments are recognised and the carriage
        // return of a Windows line end does not hide the closing semicolon.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        // Takes off one semicolon at the end; semicolons inside the line are passed on.
        if (line.endsWith(QLatin1Char(';')))
            line.chop(1);
        if (!conn.ExecSQL(line)) {
            // The caller gets the failing statement on the first line and the database's own
            // message below it. Passing nullptr is allowed.
            if (error)
                *error = line + QLatin1Char('\n') + conn.LastErrorText();
            return false;
        }
    }
    return trans.Commit();
}

// Rows in A01 count as proof that the data was loaded before: the script is then skipped and the
// call succeeds, so repeating it does not insert the people twice. When the count itself cannot be
// read, for example because A01 does not exist, the script is not started.
bool LoadPersonnelData(TDMConn &conn, const QString &script, QString *error)
{
    try {
        if (conn.QueryInt(QStringLiteral("SELECT count(*) FROM A01")) > 0)
            return true;
    } catch (const EDatabaseError &failure) {
        if (error)
            *error = QString::fromUtf8(failure.what());
        return false;
    }
    return RunSqlScript(conn, script, error);
}

// Creates just the named tables, without a transaction of its own. An unknown name is logged and
// makes the result false, but the remaining names are still handled.
bool CreateRpTables(TDMConn &conn, const QStringList &names)
{
    bool ok = true;
    for (const QString &name : names) {
        const TableDefinition *found = FindTable(name);
        if (!found) {
            qWarning().noquote() << "not a table of the report schema:" << name;
            ok = false;
        } else if (!conn.TableExists(name)) {
            // Existence is asked anew for each name, so a name given twice is created once and
            // then passed over.
            ok = CreateTable(conn, *found) && ok;
        }
    }
    return ok;
}

// An empty result means that the schema is complete. Only names are compared, not columns or
// indexes.
QString MissingRpSchemaMessage(TDMConn &conn)
{
    const QStringList present = conn.TableNames();
    QStringList missing;
    for (const QString &name : RpSchemaTableNames()) {
        if (!SqlDialect::ContainsName(present, name))
            missing << name;
    }
    // Must come before the message is built, which takes the first entry of the list.
    if (missing.isEmpty())
        return QString();
    // For the embedded database the command carries the file path; for the server it carries only
    // the switch.
    const QString command = conn.Dialect().IsPostgreSQL() ? QStringLiteral("korp-make-db --server")
                                                          : QStringLiteral("korp-make-db ") + LoginGlobals().DataBase;
    const QString database = conn.Dialect().IsPostgreSQL()
        ? QStringLiteral("服务器数据库 %1").arg(LoginGlobals().DBCatalog)
        : QStringLiteral("数据库 %1").arg(LoginGlobals().DataBase);
    // The single arguments fill %1 and %2 with the database and the number missing; the last call
    // fills %3 and %4 together with the example name and the command.
    return QStringLiteral(
               "%1 中没有报表系统的数据表（缺 %2 个，如 %3）。\n请在程序文件夹中运行\n    %4\n建立它们，再启动本程序。")
        .arg(database)
        .arg(missing.size())
        .arg(missing.first(), command);
}

// Can be repeated at will: a table that already has a fitting index is passed over, and so is a
// table that does not exist, which is not counted as a failure.
bool CreateRpTableKeys(TDMConn &conn)
{
    if (!conn.Connected())
        return false;
    bool ok = true;
    // Asked once: this runs at every start.
    const QStringList present = conn.TableNames();
    for (const TableDefinition &table : kTableKeys) {
        const QString name = QLatin1String(table.name);
        // The key is split at a comma followed by one blank, so kTableKeys must be written exactly
        // so. Without the blank, two columns would be compared as one name and no existing index
        // would ever fit.
        const QString columns = QLatin1String(table.columns);
        try {
            if (!SqlDialect::ContainsName(present, name)
                || HasKeyIndex(conn.IndexColumns(name), columns.split(QStringLiteral(", "))))
                continue;
        } catch (const EDatabaseError &) {
            // A table whose indexes cannot be read gets no new one, since it is unknown whether it
            // needs it; the others go on.
            ok = false; // logged by the connection
            continue;
        }
        // For Rp_ZB this gives an index Rp_ZB_Key on sClassID, sTBID.
        ok = conn.ExecSQL(QStringLiteral("CREATE INDEX %1_Key ON %1 (%2)").arg(name, columns)) && ok;
    }
    return ok;
}

// Completes an empty or partly filled database and leaves what exists alone, so it can be run
// again. Database exceptions from any step end here as a logged false.
bool CreateRpSchema(TDMConn &conn)
{
    if (!conn.Connected())
        return false;
    try {
        return InOneTransaction(conn, [&] {
            TDMRp rp(&conn);
            // Both results are stored before they are tested, so the shared data tables are
            // prepared even when one of the other tables failed.
            const bool tables = CreateMissingTables(conn, conn.TableNames());
            const bool shared = rp.PrepareSharedDataTables();
            // The indexes come after both kinds of tables because three of them belong to the
            // shared ones; CreateRpTableKeys reads the table names afresh and so sees what was
            // just created. After a failure above, indexes and first row are left out.
            return tables && shared && CreateRpTableKeys(conn) && InsertFirstRows(conn);
        });
    } catch (const EDatabaseError &error) {
        qWarning().noquote() << "report schema not created:" << error.what();
        return false;
    }
}

// Rows in either table stop the whole step, so that ids given out here cannot meet groups or users
// that are already there.
bool InsertRpLoginUsers(TDMConn &conn)
{
    if (conn.QueryInt(QStringLiteral("SELECT count(*) FROM LoginGroup")) > 0
        || conn.QueryInt(QStringLiteral("SELECT count(*) FROM LoginUsers")) > 0)
        return true;
    return InOneTransaction(conn, [&] {
        bool ok = true;
        int32_t id = 0;
        for (const QString &user : RpUserKinds()) {
            // Counted up before use, so ids begin at 1. Each kind gets a group and one user of the
            // same name and number: the second kind becomes group 2 and user 2 in group 2.
            ++id;
            // A user is inserted only when its group was, while a failure for one kind does not
            // keep the next from being tried.
            ok = conn.ExecSQLValues(QStringLiteral("INSERT INTO LoginGroup (GroupID, GroupName) VALUES (?, ?)"),
                                    {id, user})
                && conn.ExecSQLValues(
                    QStringLiteral("INSERT INTO LoginUsers (UserID, UserName, GroupID) VALUES (?, ?, ?)"),
                    {id, user, id})
                && ok;
        }
        return ok;
    });
}

// The condition is put into the SQL text as it is and must follow the column rule of ZBCascade.
bool DeleteRpZBs(TDMConn &conn, const QString &where)
{
    return AllOrNothing(conn, [&] { return ZBCascade(conn, where); });
}

// For table sets alone; DeleteRpTB also takes their sub-tables.
bool DeleteRpTBs(TDMConn &conn, const QString &where)
{
    return AllOrNothing(conn, [&] { return TBCascade(conn, where); });
}

bool DeleteRpZB(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId)
{
    return DeleteRpZBs(conn, GetZBWhere(classId, tbId, zbId));
}

bool DeleteRpTB(TDMConn &conn, int32_t classId, int32_t tbId)
{
    const QString where = GetTBWhere(classId, tbId);
    // Calls the cascades directly instead of DeleteRpZBs and DeleteRpTBs, which would each commit
    // for themselves: a failure in the second part could then no longer bring back the sub-tables.
    // One condition fits both, as all the tables involved have sClassID and sTBID.
    return AllOrNothing(conn, [&] { return ZBCascade(conn, where) && TBCascade(conn, where); });
}

bool DeleteRpClass(TDMConn &conn, int32_t classId)
{
    const QString where = GetClassWhere(classId);
    return AllOrNothing(conn, [&] {
        // The class row goes last, after its sub-tables and table sets, in the same transaction;
        // if this delete fails, they come back too.
        return ZBCascade(conn, where) && TBCascade(conn, where)
            && conn.ExecSQL(QStringLiteral("DELETE FROM Rp_TBClass WHERE ") + where);
    });
}
