/*
 * Keeps one user's named scheme rows in one of two tables, with Table() turning FTable into the
 * name each statement uses. The queries and changes filter on FUser or write it, so the same id
 * can exist once per user. Save and Rename run inside a TDMConnTrans and turn EDatabaseError into
 * a plain result, while List, NameExists and Read let it reach the caller. The fetch table has one
 * column more, ConditionStr, which Save and Read handle by looking at FTable.
 */
#include "RpSchemeStore.h"

#include "DMConnUnt.h"

bool SchemeValueBreaksText(const QString &value)
{
    return value.contains(QStringLiteral("~>"));
}

TRpSchemeStore::TRpSchemeStore(TDMConn &conn, TRpSchemeTable table, const QString &user)
    : FConn(conn), FTable(table), FUser(user)
{}

QString TRpSchemeStore::Table() const
{
    return FTable == TRpSchemeTable::Total ? QStringLiteral("Rp_TotalDataSetup") : QStringLiteral("Rp_FetchDataSetup");
}

QVector<TRpScheme> TRpSchemeStore::List() const
{
    QSqlQuery query = FConn.OpenQuery(
        QStringLiteral("Select sID, sName from %1 where sOwnerUser=? order by sID").arg(Table()), {FUser});
    QVector<TRpScheme> schemes;
    while (query.next())
        schemes.push_back({query.value(0).toInt(), FieldText(query.value(1))});
    return schemes;
}

bool TRpSchemeStore::NameExists(const QString &name) const
{
    return FConn
        .OpenQuery(QStringLiteral("Select sID from %1 where sOwnerUser=? and sName=?").arg(Table()), {FUser, name})
        .next();
}

bool TRpSchemeStore::Save(const QString &name, const TRpSchemeText &text)
{
    try {
        // Leaving before Commit, by return or by exception, ends the transaction uncommitted, so
        // the delete below cannot outlast a failed insert.
        TDMConnTrans trans(FConn);
        // Two sessions of one user must not take the same id.
        if (!FConn.ExecSQL(FConn.Dialect().LockTableForWrite(Table())))
            return false;
        QSqlQuery same = FConn.OpenQuery(
            QStringLiteral("Select sID from %1 where sOwnerUser=? and sName=? order by sID").arg(Table()),
            {FUser, name});
        int32_t id = 0;
        // Replacing is a delete and an insert under the same id. Should several rows share the
        // name, only the one with the lowest id is replaced.
        if (same.next()) {
            id = same.value(0).toInt();
            // The id is copied out first, because finish() drops the result before the next
            // statement uses the connection.
            same.finish();
            if (!FConn.ExecSQLValues(QStringLiteral("Delete from %1 where sOwnerUser=? and sID=?").arg(Table()),
                                     {FUser, id}))
                return false;
        } else {
            same.finish();
            QSqlQuery last =
                FConn.OpenQuery(QStringLiteral("Select Max(sID) from %1 where sOwnerUser=?").arg(Table()), {FUser});
            // Max over no rows gives one row holding NULL, which toInt() reads as 0, so the first
            // scheme gets 1. With ids 1, 2 and 5 the next is 6: gaps are not filled.
            id = (last.next() ? last.value(0).toInt() : 0) + 1;
        }
        const bool inserted = FTable == TRpSchemeTable::Total
            ? FConn.ExecSQLValues(
                QStringLiteral("Insert into %1 (sOwnerUser, sID, sName, sSetup) values (?,?,?,?)").arg(Table()),
                {FUser, id, name, text.Setup})
            : FConn.ExecSQLValues(
                QStringLiteral("Insert into %1 (sOwnerUser, sID, sName, sSetup, ConditionStr) values (?,?,?,?,?)")
                    .arg(Table()),
                {FUser, id, name, text.Setup, text.Condition});
        return inserted && trans.Commit();
    } catch (const EDatabaseError &) {
        return false; // the transaction rolled back
    }
}

std::optional<TRpSchemeText> TRpSchemeStore::Read(int32_t id) const
{
    // A constant stands in for ConditionStr on the total table, so value(1) exists in both cases.
    const QString columns =
        FTable == TRpSchemeTable::Total ? QStringLiteral("sSetup, ''") : QStringLiteral("sSetup, ConditionStr");
    QSqlQuery query = FConn.OpenQuery(
        QStringLiteral("Select %1 from %2 where sOwnerUser=? and sID=?").arg(columns, Table()), {FUser, id});
    if (!query.next())
        return std::nullopt;
    return TRpSchemeText{FieldText(query.value(0)), FieldText(query.value(1))};
}

bool TRpSchemeStore::Delete(int32_t id)
{
    return FConn.ExecSQLValues(QStringLiteral("Delete from %1 where sOwnerUser=? and sID=?").arg(Table()), {FUser, id});
}

TRpSchemeStore::TRename TRpSchemeStore::Rename(int32_t id, const QString &name)
{
    try {
        TDMConnTrans trans(FConn);
        // Leaving out the row's own id lets a scheme be renamed to the name it already has.
        if (FConn
                .OpenQuery(QStringLiteral("Select sID from %1 where sOwnerUser=? and sName=? and sID<>?").arg(Table()),
                           {FUser, name, id})
                .next())
            return TRename::NameInUse;
        if (!FConn.ExecSQLValues(QStringLiteral("Update %1 set sName=? where sOwnerUser=? and sID=?").arg(Table()),
                                 {name, FUser, id})
            || !trans.Commit())
            return TRename::Failed;
        return TRename::Renamed;
    } catch (const EDatabaseError &) {
        return TRename::Failed;
    }
}
