/*
 * Changes and reads the units of one table set and kind, and keeps their ids and names in step
 * across the tables that refer to them. Conditions come from TRpDWSet; rename, delete and renumber
 * open a transaction, send their statements through one TCascade and commit only if none was
 * refused. Rename and delete read the unit names from Rp_DW first, because grants refer to units
 * by name. The export part joins units with their information items, turns codes into names
 * through CodeItemName and fills a workbook.
 */
#include "RpDWUnits.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpKey_Lib.h"
#include "TF1Book.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString Num(int32_t value)
{
    return QString::number(value);
}

// Makes the inside of an SQL "in (...)": ids 3 and 7 give "3,7". No ids give an empty text, which
// is not a valid list in SQL, so at least one id is needed.
QString IdList(const QVector<int32_t> &ids)
{
    QStringList texts;
    for (int32_t id : ids)
        texts << Num(id);
    return texts.join(QLatin1Char(','));
}

// A sub-table of the set: its data table and whether it is a standard one.
struct TZBTables
{
    QString DataTable;
    QString PersonTable;
    // When false, the cascades leave DataTable alone and change only PersonTable.
    bool Standard = false;
};

// The names are computed from the set and the sub-table's id without checking that the tables
// exist; TCascade::Run does that. The list is complete before a caller changes any of these
// tables.
QVector<TZBTables> ReadZBTables(TDMConn &conn, const TRpDWSet &set)
{
    QVector<TZBTables> tables;
    QSqlQuery query =
        conn.OpenQuery(QStringLiteral("Select sZBID,sIsStandardTable from Rp_ZB where ") + set.SetWhere());
    while (query.next()) {
        const int32_t zbId = query.value(0).toInt();
        tables.append({GetZBDataTableName(set.ClassID, set.TBID, zbId),
                       GetZBPersonTableName(set.ClassID, set.TBID, zbId), query.value(1).toBool()});
    }
    return tables;
}

// The statements of a cascade: those on tables the database may not have yet
// are left out then (a failing statement would undo the whole change).
class TCascade
{
public:
    explicit TCascade(TDMConn &conn) : FConn(conn) {}

    // The text carries %1 where the table name goes, so one condition can serve several tables. A
    // missing table is passed over and counts as success.
    void Run(const QString &table, const QString &change)
    {
        if (FConn.TableExists(table))
            Note(FConn.ExecSQL(change.arg(table)));
    }
    // Values are bound to the ? marks in order, so a name with a quote in it needs no escaping.
    // Unlike Run, the table is not looked up first.
    void RunParam(const QString &sql, const QVariantList &values) { Note(FConn.ExecSQLValues(sql, values)); }
    bool Ok() const { return FOk; }
    // The database's text of the first statement it refused.
    const QString &Error() const { return FError; }

private:
    // Later statements still run after a refusal, so the text is taken at the first one, before
    // another call can replace it. Once false, FOk stays false.
    void Note(bool ok)
    {
        if (!ok && FOk)
            FError = FConn.LastErrorText();
        FOk = FOk && ok;
    }

    TDMConn &FConn;
    bool FOk = true;
    QString FError;
};

// The names of the units, for their grants.
QStringList UnitNames(TDMConn &conn, const TRpDWSet &set, const QVector<int32_t> &ids)
{
    QStringList names;
    // The names come from Rp_DW itself, so this has to run before those rows are renamed or
    // deleted. An id without a row adds nothing to the result.
    QSqlQuery query = conn.OpenQuery(
        QStringLiteral("Select sName from Rp_DW where %1 and sDWID in (%2)").arg(set.SetFlagWhere(), IdList(ids)));
    while (query.next())
        names << FieldText(query.value(0));
    return names;
}

// The places of the units in the aggregation tree go; the children of a
// place move up to its parent (a top place's children become tops).
void RemoveLevelPlaces(TDMConn &conn, const TRpDWSet &set, const QVector<int32_t> &ids, TCascade &cascade)
{
    struct TPlace
    {
        int32_t ID, Parent;
    };
    // The places are collected first because the loop below changes the table they are read from.
    QVector<TPlace> places;
    QSqlQuery query = conn.OpenQuery(QStringLiteral("Select sID,sParent from Rp_DWLevel where %1 and IsTotalDW=0 "
                                                    "and sDWID in (%2)")
                                         .arg(set.SetWhere(), IdList(ids)));
    while (query.next())
        places.append({query.value(0).toInt(), query.value(1).toInt()});
    for (const TPlace &place : places) {
        // A place that names itself as parent is a top place, and its children get 0 because its
        // own id is about to go. With ID 5 and Parent 2 the children of 5 get 2; with ID 5 and
        // Parent 5 they get 0.
        const int32_t parent = place.Parent == place.ID ? 0 : place.Parent;
        cascade.Run(QStringLiteral("Rp_DWLevel"),
                    QStringLiteral("Update %1 Set sParent=") + Num(parent) + QStringLiteral(" where ") + set.SetWhere()
                        + QStringLiteral(" and sParent=") + Num(place.ID));
        cascade.Run(QStringLiteral("Rp_DWLevel"),
                    QStringLiteral("Delete from %1 where ") + set.SetWhere() + QStringLiteral(" and sID=")
                        + Num(place.ID));
    }
}

// A comma-delimited id list with one id replaced; empty when it lacks the id.
QString ReplaceListedID(const QString &list, int32_t oldId, int32_t newId)
{
    // Whole items are compared, not parts of the text: replacing 1 by 7 in "1,12,1" gives
    // "7,12,7". Items that do not match keep their blanks and quotes.
    QStringList items = list.split(QLatin1Char(','));
    bool changed = false;
    for (QString &item : items) {
        QString bare = item.trimmed();
        // An item in double quotes matches by its bare number, and the new id is written without
        // them. The size check keeps a lone quote, which both starts and ends with one, from
        // passing as a pair.
        if (bare.size() >= 2 && bare.startsWith(QLatin1Char('"')) && bare.endsWith(QLatin1Char('"')))
            bare = bare.mid(1, bare.size() - 2);
        if (bare == Num(oldId)) {
            item = Num(newId);
            changed = true;
        }
    }
    return changed ? items.join(QLatin1Char(',')) : QString();
}

// The source-unit lists of the total records of the set.
void RenumberTotalLists(TDMConn &conn, const TRpDWSet &set, int32_t oldId, int32_t newId, TCascade &cascade)
{
    QStringList lists;
    QSqlQuery query = conn.OpenQuery(QStringLiteral("Select Distinct sDWIDs from Rp_TotalFC where ") + set.SetWhere());
    while (query.next())
        lists << FieldText(query.value(0));
    // Each distinct text is handled once, and the update finds its records by the whole old text,
    // so records sharing a list change together. An empty answer means the list lacks the id and
    // needs no statement.
    for (const QString &list : lists) {
        const QString replaced = ReplaceListedID(list, oldId, newId);
        if (!replaced.isEmpty())
            cascade.RunParam(QStringLiteral("Update Rp_TotalFC Set sDWIDs=? where ") + set.SetWhere()
                                 + QStringLiteral(" and sDWIDs=?"),
                             {replaced, list});
    }
}

bool IsOrgCodeSet(const QString &codeSet)
{
    return codeSet.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0
        || codeSet.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString TRpDWSet::SetWhere() const
{
    return GetTBWhere(ClassID, TBID);
}

QString TRpDWSet::SetFlagWhere() const
{
    return GetTBFlagWhere(ClassID, TBID, Flag);
}

// Ids are counted separately for each kind (see AddDWUnit), so sFlag is part of a unit's key: unit
// 3 of kind 1 and unit 3 of kind 2 are different rows.
QString TRpDWSet::UnitWhere(int32_t dwId) const
{
    return SetWhere() + QStringLiteral(" and sDWID=") + Num(dwId) + QStringLiteral(" and sFlag=") + Num(Flag);
}

void EnsureDWColumns(TDMConn &conn)
{
    // The condition is never true, so the answer has no rows but still describes the columns.
    QSqlQuery query = conn.OpenQuery(QStringLiteral("Select * from Rp_DW where 1=2"));
    const QSqlRecord record = query.record();
    // Ends the read before the columns are added, since an open query can block a change to the
    // table's structure.
    query.finish();
    // sDescript stands for all three columns: where it exists, nothing is added.
    if (record.indexOf(QStringLiteral("sDescript")) >= 0 || record.indexOf(QStringLiteral("sdescript")) >= 0)
        return;
    const SqlDialect &dialect = conn.Dialect();
    TDMConnTrans trans(conn);
    for (const QString &column : {QStringLiteral("sDescript ") + dialect.MemoType(),
                                  QStringLiteral("sReserve varchar(100)"), QStringLiteral("sReserveInt int")})
        conn.ExecSQL(dialect.AddColumn(QStringLiteral("Rp_DW"), column));
    trans.Commit();
}

QVector<TRpDWUnit> ReadDWUnits(TDMConn &conn, const TRpDWSet &set)
{
    QVector<TRpDWUnit> units;
    // sDWID decides between units with the same display order, so the list comes out the same on
    // every read.
    QSqlQuery query = conn.OpenQuery(QStringLiteral("select sDWID, sName, sDescript from Rp_DW where ")
                                     + set.SetFlagWhere() + QStringLiteral(" order by sDispOrder, sDWID"));
    while (query.next())
        units.append({query.value(0).toInt(), FieldText(query.value(1)), FieldText(query.value(2))});
    return units;
}

bool DWNameExists(TDMConn &conn, const TRpDWSet &set, const QString &name, int32_t exceptId)
{
    QString sql =
        QStringLiteral("Select Count(*) from Rp_DW where ") + set.SetFlagWhere() + QStringLiteral(" and sName=?");
    // The default -1 leaves the condition out, so every unit counts, as AddDWUnit needs. Passing 4
    // while renaming unit 4 keeps its own name from counting as a clash.
    if (exceptId >= 0)
        sql += QStringLiteral(" and sDWID<>") + Num(exceptId);
    return conn.QueryIntParam(sql, name) > 0;
}

bool DWIDExists(TDMConn &conn, const TRpDWSet &set, int32_t dwId)
{
    return conn.QueryInt(QStringLiteral("Select Count(*) from Rp_DW where ") + set.SetFlagWhere()
                         + QStringLiteral(" and sDWID=") + Num(dwId))
        > 0;
}

TRpDWAdd AddDWUnit(TDMConn &conn, const TRpDWSet &set, const QString &name, int32_t &newId)
{
    TDMConnTrans trans(conn);
    if (!conn.ExecSQL(conn.Dialect().LockTableForWrite(QStringLiteral("Rp_DW"))))
        return TRpDWAdd::Failed;
    if (DWNameExists(conn, set, name))
        return TRpDWAdd::NameExists;
    // Order and id are counted apart: with ids 1, 2, 5 and orders 1, 2, 3 the new unit gets id 6
    // and order 4. Gaps are not refilled, but once the highest unit is deleted its id is given out
    // again.
    const int32_t order =
        conn.QueryInt(QStringLiteral("Select Max(sDispOrder) from Rp_DW where ") + set.SetFlagWhere()) + 1;
    const int32_t id = conn.QueryInt(QStringLiteral("Select Max(sDWID) from Rp_DW where ") + set.SetFlagWhere()) + 1;
    const bool inserted =
        conn.ExecSQLValues(QStringLiteral("Insert Into Rp_DW (sClassID, sTBID, sDWID, sName, sDispOrder, sFlag) "
                                          "Values (%1,%2,%3,?,%4,%5)")
                               .arg(Num(set.ClassID), Num(set.TBID), Num(id), Num(order), Num(set.Flag)),
                           {name});
    if (!inserted || !trans.Commit())
        return TRpDWAdd::Failed;
    // Set only after the commit, so the caller's variable keeps its value on NameExists and
    // Failed.
    newId = id;
    return TRpDWAdd::Added;
}

bool RenameDWUnit(TDMConn &conn, const TRpDWSet &set, int32_t dwId, const QString &newName)
{
    TDMConnTrans trans(conn);
    // The old name is needed to find the grants and is gone from Rp_DW after the first update. An
    // id without a row ends here with false.
    const QStringList oldNames = UnitNames(conn, set, {dwId});
    if (oldNames.isEmpty())
        return false;
    TCascade cascade(conn);
    cascade.RunParam(QStringLiteral("Update Rp_DW Set sName=? where ") + set.UnitWhere(dwId), {newName});
    // Grants are matched without case, as the unit privilege window reads them.
    cascade.RunParam(QStringLiteral("Update Rp_DWPriv Set sDWName=? where ") + set.SetFlagWhere()
                         + QStringLiteral(" and lower(sDWName)=lower(?)"),
                     {newName, oldNames.first()});
    return cascade.Ok() && trans.Commit();
}

bool DeleteDWUnits(TDMConn &conn, const TRpDWSet &set, const QVector<int32_t> &ids, QString *error)
{
    // An empty list would produce "in ()", which is not valid SQL; having nothing to delete counts
    // as success.
    if (ids.isEmpty())
        return true;
    // A table that cannot be read ends the delete as a refused statement does.
    try {
        TDMConnTrans trans(conn);
        const QString list = IdList(ids);
        // Three conditions serve three kinds of table. unitsWhere names set and kind, for tables
        // shared by the sets; rowsWhere leaves the set out, because those table names are already
        // built from it; recordsWhere names the set but not the kind.
        const QString unitsWhere = QStringLiteral(" where ") + set.SetFlagWhere() + QStringLiteral(" and sDWID in (")
            + list + QLatin1Char(')');
        const QString rowsWhere = QStringLiteral(" where sFlag=") + Num(set.Flag) + QStringLiteral(" and sDWID in (")
            + list + QLatin1Char(')');
        // Has to come before the delete from Rp_DW below: the grants are found by name, and the
        // names cannot be read once the rows are gone.
        const QStringList names = UnitNames(conn, set, ids);

        TCascade cascade(conn);
        cascade.Run(QStringLiteral("Rp_DW"), QStringLiteral("Delete from %1") + unitsWhere);
        cascade.Run(GetDWInfoTableName(set.ClassID, set.TBID), QStringLiteral("Delete From %1") + rowsWhere);
        for (const TZBTables &zb : ReadZBTables(conn, set)) {
            if (zb.Standard)
                cascade.Run(zb.DataTable, QStringLiteral("Delete from %1") + rowsWhere);
            cascade.Run(zb.PersonTable, QStringLiteral("Delete from %1") + rowsWhere);
        }
        const QString recordsWhere =
            QStringLiteral(" where ") + set.SetWhere() + QStringLiteral(" and sDWID in (") + list + QLatin1Char(')');
        // The choice of table stands in for the kind, which recordsWhere leaves out: Rp_FetchFC
        // for kind 1, Rp_TotalFC for the others.
        cascade.Run(set.Flag == 1 ? QStringLiteral("Rp_FetchFC") : QStringLiteral("Rp_TotalFC"),
                    QStringLiteral("Delete from %1") + recordsWhere);
        for (const char *table : {"Rp_SJ_DataSpecial", "Rp_SJ_NoteFloat", "Rp_SJ_NoteText"})
            cascade.Run(QLatin1String(table), QStringLiteral("Delete from %1") + unitsWhere);
        for (const QString &name : names)
            cascade.RunParam(QStringLiteral("Delete from Rp_DWPriv where ") + set.SetFlagWhere()
                                 + QStringLiteral(" and lower(sDWName)=lower(?)"),
                             {name});
        if (set.Flag == 2)
            RemoveLevelPlaces(conn, set, ids, cascade);
        if (cascade.Ok() && trans.Commit())
            return true;
        // If no statement was refused, the failure came from Commit and the connection has its
        // text. Otherwise the cascade's own copy is used, since statements run after the refusal
        // may have changed the connection's.
        if (error)
            *error = cascade.Ok() ? conn.LastErrorText() : cascade.Error();
        return false;
    } catch (const EDatabaseError &raised) {
        // The transaction object was created inside the try, so it has already gone out of scope
        // without a Commit.
        if (error)
            *error = QString::fromStdString(raised.what());
        return false;
    }
}

bool ChangeDWID(TDMConn &conn, const TRpDWSet &set, int32_t oldId, int32_t newId)
{
    // Equal ids count as success before a transaction is opened or a table touched.
    if (oldId == newId)
        return true;
    TDMConnTrans trans(conn);
    // %1 stays open for TCascade::Run, and each use adds the condition that fits its table. The
    // conditions follow the same division as in DeleteDWUnits, so a table added to one of the two
    // methods usually belongs in the other.
    const QString change = QStringLiteral("Update %1 Set sDWID=") + Num(newId);
    const QString rowsWhere =
        QStringLiteral(" where sFlag=") + Num(set.Flag) + QStringLiteral(" and sDWID=") + Num(oldId);
    const QString recordsWhere =
        QStringLiteral(" where ") + set.SetWhere() + QStringLiteral(" and sDWID=") + Num(oldId);

    TCascade cascade(conn);
    cascade.Run(QStringLiteral("Rp_DW"), change + QStringLiteral(" where ") + set.UnitWhere(oldId));
    cascade.Run(GetDWInfoTableName(set.ClassID, set.TBID), change + rowsWhere);
    for (const TZBTables &zb : ReadZBTables(conn, set)) {
        if (zb.Standard)
            cascade.Run(zb.DataTable, change + rowsWhere);
        cascade.Run(zb.PersonTable, change + rowsWhere);
    }
    for (const char *table : {"Rp_SJ_DataSpecial", "Rp_SJ_NoteFloat", "Rp_SJ_NoteText"})
        cascade.Run(QLatin1String(table), change + QStringLiteral(" where ") + set.UnitWhere(oldId));
    // For kind 2 the id also stands inside the sDWIDs texts, which an update of sDWID does not
    // reach: changing 4 to 9 turns the list "4,6" into "9,6".
    if (set.Flag == 1) {
        cascade.Run(QStringLiteral("Rp_FetchFC"), change + recordsWhere);
    } else {
        cascade.Run(QStringLiteral("Rp_TotalFC"), change + recordsWhere);
        if (set.Flag == 2)
            RenumberTotalLists(conn, set, oldId, newId, cascade);
    }
    // Limited to IsTotalDW=0, as in RemoveLevelPlaces. Places are linked by sID and sParent, which
    // stay as they are, so the tree keeps its shape.
    if (set.Flag == 2)
        cascade.Run(QStringLiteral("Rp_DWLevel"), change + recordsWhere + QStringLiteral(" and IsTotalDW=0"));
    return cascade.Ok() && trans.Commit();
}

bool SwapDWOrder(TDMConn &conn, const TRpDWSet &set, int32_t dwId1, int32_t dwId2)
{
    TDMConnTrans trans(conn);
    const QString read = QStringLiteral("Select sDispOrder from Rp_DW where ");
    // Both orders are read before either is written, because the first update overwrites one of
    // them. Units with orders 3 and 8 end with 8 and 3.
    const int32_t order1 = conn.QueryInt(read + set.UnitWhere(dwId1));
    const int32_t order2 = conn.QueryInt(read + set.UnitWhere(dwId2));
    const QString write = QStringLiteral("Update Rp_DW Set sDispOrder=%1 where %2");
    // The chain stops at the first refused update and then skips the commit, so one unit cannot
    // move without the other.
    return conn.ExecSQL(write.arg(Num(order2), set.UnitWhere(dwId1)))
        && conn.ExecSQL(write.arg(Num(order1), set.UnitWhere(dwId2))) && trans.Commit();
}

bool StoreDWDescript(TDMConn &conn, const TRpDWSet &set, int32_t dwId, const QString &text)
{
    // This is a single statement, so no TDMConnTrans is opened around it.
    return conn.ExecSQLParam(QStringLiteral("Update Rp_DW Set sDescript=:sDescript where ") + set.UnitWhere(dwId),
                             text);
}

QStringList ReadPublicDWNames(TDMConn &conn, const TRpDWSet &set)
{
    // NOT EXISTS: a unit without a name must not hide every other one.
    QStringList names;
    // The set's own units drop out without a condition of their own, because each named one finds
    // itself in B. %1 fills both kinds, so names are compared only within one kind.
    QSqlQuery query = conn.OpenQuery(
        QStringLiteral("SELECT Distinct sName from Rp_DW A where A.sFlag=%1 and A.sName is not null and not exists "
                       "(Select 1 from Rp_DW B where B.sClassID=%2 and B.sTBID=%3 and B.sFlag=%1 "
                       "and ltrim(rtrim(B.sName))=ltrim(rtrim(A.sName))) order by sName")
            .arg(Num(set.Flag), Num(set.ClassID), Num(set.TBID)));
    while (query.next())
        names << FieldText(query.value(0));
    return names;
}

QString CodeItemName(TDMConn &conn, const QString &codeSet, const QString &code, bool *found)
{
    // Starts as true for any code that is not empty and is taken back at the end when no row
    // matches.
    if (found)
        *found = !code.isEmpty();
    if (code.isEmpty())
        return QString();
    const bool organisation = IsOrgCodeSet(codeSet);
    const QString table = organisation ? QStringLiteral("Organization") : QStringLiteral("CodeItems");
    // IsOrgCodeSet accepts "n" as well as "N", so the set is looked up in capitals there; other
    // sets are compared as given. Only the table name is put into the text, while set and code are
    // bound.
    QSqlQuery query =
        conn.OpenQuery(QStringLiteral("Select CodeItemName from %1 where CodeID=? and CodeItemID=?").arg(table),
                       {organisation ? codeSet.toUpper() : codeSet, code});
    if (query.next())
        return FieldText(query.value(0));
    if (found)
        *found = false;
    return code;
}

namespace {

// Widths in the grid's column units, as the list has always had them.
constexpr int kIdWidth = 1000, kNameWidth = 5000, kNumberWidth = 2000, kTextWidth = 5000;

// The items listed: ids beginning with "R" that have a column in the table.
QVector<TRpTBField> ExportedItems(TDMConn &conn, const TRpDWSet &set, const QString &infoTable)
{
    // Without the table the result is empty, and ExportDWListToExcel then leaves out the join that
    // would need it.
    QVector<TRpTBField> items;
    if (!conn.TableExists(infoTable))
        return items;
    TRpTBFields fields;
    fields.LoadFromDB(set.ClassID, set.TBID, conn);
    QSqlQuery columns = conn.OpenQuery(QStringLiteral("SELECT * FROM %1 WHERE 1=2").arg(infoTable));
    const QSqlRecord record = columns.record();
    columns.finish();
    for (int i = 0; i < fields.Count(); ++i) {
        const TRpTBField &item = fields.GetItem(i);
        // The item's id becomes a column of the export's select, where one missing column would
        // make the whole query fail.
        bool hasColumn = false;
        for (int c = 0; c < record.count(); ++c)
            hasColumn = hasColumn || SqlDialect::SameName(record.fieldName(c), item.ItemID);
        if (item.ItemID.startsWith(QLatin1Char('R'), Qt::CaseInsensitive) && hasColumn)
            items.append(item);
    }
    return items;
}

QString ExportedValue(TDMConn &conn, const TRpTBField &item, const QVariant &value)
{
    if (value.isNull())
        return QString();
    // A value that does not convert to a date is shown as its stored text instead of an empty
    // cell.
    if (item.IsDateType())
        return value.toDate().isValid() ? value.toDate().toString(QStringLiteral("yyyy-MM-dd")) : FieldText(value);
    // Runs one lookup for each cell that holds a code; a code without a name is shown as itself.
    if (item.IsCodeType())
        return CodeItemName(conn, item.CodeID, FieldText(value));
    return FieldText(value);
}

void FormatExportRows(TF1Book &book, int row1, int row2, int cols, quint32 fill)
{
    TF1CellFormat format;
    for (int side : {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight}) {
        format.SetBorderStyle(side, F1LineThin);
        format.SetBorderColor(side, 0);
    }
    // Both pattern colours get the fill, so the cell has one even colour whichever of the two the
    // pattern draws.
    format.SetPatternStyle(1);
    format.SetPatternFG(fill);
    format.SetPatternBG(fill);
    book.SetCellFormat(TF1Range{row1, 1, row2, cols}, format);
}

} // namespace

bool ExportDWListToExcel(TDMConn &conn, const TRpDWSet &set, const QString &fileName, QString &error)
{
    const QString infoTable = GetDWInfoTableName(set.ClassID, set.TBID);
    const QVector<TRpTBField> items = ExportedItems(conn, set, infoTable);

    TF1Book book;
    book.SetText(1, 1, QStringLiteral("编号"));
    book.SetColWidth(1, kIdWidth);
    book.SetText(1, 2, QStringLiteral("单位名称"));
    book.SetColWidth(2, kNameWidth);
    QStringList columns;
    // Item i goes to sheet column i + 3, counted from 1 after id and name, while its value is
    // query column i + 2, counted from 0. The first item is thus sheet column 3 and query value 2,
    // and the select has to list the items in this same order.
    for (int i = 0; i < items.size(); ++i) {
        book.SetText(1, i + 3, items[i].ItemName);
        book.SetColWidth(i + 3, items[i].IsNumberType() ? kNumberWidth : kTextWidth);
        columns << QStringLiteral("B.") + items[i].ItemID;
    }
    const int cols = items.size() + 2;

    // Only the set's kind, and each unit with its own kind's information.
    QString sql = QStringLiteral("SELECT Rp_DW.sDWID, Rp_DW.sName");
    if (!items.isEmpty())
        sql += QStringLiteral(", ") + columns.join(QStringLiteral(", "));
    sql += QStringLiteral(" FROM Rp_DW");
    // The left join keeps units that have no information row; their item values are NULL and
    // become empty texts.
    if (!items.isEmpty())
        sql += QStringLiteral(" LEFT JOIN %1 B ON Rp_DW.sDWID = B.sDWID AND Rp_DW.sFlag = B.sFlag").arg(infoTable);
    sql += QStringLiteral(" WHERE Rp_DW.sClassID=%1 AND Rp_DW.sTBID=%2 AND Rp_DW.sFlag=%3 Order By Rp_DW.sDWID")
               .arg(Num(set.ClassID), Num(set.TBID), Num(set.Flag));
    QSqlQuery query = conn.OpenQuery(sql);
    // Holds the last row written, starting with the heading: three units fill rows 2 to 4 and
    // leave it at 4.
    int row = 1;
    while (query.next()) {
        ++row;
        book.SetText(row, 1, FieldText(query.value(0)));
        book.SetText(row, 2, FieldText(query.value(1)));
        for (int i = 0; i < items.size(); ++i)
            book.SetText(row, i + 3, ExportedValue(conn, items[i], query.value(i + 2)));
    }
    book.SetMaxRow(row);
    book.SetMaxCol(cols);
    FormatExportRows(book, 1, 1, cols, 0xF0F0F0);
    // Without units row is still 1, and a range from row 2 to row 1 would run backwards.
    if (row > 1)
        FormatExportRows(book, 2, row, cols, 0xFFFFFF);
    // Only the write is inside the try, so a failed read above leaves the function as an exception
    // and not as false.
    try {
        book.Write(fileName, F1FileExcel);
    } catch (const std::exception &failure) {
        error = QString::fromUtf8(failure.what());
        return false;
    }
    return true;
}

bool WriteDWNamesFile(const QString &fileName, const QStringList &names, QString &error)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(fileName);
    QByteArray bytes;
    // Every name ends with a line break, the last one too; no names give an empty file.
    for (const QString &name : names)
        bytes += name.toUtf8() + '\n';
    // Runs in the order open, write, commit, and a short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
