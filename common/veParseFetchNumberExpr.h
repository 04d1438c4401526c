#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <exception>

class TDMConn;
class TKoFields;

// The values the placeholders of a translated fetch expression stand for.
struct TFetchPlaceholderValues
{
    QDate EndDate;       // :#EndDate, the end of the fetched period
    QDate OperationDate; // ':OperationDate'
    QString LoginUser;   // ':CurrentLoginUser'
};

// The statement text with every placeholder outside a quoted literal turned
// into a bound parameter (values appended in order) and :DistinctWhere into
// nothing, so that no placeholder reaches the database.
QString BindFetchPlaceholders(const QString &sql, const TFetchPlaceholderValues &placeholders, bool postgres,
                              QVariantList &values);

// Checks the expression of a fetch-number way against the items of one
// personnel set and the sub-table's script variables, and gives what the way
// stores: the expression in SQL (TransExpr) and the items it reads (Fields).
class TveParseFetchNumberExpr
{
public:
    // Reads the set's selected items; a database failure raises EDatabaseError.
    TveParseFetchNumberExpr(TDMConn &conn, uint8_t way, const QString &setId, const QString &expr);

    // Replaces every [item], [set.item] and [报表脚本变量.variable] in expr by its id.
    bool ParseExpr(QString &expr, QString &errorText);
    // Item references to ids and the expression written for the connection's
    // engine into TransExpr and Fields, without asking the database: a way
    // stored on one engine is fetched on the other from its Expr.
    bool Translate(QString &errorText);
    // The test of the fetch-way dialog: on success TransExpr and Fields hold
    // the results; a count way needs no expression.
    bool Check(QString &errorText);

    QString SetID;
    uint8_t Way = 0;
    QStringList Fields;
    QStringList ItemIDs;
    QStringList ItemNames;
    QStringList VarFields;
    QString Expr; // trimmed, upper case outside quoted literals
    QString TransExpr;
    const TKoFields *ScriptVars = nullptr; // not owned

private:
    QStringList QualifiedItemIDs() const;
    void RunTrialQuery();
    // Logs why an expression was refused, clears TransExpr and gives the
    // user's message; false for the caller to return.
    bool Refuse(const std::exception &error, QString &errorText);

    TDMConn &FConn;
};
