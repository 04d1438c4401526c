/*
 * Loads code sets from the database into a cache that translates item ids to names, and builds the
 * from-part of person queries. GetCode fills the cache on demand; FindCode and GetCodeItemName
 * read what is already there, so a set has to be requested through GetCode before its names can
 * appear. The join builder touches no connection: it turns a list of fields into text for a given
 * SQL form.
 */
#include "StdCodes_Lib.h"

#include "DMConnUnt.h"

#include <QSqlQuery>

TPersonnelSqlForm PersonnelSqlFormOf(const SqlDialect &dialect)
{
    // Any dialect other than PostgreSQL gets the SQLite form; SqlServer and Oracle are never
    // chosen here.
    return dialect.IsPostgreSQL() ? TPersonnelSqlForm::PostgreSQL : TPersonnelSqlForm::SQLite;
}

void TStdCode::Append(const QString &itemId, const QString &itemName)
{
    // Taken before the lists grow, so it is the new item's position. A repeated id stays in the
    // lists, but lookups keep answering with its first position.
    const int index = ItemIDs.size();
    ItemIDs << itemId;
    ItemNames << itemName;
    if (!FExact.contains(itemId))
        FExact.insert(itemId, index);
    // Without case, the first of ids that differ only in case answers.
    if (!FUpper.contains(itemId.toUpper()))
        FUpper.insert(itemId.toUpper(), index);
}

int TStdCode::IndexOf(const QString &itemId) const
{
    // With "Ab" at 0 and "aB" at 1, "aB" answers 1 by the exact table, while "AB" falls through to
    // the upper-case table and answers 0.
    const auto exact = FExact.constFind(itemId);
    if (exact != FExact.constEnd())
        return exact.value();
    return FUpper.value(itemId.toUpper(), -1);
}

namespace {

// "N" shares the organisation set with "M".
QString CacheKey(const QString &codeId)
{
    const QString upper = codeId.toUpper();
    return upper == QLatin1String("N") ? QStringLiteral("M") : upper;
}

} // namespace

TStdCode *TStdCodes::FindCode(const QString &codeId) const
{
    const QString key = CacheKey(codeId);
    // The sets are held by pointer, so a returned set stays put when the vector grows; it is gone
    // after Clear.
    for (const auto &code : FCodes)
        if (code->CodeID.compare(key, Qt::CaseInsensitive) == 0)
            return code.get();
    return nullptr;
}

TStdCode *TStdCodes::GetCode(const QString &codeId)
{
    // A cached set is served even without a connection, which is needed only for loading.
    if (TStdCode *cached = FindCode(codeId))
        return cached;
    if (!FConn)
        throw EDatabaseError("代码集没有数据库连接");
    const QString key = CacheKey(codeId);
    QSqlQuery query;
    if (key == QLatin1String("G"))
        query = FConn->OpenQuery(
            QStringLiteral("SELECT TobID As mCodeItemID,G0001 As mCodeItemName FROM G01 ORDER BY TobID"));
    else if (key == QLatin1String("M"))
        query = FConn->OpenQuery(QStringLiteral("select CodeItemID as mCodeItemID,codeItemName as mCodeItemName "
                                                "from Organization  order by CodeItemID"));
    else
        query = FConn->OpenQuery(QStringLiteral("select CodeItemID as mCodeItemID,codeItemName as mCodeItemName "
                                                "from CodeItems where CodeID=? order by CodeItemID"),
                                 {key});
    // The set joins the cache after its rows are read, so an exception on the way leaves no
    // half-filled set behind.
    auto code = std::make_unique<TStdCode>(key);
    while (query.next())
        code->Append(FieldText(query.value(0)), FieldText(query.value(1)));
    FCodes.push_back(std::move(code));
    return FCodes.back().get();
}

QString TStdCodes::GetCodeItemName(const QString &codeId, const QString &itemId) const
{
    const TStdCode *code = FindCode(codeId);
    const int index = code ? code->IndexOf(itemId) : -1;
    return index < 0 ? itemId : code->ItemNames.at(index);
}

QString TCreateJoinSQL::GetSQL(TPersonnelSqlForm form) const
{
    // Oracle accepts no "as" before a table alias; the other forms share one text.
    const bool oracle = form == TPersonnelSqlForm::Oracle;
    QStringList sets;
    FFields.GetSetIDs(sets);
    // A01 is the table the others are joined to, so it must not be joined to itself. With no other
    // set the result is " from A01 ".
    sets.removeAll(QStringLiteral("A01"));
    QString sql = QStringLiteral(" from ");
    // Joins are nested to the left with one pair of brackets fewer than there are joins: for A02
    // and A03 this gives "(A01 Left join … A02 …) Left join … A03 …". The loop closes a bracket
    // after each join but the last, which keeps the pairs balanced.
    if (sets.size() >= 2)
        sql += QString(sets.size() - 1, QLatin1Char('('));
    sql += QStringLiteral("A01 ");
    for (int i = 0; i < sets.size(); ++i) {
        const QString &set = sets.at(i);
        TveFieldsRef items;
        FFields.GetSetFieldsRef(set, items);
        QString columns;
        for (int j = 0; j < items.GetCount(); ++j)
            columns += QLatin1Char(',') + items.GetField(j)->ItemID;
        sql += QStringLiteral(" Left join (select a.PersonID") + columns + QStringLiteral(" from ") + set
            + (oracle ? QStringLiteral(" a") : QStringLiteral(" as a"))
            + QStringLiteral(" where ((a.DispOrder=(select max(b.DispOrder) from ") + set
            + (oracle ? QStringLiteral(" b ") : QStringLiteral(" as b "))
            + (oracle ? QStringLiteral(" where a.PersonID=b.PersonID)))) ")
                      : QStringLiteral(" where a.PersonID=b.PersonID)))) as "))
            + set + QStringLiteral(" on A01.PersonID=") + set + QStringLiteral(".PersonID ");
        if (i < sets.size() - 1)
            sql += QLatin1Char(')');
    }
    return sql;
}

QString CreateJoinSQL(const TveFields &items, TPersonnelSqlForm form)
{
    TCreateJoinSQL join;
    join.SetFields(items);
    return join.GetSQL(form);
}

QString CreateJoinSQLByNames(const QStringList &itemIds, const TveFields &items, TPersonnelSqlForm form)
{
    TveFields chosen;
    for (const QString &id : itemIds)
        if (const TveField *field = items.FieldByID(id))
            chosen.Add()->Assign(*field);
    return CreateJoinSQL(chosen, form);
}
