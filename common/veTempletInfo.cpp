/*
 * Loads a sub-table's template from the database and brings its data table and person-list table
 * into the shape that template describes. LoadTemplet has to run before EnsureDataTables, which
 * relies on the ids, DataCols, IsStandardTable and BuildItems left by the load. An existing
 * person-list table is compared with the items through its declared column types, and a difference
 * leads to a rebuild that carries the rows over in a scratch table. The TDMRp given to the
 * constructor is held by reference and supplies the connection, so it must outlive this object.
 */
#include "veTempletInfo.h"

#include "DMConnUnt.h"
#include "RpKey_Lib.h"

#include <QDebug>
#include <QHash>

namespace {

// The columns a person-list table has besides its items. PersonTableMatches counts them and
// RebuildPersonTable copies them unconditionally, so the list must agree with what
// ZBPersonTableSQL creates; otherwise each check would find a mismatch.
const QStringList PersonKeyColumns = {QStringLiteral("sDWID"), QStringLiteral("sStartDate"), QStringLiteral("sEndDate"),
                                      QStringLiteral("sFlag"), QStringLiteral("sRow"),       QStringLiteral("sCol"),
                                      QStringLiteral("sID"),   QStringLiteral("sDispOrder")};

// The declared type of each column (lower case, by lower-case name), with
// the length of a character column: "varchar(20)", "float", "date".
QHash<QString, QString> ColumnTypes(TDMConn &conn, const QString &table)
{
    QHash<QString, QString> types;
    if (conn.Dialect().IsPostgreSQL()) {
        // PostgreSQL folds unquoted names to lower case, so the catalogue is searched with the
        // lower-cased table name.
        QSqlQuery query = conn.OpenQuery(
            QStringLiteral("SELECT column_name, data_type, character_maximum_length FROM information_schema.columns "
                           "WHERE table_schema = current_schema() AND table_name = ?"),
            {table.toLower()});
        while (query.next()) {
            QString type = query.value(1).toString().toLower();
            // The length is a separate column here, null for types without one. Appending it gives
            // "character varying(20)", a form IsCharacterOf can read like SQLite's "varchar(20)".
            if (!query.value(2).isNull())
                type += QStringLiteral("(%1)").arg(query.value(2).toInt());
            types.insert(query.value(0).toString().toLower(), type);
        }
    } else {
        QSqlQuery query = conn.OpenQuery(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (query.next())
            types.insert(query.value(1).toString().toLower(), query.value(2).toString().toLower().remove(u' '));
    }
    return types;
}

// The length must be equal, not just sufficient: for 20, "varchar(20)" passes, while "varchar(30)"
// and a plain "text" do not.
bool IsCharacterOf(const QString &type, int length)
{
    const qsizetype open = type.indexOf(u'(');
    if (open < 0 || !type.endsWith(u')'))
        return false;
    const QString kind = type.left(open);
    // In "varchar(20)" the bracket is at 7 and the size is 11, so mid takes 11 - 7 - 2 = 2
    // characters, "20".
    return (kind.contains(QLatin1String("char"))) && type.mid(open + 1, type.size() - open - 2).toInt() == length;
}

// Matches by substring, so "bigint", "double precision" and "decimal(10,2)" are all accepted;
// width and precision are not compared.
bool IsNumberType(const QString &type)
{
    static const char *const kinds[] = {"int", "float", "double", "real", "numeric", "decimal", "money"};
    for (const char *kind : kinds)
        if (type.contains(QLatin1String(kind)))
            return true;
    return false;
}

bool IsDateType(const QString &type)
{
    return type.contains(QLatin1String("date")) || type.contains(QLatin1String("timestamp"));
}

// Whether a column's type suits its item: C items are not tested.
bool SuitsItem(const QString &type, const TZBPersonItem &item)
{
    const QString letter = item.ItemType.toUpper();
    // A length of 0 or less counts as 1, so such an item needs a character column of length 1.
    if (letter == QLatin1String("S"))
        return IsCharacterOf(type, qMax(1, item.ItemLen));
    if (letter == QLatin1String("N"))
        return IsNumberType(type);
    if (letter == QLatin1String("D"))
        return IsDateType(type);
    return true;
}

} // namespace

TveTempletInfo::TveTempletInfo(TDMRp &rp) : FRp(rp)
{}

bool TveTempletInfo::TableExists(const QString &name) const
{
    return FRp.TableExists(name);
}

void TveTempletInfo::LoadTemplet(int32_t classId, int32_t tbId, int32_t zbId)
{
    // The ids are set before anything is read, so they name the requested sub-table even when it
    // has no row or a read raises.
    ClassID = classId;
    TBID = tbId;
    ZBID = zbId;
    TDMConn &conn = *FRp.Conn();
    const QVariantList keys{classId, tbId, zbId};
    TDMStatement &zb = conn.OpenPrepared(
        QStringLiteral("Select sDatarows, sDataCols, sFixedrows, sFixedCols, sNoteInfo, sIsStandardTable, "
                       "sTotalRange, sDataRange, sPersonRange, sReadOnlyRange, sRowCheck, sColCheck, sCellCheck, "
                       "sRowCalc, sColCalc, sCellCalc, sGeneralCondition, sPrintSetup, sReserve, sReserve3 "
                       "from Rp_ZB where ")
            + GetZBKeyWhere(),
        keys);
    if (zb.Next()) {
        // Values are fetched by their position in the select list; a column inserted in the middle
        // of that list shifts the indexes after it.
        DataRows = zb.Int(0);
        DataCols = zb.Int(1);
        FixedRows = zb.Int(2);
        FixedCols = zb.Int(3);
        NoteInfo = zb.Text(4);
        IsStandardTable = zb.Bool(5);
        TotalRange.SetText(zb.Text(6));
        DataRange.SetText(zb.Text(7));
        ReadOnlyRange.SetText(zb.Text(9));
        PersonRange.SetText(zb.Text(8));
        GeneralCondition.SetText(zb.Text(16));
        PrintSetup = zb.Text(17);
        RowCalc = zb.Text(13);
        ColCalc = zb.Text(14);
        CellCalc = zb.Text(15);
        RowCheck = zb.Text(10);
        ColCheck = zb.Text(11);
        CellCheck = zb.Text(12);
        // Any text in this column turns the grid lines off; empty text leaves them on.
        ShowGridLines = zb.Text(18).isEmpty();
        ScriptVars.LoadFromText(zb.Text(19));
    }
    // The loops below read until Next returns false, but this read stops after one row, so the
    // statement is ended explicitly.
    zb.Finish();

    if (LoadConditions) {
        CellConditions.Clear();
        FetchWays.Clear();
        TDMStatement &conditions = conn.OpenPrepared(
            QStringLiteral("Select sRow, sCol, sCondition, sFetchSetup from Rp_Condition where ") + GetZBKeyWhere(),
            keys);
        while (conditions.Next()) {
            const int32_t row = conditions.Int(0), col = conditions.Int(1);
            const QString condition = conditions.Text(2), fetch = conditions.Text(3);
            // One row can give a condition, a fetch way, both or neither; each takes the row's
            // cell position.
            if (!condition.isEmpty()) {
                TveCondition *added = CellConditions.Add();
                added->SetText(condition);
                added->Row = row;
                added->Col = col;
            }
            if (!fetch.isEmpty()) {
                TveFetchNumberWay *way = FetchWays.Add();
                way->SetText(fetch);
                way->Row = row;
                way->Col = col;
            }
        }
    }

    BuildItems.Clear();
    TDMStatement &items = conn.OpenPrepared(
        QStringLiteral("Select sItemID, sItemName, sItemType, sItemLen, sSelected from Rp_BiuldItems where ")
            + GetZBKeyWhere(),
        keys);
    while (items.Next()) {
        TveField *item = BuildItems.Add();
        // Padding would defeat the later comparisons: a type "S " matches no letter in SuitsItem,
        // and the column would pass untested.
        item->ItemID = items.Text(0).trimmed();
        item->ItemName = items.Text(1);
        item->ItemType = items.Text(2).trimmed();
        item->ItemLen = items.Int(3);
        item->LinkID = items.Text(4).trimmed();
    }
}

void TveTempletInfo::EnsureDataTables()
{
    // The two tables are independent: a sub-table that is not standard can still have a person
    // list.
    if (IsStandardTable)
        FRp.PrepareZBDataTable(GetZBDataTableName(ClassID, TBID, ZBID), DataCols);
    if (BuildItems.GetCount() > 0)
        EnsurePersonTable();
}

QVector<TZBPersonItem> TveTempletInfo::PersonItems() const
{
    QVector<TZBPersonItem> items;
    for (int i = 0; i < BuildItems.GetCount(); ++i) {
        const TveField *field = BuildItems.GetField(i);
        items.append({field->ItemID, field->ItemType, field->ItemLen});
    }
    return items;
}

// A missing table is created directly from the items. An existing one is rebuilt only on a
// mismatch, and a rebuild that returns false is logged rather than raised, so the caller carries
// on with the old columns.
void TveTempletInfo::EnsurePersonTable()
{
    const QString table = GetZBPersonTableName(ClassID, TBID, ZBID);
    if (!TableExists(table)) {
        FRp.Conn()->ExecSQL(FRp.ZBPersonTableSQL(table, PersonItems()));
        return;
    }
    const QHash<QString, QString> columns = ColumnTypes(*FRp.Conn(), table);
    if (!PersonTableMatches(columns) && !RebuildPersonTable(table, columns))
        qWarning().noquote() << "person-list table" << table << "kept in its old shape: the reshape failed";
}

// The key columns enter only through the count. With the 8 of them and 3 items that have a column,
// the table must have exactly 11 columns; a twelfth, left by an item since removed, means no
// match.
bool TveTempletInfo::PersonTableMatches(const QHash<QString, QString> &types) const
{
    int expected = PersonKeyColumns.size();
    for (const TZBPersonItem &item : PersonItems()) {
        // An item without a column of its own must not raise the expected count.
        if (!ZBPersonItemHasColumn(item))
            continue;
        ++expected;
        const auto column = types.constFind(item.ItemID.toLower());
        if (column == types.constEnd() || !SuitsItem(column.value(), item))
            return false;
    }
    return types.size() == expected;
}

// Recreating the table handles added, removed and retyped items in one way, without altering
// columns. Items new to the table receive no value from the copy.
bool TveTempletInfo::RebuildPersonTable(const QString &table, const QHash<QString, QString> &oldColumns)
{
    TDMConn &conn = *FRp.Conn();
    QStringList copied = PersonKeyColumns;
    // Only columns present in both shapes can be copied. The duplicate test keeps an item named
    // like a key column from appearing twice in the INSERT list, which the database would reject.
    for (const TZBPersonItem &item : PersonItems())
        if (ZBPersonItemHasColumn(item) && oldColumns.contains(item.ItemID.toLower())
            && !copied.contains(item.ItemID, Qt::CaseInsensitive))
            copied << item.ItemID;
    const QString columns = copied.join(u',');
    const QString scratch = table + QStringLiteral("_Old");
    TDMConnTrans trans(conn);
    // The order matters: a leftover scratch table would make the CREATE fail, and the rows must be
    // in the scratch table before the original is dropped. The first failing step stops the chain,
    // and Commit is then not called.
    const bool ok = conn.ExecSQL(conn.Dialect().DropTableIfExists(scratch))
        && conn.ExecSQL(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(scratch, table))
        && conn.ExecSQL(QStringLiteral("DROP TABLE ") + table)
        && conn.ExecSQL(FRp.ZBPersonTableSQL(table, PersonItems()))
        && conn.ExecSQL(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(table, columns, scratch))
        && conn.ExecSQL(QStringLiteral("DROP TABLE ") + scratch);
    const bool committed = ok && trans.Commit();
    // Statements prepared against the old columns no longer fit the recreated table, so they are
    // forgotten whatever the outcome.
    conn.ForgetPrepared();
    return committed;
}
