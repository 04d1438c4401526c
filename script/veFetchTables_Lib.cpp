/*
 * Builds the two work tables that a fetch's cells are computed over, one row per person and one
 * per unit. Build checks the request, drops leftovers, creates both tables, inserts the rows from
 * the main sets A01 and B01, and then CopyFromSets updates those rows with items of the other
 * sets. KeepPersons may narrow the person table afterwards. Ids are written into the statements as
 * text while codes are bound as values, so the order in which values are appended must follow the
 * order of the placeholders.
 */
#include "veFetchTables_Lib.h"

#include "DMConnUnt.h"
#include "PublicVar_Lib.h"
#include "SqlDialect.h"
#include "veFieldManger.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// Set and item ids become names in the statements as they are.
void RequirePlainName(const QString &name)
{
    // Identifiers cannot be bound as parameters, so their form is checked instead: "A0101" passes,
    // while "1A" and "A-1" raise.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw EDatabaseError(QStringLiteral("指标或信息集标识“%1”无效").arg(name).toStdString());
}

QString ColumnType(const TveField &item, const SqlDialect &dialect)
{
    const QString type = item.ItemType.toUpper();
    if (type == QLatin1String("N"))
        return QStringLiteral("float");
    if (type == QLatin1String("D"))
        return dialect.DateTimeType();
    if (type == QLatin1String("M"))
        return dialect.MemoType();
    // Every other type letter becomes text. The lower bound of 1 keeps an item of length 0 from
    // producing varchar(0).
    return QStringLiteral("varchar(%1)").arg(std::max(item.ItemLen, 1));
}

// A LIKE pattern that matches the code and what begins with it, "!" escaping.
QString PrefixPattern(QString code)
{
    // "!" has to be doubled first, or the escapes added for "%" and "_" would be doubled as well.
    // "A_1!" becomes "A!_1!!%".
    code.replace(u'!', QStringLiteral("!!")).replace(u'%', QStringLiteral("!%")).replace(u'_', QStringLiteral("!_"));
    return code + u'%';
}

// "(c1 or c2 ...)" of one test per unit code and column, values appended.
QString UnitTest(const TFetchPopulation &population, const QStringList &columns, QVariantList &values)
{
    // Two codes and two columns give four tests and four appended values, in the same order.
    // Without a code the result would be "()", which is no valid condition; Build refuses such a
    // request beforehand.
    QStringList tests;
    for (const QString &code : population.UnitCodes)
        for (const QString &column : columns) {
            tests << (population.IncludeChildren ? column + QStringLiteral(" LIKE ? ESCAPE '!'") : column + "=?");
            values << (population.IncludeChildren ? PrefixPattern(code) : code);
        }
    return u'(' + tests.join(QStringLiteral(" or ")) + u')';
}

QString Placeholders(qsizetype count)
{
    // A count of 3 gives "?,?,?" and 0 gives an empty text, so FillPersons handles an empty
    // library list separately.
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

// A person's id and unit and department: the person table always has them.
const QStringList PersonKeyColumns{QStringLiteral("PersonID"), QStringLiteral("B0001"), QStringLiteral("B0002")};

QStringList ItemIdsOf(const TveFields &items, const QString &setId)
{
    QStringList ids;
    for (int i = 0; i < items.GetCount(); ++i)
        if (items.GetField(i)->SetID.compare(setId, Qt::CaseInsensitive) == 0)
            ids << items.GetField(i)->ItemID;
    return ids;
}

} // namespace

TveFetchTables::TveFetchTables(TDMConn &conn)
    : PersonTable(TvePublicVar::GetSessionTableName(QStringLiteral("Tmp_"), QStringLiteral("_RpFD"))),
      UnitTable(TvePublicVar::GetSessionTableName(QStringLiteral("Tmp_"), QStringLiteral("_RpDWFD"))), FConn(conn)
{}

TveFetchTables::~TveFetchTables()
{
    Drop();
}

void TveFetchTables::Drop()
{
    // Runs at the start of Build and again from the destructor, so it has to cope with tables that
    // were never created or are already gone.
    FConn.ExecSQL(FConn.Dialect().DropTableIfExists(PersonTable));
    FConn.ExecSQL(FConn.Dialect().DropTableIfExists(UnitTable));
}

void TveFetchTables::KeepPersons(const QString &personQuery)
{
    // The query is wrapped as a derived table, so its column must be named PersonID. A query that
    // finds nobody empties the person table.
    Exec(QStringLiteral("DELETE FROM %1 WHERE PersonID NOT IN (SELECT Kept.PersonID FROM (%2) Kept)")
             .arg(PersonTable, personQuery));
}

void TveFetchTables::Exec(const QString &sql, const QVariantList &values)
{
    FConn.OpenQuery(sql, values).finish();
}

void TveFetchTables::Build(const TFetchPopulation &population, const TveFields &personItems, const TveFields &unitItems,
                           bool withUnits)
{
    // This check and the name checks come before Drop, so a refused request leaves the tables as
    // they were.
    if (population.UnitCodes.isEmpty())
        throw EDatabaseError(QStringLiteral("没有选择取数的单位").toStdString());
    for (const TveFields *items : {&personItems, &unitItems})
        for (int i = 0; i < items->GetCount(); ++i) {
            RequirePlainName(items->GetField(i)->ItemID);
            RequirePlainName(items->GetField(i)->SetID);
        }
    Drop();
    CreateTable(PersonTable, PersonKeyColumns, QStringLiteral("KFIndex"), personItems);
    // The unit table is created even when withUnits is false; it then simply stays empty, and
    // statements that name it still find it.
    CreateTable(UnitTable, {QStringLiteral("UnitID")}, QStringLiteral("KDWF2Index"), unitItems);
    FillPersons(population, personItems);
    if (withUnits)
        FillUnits(population, unitItems);
}

void TveFetchTables::CreateTable(const QString &table, const QStringList &keyColumns, const QString &indexSuffix,
                                 const TveFields &items)
{
    QString columns;
    for (const QString &column : keyColumns)
        columns += column + QStringLiteral(" varchar(50),");
    // An item that is also a key column, such as B0001, is skipped, since a column may be declared
    // only once.
    for (int i = 0; i < items.GetCount(); ++i)
        if (!keyColumns.contains(items.GetField(i)->ItemID, Qt::CaseInsensitive))
            columns += items.GetField(i)->ItemID + u' ' + ColumnType(*items.GetField(i), FConn.Dialect()) + u',';
    // The constraint name is made per session like the table names, as constraint names can
    // collide within a database. The column text ends in a comma, which is why CONSTRAINT follows
    // it directly.
    const QString index = TvePublicVar::GetSessionTableName(QString(), indexSuffix);
    Exec(QStringLiteral("CREATE TABLE %1 (%2CONSTRAINT %3 PRIMARY KEY(%4))").arg(table, columns, index, keyColumns[0]));
}

void TveFetchTables::FillPersons(const TFetchPopulation &population, const TveFields &items)
{
    QStringList ids = PersonKeyColumns;
    for (const QString &id : ItemIdsOf(items, QStringLiteral("A01")))
        if (!ids.contains(id, Qt::CaseInsensitive))
            ids << id;
    const QString columns = ids.join(u',');
    QVariantList values;
    for (const QString &library : population.PersonLibraries)
        values << library;
    // Without libraries the test is 1=0 and no person is inserted. This must be decided before
    // UnitTest appends its codes to values, and the library test must stay first in the WHERE
    // because its values are bound first.
    const QString libraries =
        values.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("PClassID in (%1)").arg(Placeholders(values.size()));
    const QString units = UnitTest(population, {QStringLiteral("A01.B0001"), QStringLiteral("A01.B0002")}, values);
    Exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM A01 WHERE %3 and %4")
             .arg(PersonTable, columns, libraries, units),
         values);
    // Only updates existing rows, so it has to follow the insert.
    CopyFromSets(PersonTable, items, QStringLiteral("A01"), true);
}

void TveFetchTables::FillUnits(const TFetchPopulation &population, const TveFields &items)
{
    QStringList ids = ItemIdsOf(items, QStringLiteral("B01"));
    const QString columns = (QStringList{QStringLiteral("UnitID")} + ids).join(u',');
    QVariantList values;
    const QString units = UnitTest(population, {QStringLiteral("B01.UnitID")}, values);
    Exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM B01 WHERE %3").arg(UnitTable, columns, units), values);
    CopyFromSets(UnitTable, items, QStringLiteral("B01"), false);
}

// Fills the columns of all sets but the main one, with one UPDATE per set. Items of a set that is
// not selected in SetTable are passed over, and their columns stay NULL, as do those of a person
// or unit without a record in the set.
void TveFetchTables::CopyFromSets(const QString &table, const TveFields &items, const QString &mainSet,
                                  bool personTable)
{
    QHash<QString, QString> kinds; // built set -> DBType
    QSqlQuery sets = FConn.OpenQuery(QStringLiteral("Select SetID,DBType from SetTable where Selected='1'"));
    while (sets.next())
        kinds.insert(sets.value(0).toString().toUpper(), sets.value(1).toString().trimmed());
    sets.finish();
    QStringList done{mainSet.toUpper()};
    for (int i = 0; i < items.GetCount(); ++i) {
        const QString set = items.GetField(i)->SetID.toUpper();
        if (done.contains(set) || !kinds.contains(set))
            continue;
        // The set is marked as done at its first item, because ItemIdsOf then gathers all its
        // items for the same UPDATE.
        done << set;
        QStringList assignments;
        for (const QString &id : ItemIdsOf(items, set))
            assignments << id + u'=' + set + u'.' + id;
        // DBType "1" is treated as a person set and any other value as a unit set. A unit row has
        // no PersonID to match, so person sets are skipped for the unit table.
        const bool personSet = kinds.value(set) == QLatin1String("1");
        if (personSet && !personTable)
            continue;
        // The person's own record, or the record of the unit the person (or the unit row) is in.
        const QString key = personSet ? QStringLiteral("PersonID") : QStringLiteral("UnitID");
        const QString owner = table + u'.'
            + (personSet         ? QStringLiteral("PersonID")
                   : personTable ? QStringLiteral("B0001")
                                 : QStringLiteral("UnitID"));
        QString where = QStringLiteral("%1.%2=%3").arg(set, key, owner);
        // Only the record with the highest DispOrder may match: of 1, 11 and 21 it is 21.
        // Otherwise several records would match one row and the value taken would be undetermined.
        // B01 is joined on the unit alone.
        if (set != QLatin1String("B01"))
            where += QStringLiteral(" AND %1.DispOrder=(SELECT MAX(Latest.DispOrder) FROM %1 Latest WHERE "
                                    "Latest.%2=%1.%2)")
                         .arg(set, key);
        Exec(QStringLiteral("UPDATE %1 SET %2 FROM %3 WHERE %4").arg(table, assignments.join(u','), set, where));
    }
}
