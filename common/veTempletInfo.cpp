#include "veTempletInfo.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "RpKey_Lib.h"
#include "SqlDialect.h"
#include "veFunDialog.h"
#include "veOtherFun.h"

#include <QDebug>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

const QStringList PersonKeyColumns = {QStringLiteral("sDWID"), QStringLiteral("sStartDate"), QStringLiteral("sEndDate"),
                                      QStringLiteral("sFlag"), QStringLiteral("sRow"),       QStringLiteral("sCol"),
                                      QStringLiteral("sID"),   QStringLiteral("sDispOrder")};

// The declared type of each column (lower case, by lower-case name), with
// the length of a character column: "varchar(20)", "float", "date".
QHash<QString, QString> ColumnTypes(TDMConn &conn, const QString &table)
{
    QHash<QString, QString> types;
    if (conn.Dialect().IsPostgreSQL()) {
        QSqlQuery query = conn.OpenQuery(
            QStringLiteral("SELECT column_name, data_type, character_maximum_length FROM information_schema.columns "
                           "WHERE table_schema = current_schema() AND table_name = ?"),
            {table.toLower()});
        while (query.next()) {
            QString type = query.value(1).toString().toLower();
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

bool IsCharacterOf(const QString &type, int length)
{
    const qsizetype open = type.indexOf(u'(');
    if (open < 0 || !type.endsWith(u')'))
        return false;
    const QString kind = type.left(open);
    return (kind.contains(QLatin1String("char"))) && type.mid(open + 1, type.size() - open - 2).toInt() == length;
}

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
    if (letter == QLatin1String("S"))
        return IsCharacterOf(type, qMax(1, item.ItemLen));
    if (letter == QLatin1String("N"))
        return IsNumberType(type);
    if (letter == QLatin1String("D"))
        return IsDateType(type);
    return true;
}

// Set and item ids of the catalogue become names in the statements as they are.
QString PlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw EDatabaseError(QStringLiteral("指标或信息集标识“%1”无效").arg(name).toStdString());
    return name;
}

QString ItemColumnType(const QString &typeLetter, int length, const SqlDialect &dialect)
{
    const QString type = typeLetter.trimmed().toUpper();
    if (type == QLatin1String("D"))
        return dialect.DateTimeType();
    if (type == QLatin1String("M"))
        return dialect.MemoType();
    if (type == QLatin1String("N"))
        return QStringLiteral("float");
    if (type == QLatin1String("C") || type == QLatin1String("S"))
        return QStringLiteral("varchar(%1)").arg(std::max(length, 1));
    throw EDatabaseError(QStringLiteral("指标类型错误").toStdString());
}

// The key columns of a set's table and its index: A01, B01, a person set
// ("A..."), a unit set.
struct TSetShape
{
    QString Keys;
    QString IndexColumns;
    bool UniqueIndex = false;
};

TSetShape SetShape(const QString &set)
{
    if (set.compare(QLatin1String("A01"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("PClassID varchar(5) not null, PersonID varchar(10) not null, DispOrder int, "
                               "Flag smallint, State varchar(10), State2 varchar(50), StateLast smallint"),
                QStringLiteral("PersonID"), true};
    if (set.compare(QLatin1String("B01"), Qt::CaseInsensitive) == 0)
        return {QStringLiteral("UnitID varchar(30) not null, State varchar(10), State2 varchar(50)"),
                QStringLiteral("UnitID"), false};
    if (set.startsWith(u'A', Qt::CaseInsensitive))
        return {QStringLiteral("PersonID varchar(10) not null, DispOrder int, State varchar(10), "
                               "State2 varchar(50), StateLast smallint"),
                QStringLiteral("PersonID, DispOrder"), false};
    return {QStringLiteral("UnitID varchar(30) not null, DispOrder int, State varchar(10), State2 varchar(50), "
                           "StateLast smallint"),
            QStringLiteral("UnitID, DispOrder"), false};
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
        ShowGridLines = zb.Text(18).isEmpty();
        ScriptVars.LoadFromText(zb.Text(19));
    }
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
        item->ItemID = items.Text(0).trimmed();
        item->ItemName = items.Text(1);
        item->ItemType = items.Text(2).trimmed();
        item->ItemLen = items.Int(3);
        item->LinkID = items.Text(4).trimmed();
    }
}

void TveTempletInfo::EnsureDataTables()
{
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

bool TveTempletInfo::PersonTableMatches(const QHash<QString, QString> &types) const
{
    int expected = PersonKeyColumns.size();
    for (const TZBPersonItem &item : PersonItems()) {
        if (!ZBPersonItemHasColumn(item))
            continue;
        ++expected;
        const auto column = types.constFind(item.ItemID.toLower());
        if (column == types.constEnd() || !SuitsItem(column.value(), item))
            return false;
    }
    return types.size() == expected;
}

bool TveTempletInfo::RebuildPersonTable(const QString &table, const QHash<QString, QString> &oldColumns)
{
    TDMConn &conn = *FRp.Conn();
    QStringList copied = PersonKeyColumns;
    for (const TZBPersonItem &item : PersonItems())
        if (ZBPersonItemHasColumn(item) && oldColumns.contains(item.ItemID.toLower())
            && !copied.contains(item.ItemID, Qt::CaseInsensitive))
            copied << item.ItemID;
    const QString columns = copied.join(u',');
    const QString scratch = table + QStringLiteral("_Old");
    TDMConnTrans trans(conn);
    const bool ok = conn.ExecSQL(conn.Dialect().DropTableIfExists(scratch))
        && conn.ExecSQL(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2").arg(scratch, table))
        && conn.ExecSQL(QStringLiteral("DROP TABLE ") + table)
        && conn.ExecSQL(FRp.ZBPersonTableSQL(table, PersonItems()))
        && conn.ExecSQL(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(table, columns, scratch))
        && conn.ExecSQL(QStringLiteral("DROP TABLE ") + scratch);
    const bool committed = ok && trans.Commit();
    conn.ForgetPrepared();
    return committed;
}

QStringList TveTempletInfo::GatherItems(const QStringList &scriptItems)
{
    QStringList all = GeneralCondition.GetFieldNames();
    all += CellConditions.GetFieldNames();
    all += FetchWays.GetFieldNames();
    all += scriptItems;
    QStringList items;
    for (const QString &id : std::as_const(all)) {
        const QString item = id.trimmed().toUpper();
        if (!item.isEmpty() && !item.startsWith(u'_') && !items.contains(item))
            items << item;
    }
    items.sort();
    return items;
}

bool TveTempletInfo::CheckItemsBuilt(const QStringList &scriptItems)
{
    Items = GatherItems(scriptItems);
    QStringList ids = Items;
    return TveOtherFun::CheckItemsExist(*FRp.Conn(), ids, false);
}

bool TveTempletInfo::BuildMissingItems(const QString &unitName, const QString &zbName, const QStringList &scriptItems,
                                       QWidget *owner)
{
    Items = GatherItems(scriptItems);
    QStringList unbuilt = Items;
    TDMConn &conn = *FRp.Conn();
    const bool allBuilt = TveOtherFun::CheckItemsExist(conn, unbuilt, true);
    if (allBuilt || unbuilt.isEmpty())
        return allBuilt;
    const QString head = QStringLiteral("[%1], [%2]\n").arg(unitName, zbName);
    QString question = head + QStringLiteral("以下指标未建库\n");
    QSqlQuery names = conn.OpenQuery(
        QStringLiteral("SELECT SetItems.SetID, ItemID, ItemName, B.SetName FROM SetItems LEFT JOIN (SELECT "
                       "SetTable.SetID, SetName FROM SetTable) B ON B.SetID = SetItems.SetID WHERE ItemID IN (%1) "
                       "ORDER BY SetItems.SetID, ItemID")
            .arg(QStringLiteral("?,").repeated(unbuilt.size()).chopped(1)),
        QVariantList(unbuilt.cbegin(), unbuilt.cend()));
    while (names.next())
        question += QStringLiteral("%1(%2)  %3(%4)\n")
                        .arg(FieldText(names.value(3)), FieldText(names.value(0)), FieldText(names.value(2)),
                             FieldText(names.value(1)));
    names.finish();
    if (TveFunctionDialog::ConfirmYesNo(owner, question + QStringLiteral("是否现在构库？")) != IDYES)
        return false;
    try {
        for (const QString &id : std::as_const(unbuilt))
            BuildItem(id);
    } catch (const std::exception &error) {
        TveFunctionDialog::MessageBox(
            owner, head + QStringLiteral("构建数据库指标失败！\n") + QString::fromStdString(error.what()),
            MB_OK | MB_ICONERROR);
        return false;
    }
    TveFunctionDialog::MessageBox(owner, head + QStringLiteral("构建数据库指标成功！"), MB_OK | MB_ICONINFORMATION);
    return false;
}

void TveTempletInfo::BuildItem(const QString &itemId)
{
    TDMConn &conn = *FRp.Conn();
    QSqlQuery item = conn.OpenQuery(QStringLiteral("SELECT SetID, ItemID, ItemType, ItemLen FROM SetItems WHERE "
                                                   "ItemID = ?"),
                                    {itemId});
    if (!item.next())
        throw EDatabaseError(QStringLiteral("指标“%1”不存在").arg(itemId).toStdString());
    const QString set = PlainName(FieldText(item.value(0)).trimmed());
    const QString column = PlainName(FieldText(item.value(1)).trimmed());
    const QString type = ItemColumnType(FieldText(item.value(2)), item.value(3).toInt(), conn.Dialect());
    item.finish();
    const bool setBuilt =
        conn.QueryStrParam(QStringLiteral("SELECT Selected FROM SetTable WHERE SetID = ?"), set).trimmed()
        != QLatin1String("0");
    TDMConnTrans transaction(conn);
    if (setBuilt) {
        conn.ExecSQLValuesOrRaise(conn.Dialect().AddColumn(set, column + u' ' + type), {});
    } else {
        const TSetShape shape = SetShape(set);
        conn.ExecSQLValuesOrRaise(QStringLiteral("CREATE TABLE %1 (%2, %3 %4)").arg(set, shape.Keys, column, type), {});
        conn.ExecSQLValuesOrRaise(
            QStringLiteral("CREATE %1INDEX %2_Index ON %2 (%3)")
                .arg(shape.UniqueIndex ? QStringLiteral("UNIQUE ") : QString(), set, shape.IndexColumns),
            {});
        conn.ExecSQLValuesOrRaise(QStringLiteral("UPDATE SetTable SET Selected = '1' WHERE SetID = ?"), {set});
    }
    conn.ExecSQLValuesOrRaise(
        QStringLiteral("UPDATE SetItems SET ItemOrder = 1, Selected = '1' WHERE ItemID = ? AND SetID = ?"),
        {column, set});
    if (!transaction.Commit())
        throw EDatabaseError(conn.LastErrorText().toStdString());
}
