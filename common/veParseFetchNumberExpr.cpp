/*
 * Turns a user's fetch expression with bracketed item names into SQL and lets the database test
 * it. The constructor loads the set's selected items; ParseExpr replaces the bracketed references
 * by ids, Translate passes the result through TveStringCalc, and Check additionally runs a query
 * that returns no row. Each step needs the one before it, because the known names and the columns
 * of the scratch table come from the lists ParseExpr fills. ScriptVars must be set before these
 * calls if the expression names script variables.
 */
#include "veParseFetchNumberExpr.h"

#include "DMConnUnt.h"
#include "KoDBClasses.h"
#include "PublicVar_Lib.h"
#include "SqlDialect.h"
#include "veStringCalc.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The prefix includes its dot, so cutting off its length leaves the bare variable name.
const QString VariablePrefix = QStringLiteral("报表脚本变量.");

// Letters a to z upper-cased outside quoted literals, which keep their case.
QString UpperOutsideLiterals(const QString &text)
{
    // A doubled quote inside a literal flips the state twice and so leaves it unchanged: in
    // x='a''b' the b still counts as quoted and keeps its case.
    QString result = text;
    bool inLiteral = false;
    for (QChar &c : result) {
        if (c == '\'')
            inLiteral = !inLiteral;
        else if (!inLiteral && c >= 'a' && c <= 'z')
            c = c.toUpper();
    }
    return result;
}

// Names that go into the statement as they are: a set's table, a variable's column.
bool IsPlainName(const QString &name)
{
    // Table and column names cannot be bound as parameters, so they are limited to letters, digits
    // and underscores before they enter the text.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

void AddOnce(QStringList &list, const QString &id)
{
    if (!list.contains(id, Qt::CaseInsensitive))
        list << id;
}

QString ColumnType(const TKoField &field, const SqlDialect &dialect)
{
    const QString type = field.FieldType.toUpper();
    if (type == "D")
        return dialect.DateTimeType();
    if (type == "N")
        return QStringLiteral("Float");
    // A length of 0 or less still gives a valid column, Varchar(1).
    if (type == "S" || type == "M" || type == "C")
        return QStringLiteral("Varchar(%1)").arg(std::max(field.FieldLen, 1));
    return {};
}

} // namespace

QString BindFetchPlaceholders(const QString &sql, const TFetchPlaceholderValues &placeholders, bool postgres,
                              QVariantList &values)
{
    // PostgreSQL gets an explicit cast, so that the parameter is typed as a date wherever it
    // stands in the expression.
    const QString dateParameter = postgres ? QStringLiteral("CAST(? AS DATE)") : QStringLiteral("?");
    static const QString endDate = QStringLiteral(":#EndDate"), distinctWhere = QStringLiteral(":DistinctWhere");
    static const QString operationDate = QStringLiteral("':OperationDate'"),
                         loginUser = QStringLiteral("':CurrentLoginUser'");
    QString result;
    for (int i = 0; i < sql.size();) {
        if (sql[i] == '\'') {
            // The scan passes over doubled quotes, so 'it''s' is taken as one literal. Without a
            // closing quote the rest of the text counts as the literal.
            int end = i + 1;
            for (;;) { // to the closing quote; '' is a quote inside
                end = sql.indexOf('\'', end);
                if (end < 0) {
                    end = sql.size();
                    break;
                }
                if (++end < sql.size() && sql[end] == '\'')
                    ++end;
                else
                    break;
            }
            const QString literal = sql.mid(i, end - i);
            // The comparison includes the quotes and the whole literal, so a longer text that
            // merely contains the placeholder's name is copied unchanged.
            if (literal == operationDate) {
                result += dateParameter;
                values << placeholders.OperationDate;
            } else if (literal == loginUser) {
                result += QStringLiteral("?");
                values << placeholders.LoginUser;
            } else {
                result += literal;
            }
            i = end;
        } else if (QStringView(sql).mid(i).startsWith(endDate)) {
            result += dateParameter;
            // Values are appended at the moment their question mark is written, which keeps both
            // in the same order.
            values << placeholders.EndDate;
            i += endDate.size();
        } else if (QStringView(sql).mid(i).startsWith(distinctWhere)) {
            i += distinctWhere.size();
        } else {
            result += sql[i++];
        }
    }
    return result;
}

TveParseFetchNumberExpr::TveParseFetchNumberExpr(TDMConn &conn, uint8_t way, const QString &setId, const QString &expr)
    : SetID(setId), Way(way), Expr(UpperOutsideLiterals(expr.trimmed())), FConn(conn)
{
    QSqlQuery query = conn.OpenQuery(
        QStringLiteral("select ItemID,ItemType,ItemName from SetItems where SetID=? and Selected='1'"), {setId});
    // ItemIDs and ItemNames are filled in step: the position found in one is used to read the
    // other.
    while (query.next()) {
        ItemIDs << query.value(0).toString();
        ItemNames << query.value(2).toString();
    }
}

bool TveParseFetchNumberExpr::ParseExpr(QString &expr, QString &errorText)
{
    // The results of an earlier call are dropped first. The caller's expr is overwritten only on
    // success, but Fields and VarFields may be partly filled after a failure.
    errorText.clear();
    Fields.clear();
    VarFields.clear();
    QString text = expr;
    for (;;) {
        // Each round replaces the first bracket pair. If the item Salary has the id A0501,
        // "[Set.Salary]*2" becomes "A0501*2", and the next round finds no bracket and ends.
        const int open = text.indexOf('[');
        if (open < 0) {
            if (text.contains(']')) {
                errorText = QStringLiteral("表达式是错误");
                return false;
            }
            expr = text;
            return true;
        }
        const int close = text.indexOf(']');
        // A missing closing bracket gives -1, which is also less than open, so this one test
        // covers both the unclosed and the reversed pair.
        if (close < open) {
            errorText = QStringLiteral("表达是错误");
            return false;
        }
        const QString reference = text.mid(open + 1, close - open - 1);
        QString id;
        if (reference.startsWith(VariablePrefix, Qt::CaseInsensitive)) {
            const TKoField *variable =
                ScriptVars ? ScriptVars->FieldByName(reference.mid(VariablePrefix.size())) : nullptr;
            if (variable) {
                id = variable->FieldID;
                AddOnce(VarFields, id);
            }
        } else {
            // Without a dot the result is -1, and mid(0) then takes the whole reference as the
            // item name. The name is escaped so that characters such as brackets match literally,
            // and the first match wins.
            const int dot = reference.indexOf('.');
            const int index = ItemNames.indexOf(
                QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(reference.mid(dot + 1))),
                                   QRegularExpression::CaseInsensitiveOption));
            if (index >= 0) {
                id = ItemIDs[index];
                AddOnce(Fields, id);
            }
        }
        if (id.isEmpty()) {
            errorText = QStringLiteral("未找到指标 ") + reference;
            return false;
        }
        text = text.left(open) + id + text.mid(close + 1);
    }
}

bool TveParseFetchNumberExpr::Translate(QString &errorText)
{
    // Work goes on in a copy, so Expr keeps the bracketed form and can be translated again for
    // another engine.
    QString expr = Expr;
    if (!ParseExpr(expr, errorText))
        return false;
    try {
        TveStringCalc calc(StringCalc::DialectOf(FConn.Dialect()));
        // VarFields is filled by ParseExpr, so the known names can only be set after it has
        // succeeded.
        calc.SetKnownNames(ItemIDs + VarFields + QualifiedItemIDs());
        TransExpr = calc.Translate(expr);
        return true;
    } catch (const std::exception &error) {
        return Refuse(error, errorText);
    }
}

bool TveParseFetchNumberExpr::Check(QString &errorText)
{
    if (Way == 0)
        return true;
    if (!Translate(errorText))
        return false;
    try {
        RunTrialQuery();
        return true;
    } catch (const std::exception &error) {
        return Refuse(error, errorText);
    }
}

bool TveParseFetchNumberExpr::Refuse(const std::exception &error, QString &errorText)
{
    qWarning("fetch expression refused: %s", error.what());
    // Clearing the result keeps a refused expression from leaving an earlier or untested
    // translation behind.
    TransExpr.clear();
    errorText = QStringLiteral("表达式错误");
    return false;
}

// "Set.Item" for every selected item of every set: Distinct reads the latest
// record of another set by such a name.
QStringList TveParseFetchNumberExpr::QualifiedItemIDs() const
{
    QStringList names;
    QSqlQuery query = FConn.OpenQuery(QStringLiteral("select SetID,ItemID from SetItems where Selected='1'"));
    while (query.next())
        names << query.value(0).toString() + "." + query.value(1).toString();
    return names;
}

// Selects the expression from the set and a table of the script variables the
// expression names, so that the database checks it; no row is read, and the
// table is private to the connection and dropped again.
void TveParseFetchNumberExpr::RunTrialQuery()
{
    static const QStringList aggregates{"Sum", "Max", "Min", "Avg"};
    // Ways 1 to 4 pick Sum, Max, Min and Avg in the list above through Way - 1.
    if (Way < 1 || Way > 4 || !IsPlainName(SetID))
        throw StringCalc::EStringCalcError(QStringLiteral("表达式错误"));
    const SqlDialect &dialect = FConn.Dialect();
    const QString scratch = TvePublicVar::GetSessionTableName(QString(), QStringLiteral("_SVar"));
    QString columns = QStringLiteral("PersonID Varchar(10)");
    for (const QString &id : std::as_const(VarFields)) {
        // VarFields has entries only if ParseExpr found them through ScriptVars, so the pointer is
        // not null inside this loop.
        const TKoField *variable = ScriptVars->FieldByID(id);
        if (!IsPlainName(id) || !variable)
            throw StringCalc::EStringCalcError(QStringLiteral("表达式错误"));
        columns += "," + id + " " + ColumnType(*variable, dialect);
    }
    // A table left from an earlier trial on this connection would make the creation fail, so it is
    // dropped first.
    FConn.ExecSQL(dialect.DropTempTableIfExists(scratch));
    if (!FConn.ExecSQL(dialect.CreateTempTable(scratch, columns)))
        throw EDatabaseError(FConn.LastErrorText().toStdString());
    QVariantList values;
    const QDate today = QDate::currentDate();
    // The condition 2=1 keeps rows out while names and types are still checked. All four texts go
    // into one arg call, so a percent sign in the translated expression is not taken for a place
    // marker.
    const QString select = BindFetchPlaceholders(
        QStringLiteral("select %1(%2) from %3,%4 where 2=1").arg(aggregates[Way - 1], TransExpr, SetID, scratch),
        {today, today, LoginGlobals().CurrentUser}, dialect.IsPostgreSQL(), values);
    // The destructor drops the table even when the query below throws. It is set up only after the
    // creation has succeeded.
    struct DropScratch
    {
        TDMConn &Conn;
        QString Sql;
        ~DropScratch() { Conn.ExecSQL(Sql); }
    } dropScratch{FConn, dialect.DropTempTableIfExists(scratch)};
    FConn.OpenQuery(select, values).finish();
}
