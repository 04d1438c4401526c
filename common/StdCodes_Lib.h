#pragma once

#include "veFieldManger.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class SqlDialect;
class TDMConn;

// The SQL forms of statements on the personnel tables: the personnel
// product's own kinds (DBType 0 and 1) as texts, and the engines the program
// runs on.
enum class TPersonnelSqlForm { SqlServer, Oracle, SQLite, PostgreSQL };

// The form that runs on a connection's engine.
TPersonnelSqlForm PersonnelSqlFormOf(const SqlDialect &dialect);

// The base of objects that read the personnel tables on a connection they do
// not own.
class TveDBBase
{
public:
    virtual ~TveDBBase() = default;
    void SetConnection(TDMConn *conn) { FConn = conn; }
    TDMConn *Connection() const { return FConn; }

protected:
    TDMConn *FConn = nullptr;
};

// One code set: ids and names in the order loaded.
class TStdCode
{
public:
    explicit TStdCode(const QString &codeId) : CodeID(codeId) {}

    QString CodeID;
    QStringList ItemIDs;
    QStringList ItemNames;

    void Append(const QString &itemId, const QString &itemName);
    // The position of an item id: the exact id, else one equal without case;
    // -1 when none. Independent of the order the database returned.
    int IndexOf(const QString &itemId) const;

private:
    QHash<QString, int> FExact;
    QHash<QString, int> FUpper;
};

// The code sets of one run, each read once on first request: "G" from G01,
// "M" and "N" (one set, kept as "M") from Organization, others from CodeItems.
class TStdCodes : public TveDBBase
{
public:
    // The cached set, loaded first when needed. A failed load raises
    // EDatabaseError and caches nothing, so the next request reads again.
    TStdCode *GetCode(const QString &codeId);
    // The cached set or none; never loads.
    TStdCode *FindCode(const QString &codeId) const;
    // The item's name in a loaded set; the item id when the set is not
    // loaded or does not hold it.
    QString GetCodeItemName(const QString &codeId, const QString &itemId) const;
    void Clear() { FCodes.clear(); }

private:
    std::vector<std::unique_ptr<TStdCode>> FCodes;
};

// The from-part of a person query: A01 left-joined to every other set of the
// items, each reduced to the person's record with the highest DispOrder, so
// persons without a record stay with empty items.
class TCreateJoinSQL
{
public:
    void SetFields(const TveFields &items) { FFields.Assign(items); }
    QString GetSQL(TPersonnelSqlForm form) const;

private:
    TveFields FFields;
};

QString CreateJoinSQL(const TveFields &items, TPersonnelSqlForm form);
// The from-part for those ids that name items (TveFields::FieldByID), in the
// order of the ids.
QString CreateJoinSQLByNames(const QStringList &itemIds, const TveFields &items, TPersonnelSqlForm form);
