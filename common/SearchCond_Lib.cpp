#include "SearchCond_Lib.h"

#include "DMConnUnt.h"
#include "SqlDialect.h"
#include "veFieldManger.h"
#include "veStringVar.h"

#include <QRegularExpression>
#include <algorithm>

void TFilterConditions::AddCondition(const QString &relative, const QString &field, const QString &compare,
                                     const QString &value, int32_t flag)
{
    FItems.append(TFilterCondition{relative, field, compare, value, flag});
}

const QList<QPair<QString, QString>> &SearchCondWords()
{
    static const QList<QPair<QString, QString>> words = {
        {QStringLiteral("并且"), QStringLiteral("and")},    {QStringLiteral("或者"), QStringLiteral("or")},
        {QStringLiteral("等于"), QStringLiteral("=")},      {QStringLiteral("大于"), QStringLiteral(">")},
        {QStringLiteral("小于"), QStringLiteral("<")},      {QStringLiteral("大于等于"), QStringLiteral(">=")},
        {QStringLiteral("小于等于"), QStringLiteral("<=")}, {QStringLiteral("不等于"), QStringLiteral("<>")},
        {QStringLiteral("包含"), QStringLiteral("like")},   {QStringLiteral("自定义包含"), QStringLiteral(" like ")},
    };
    return words;
}

namespace {

enum class TPieceMode { Joined, Expr };

QString Quoted(const QString &value)
{
    return QLatin1Char('\'') + QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

bool AllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

// A two-digit part of a date value no greater than max; empty when it is not one.
QString DatePart(const QString &value, int from, int max)
{
    const QString part = value.mid(from, 2);
    return AllDigits(part) && part.size() == 2 && part.toInt() <= max ? part : QString();
}

// A code name typed in place of a code: a character outside ASCII (double-byte in GBK).
bool HasWideChar(const QString &text)
{
    for (const QChar ch : text)
        if (ch.unicode() > 0x7f)
            return true;
    return false;
}

// A number as typed stays bare; anything else becomes a text literal.
QString NumberLiteral(const QString &value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString trimmed = value.trimmed();
    return number.match(trimmed).hasMatch() ? trimmed : Quoted(value);
}

QString CheckedOperator(const QString &compare)
{
    static const QStringList known = {QStringLiteral("="),   QStringLiteral(">"),  QStringLiteral("<"),
                                      QStringLiteral(">="),  QStringLiteral("<="), QStringLiteral("<>"),
                                      QStringLiteral("like")};
    const QString op = compare.trimmed();
    if (!known.contains(op, Qt::CaseInsensitive))
        throw ESearchCondError(QStringLiteral("查询条件中的比较符“%1”无法识别").arg(compare).toStdString());
    return op;
}

bool IsOneOf(const QString &op, std::initializer_list<const char *> ops)
{
    for (const char *o : ops)
        if (op.compare(QLatin1String(o), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The comparison of one line in one SQL form.
class TLineSQL
{
public:
    TLineSQL(const TSearchCond &cond, TPieceMode mode)
        : FCond(cond), FMode(mode), FOracle(cond.Form == TPersonnelSqlForm::Oracle),
          FDialect(cond.Form == TPersonnelSqlForm::PostgreSQL ? SqlDialect::Engine::PostgreSQL
                                                              : SqlDialect::Engine::SQLite)
    {}

    QString Comparison(const TFilterCondition &line, const TveField &field) const
    {
        const QString op = CheckedOperator(line.Compare);
        // SQLite ends a statement's text at a NUL.
        if (line.Value.contains(QChar(u'\0')))
            throw ESearchCondError(QStringLiteral("查询条件中的值含有空字符").toStdString());
        if (line.Value.isEmpty())
            return EmptyValue(line.Field, op);
        if (field.ItemType.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
            return DateValue(line, op);
        return OtherValue(line, field, op);
    }

private:
    bool Ours() const { return FCond.Form == TPersonnelSqlForm::SQLite || FCond.Form == TPersonnelSqlForm::PostgreSQL; }

    // Report variables (ids from "_") are quoted names on Oracle.
    QString Name(const QString &id) const
    {
        return FOracle && id.startsWith(QLatin1Char('_')) ? QLatin1Char('"') + id.toUpper() + QLatin1Char('"')
                                                          : FCond.ColumnQualifier + id;
    }
    QString DateName(const QString &id) const
    {
        return FOracle ? QLatin1Char('"') + id.toUpper() + QLatin1Char('"') : FCond.ColumnQualifier + id;
    }
    QString AsText(const QString &column) const { return Ours() ? FDialect.AsText(column) : column; }

    QString EmptyValue(const QString &id, const QString &op) const
    {
        const QString f = Name(id);
        const QString text = AsText(f);
        if (op == QLatin1String("<>")) {
            if (FOracle)
                return f
                    + (FMode == TPieceMode::Joined ? QStringLiteral(" is not null ") : QStringLiteral(" is not null"));
            return f + QStringLiteral(" is not null AND ") + text + QStringLiteral(" <> ''");
        }
        if (IsOneOf(op, {"=", "like", "<="}))
            return f + QStringLiteral(" is null OR ") + text + QStringLiteral(" = ''");
        if (op == QLatin1String(">="))
            return f + QStringLiteral(" is null OR ") + text + QStringLiteral(" >= ''");
        if (op == QLatin1String(">"))
            return text + QStringLiteral(" > ''");
        return QStringLiteral("1=2");
    }

    QString CodeNameCall(const QString &codeId, const QString &column) const
    {
        const QString function = FCond.Form == TPersonnelSqlForm::SqlServer ? QStringLiteral("dbo.Ko_CodeItemIDToName")
                                                                            : QStringLiteral("Ko_CodeItemIDToName");
        return function + QStringLiteral("(") + Quoted(codeId) + QLatin1Char(',') + column + QLatin1Char(')');
    }

    QString OtherValue(const TFilterCondition &line, const TveField &field, const QString &op) const
    {
        const QString &v = line.Value;
        QString f = Name(line.Field);
        if (FMode == TPieceMode::Expr && field.ItemType.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0
            && HasWideChar(v))
            f = CodeNameCall(field.CodeID, f);
        const bool oracleExpr = FOracle && FMode == TPieceMode::Expr;
        QString sql;
        if (field.ItemType.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0)
            sql = (oracleExpr ? QStringLiteral(" ISNULL(") + f + QStringLiteral(",0) ") : f + QLatin1Char(' ')) + op
                + QLatin1Char(' ') + NumberLiteral(v);
        else if (op.compare(QLatin1String("like"), Qt::CaseInsensitive) != 0)
            sql = (oracleExpr ? QStringLiteral("ISNULL(") + f + QStringLiteral(",'') ") : f + QLatin1Char(' ')) + op
                + QLatin1Char(' ') + Quoted(v);
        else if (oracleExpr)
            sql = QStringLiteral("ISNULL(") + f + QStringLiteral(",'') ") + op + QLatin1Char(' ')
                + Quoted(QLatin1Char('%') + v + QLatin1Char('%')) + QStringLiteral(" OR ") + Name(line.Field)
                + QStringLiteral(" is null");
        else
            sql = f + QLatin1Char(' ') + op + QLatin1Char(' ') + Quoted(QLatin1Char('%') + v + QLatin1Char('%'));
        if (IsOneOf(op, {"<>", "<", "<="}))
            sql += QStringLiteral(" OR ")
                + (FOracle && FMode == TPieceMode::Joined ? Name(line.Field) : FCond.ColumnQualifier + line.Field)
                + QStringLiteral(" is null");
        return sql;
    }

    // The date parts of an expression in the form.
    QString Year(const QString &x) const
    {
        if (Ours())
            return FDialect.Year(x);
        return FOracle ? QStringLiteral("TO_CHAR(%1, 'YYYY')").arg(x) : QStringLiteral("Year(%1)").arg(x);
    }
    QString Month(const QString &x, const char *sqlServerName = "Month") const
    {
        if (Ours())
            return FDialect.Month(x);
        return FOracle ? QStringLiteral("TO_CHAR(%1, 'MM')").arg(x)
                       : QLatin1String(sqlServerName) + QLatin1Char('(') + x + QLatin1Char(')');
    }
    QString Day(const QString &x) const
    {
        if (Ours())
            return FDialect.Day(x);
        return FOracle ? QStringLiteral("TO_CHAR(%1, 'DD')").arg(x) : QStringLiteral("Day(%1)").arg(x);
    }
    // The reference date: the period end in period mode, else today.
    QString Reference() const
    {
        if (FCond.PeriodMode)
            return Ours() ? FDialect.DateValue(FCond.EndDate) : SqlDialect::DateLiteral(FCond.EndDate);
        return Ours() ? FDialect.CurrentDate() : QStringLiteral("GetDate()");
    }

    QString DateValue(const TFilterCondition &line, QString op) const
    {
        op = op.toLower();
        if (op == QLatin1String("like"))
            op = QStringLiteral("=");
        const QString f = DateName(line.Field);
        const QString d = DateComparison(line, f, op);
        if (d.isEmpty())
            return d;
        const QString nullTest =
            IsOneOf(op, {"<>", "<", "<="}) ? QStringLiteral(" or (") + f + QStringLiteral(" is null)") : QString();
        return QLatin1Char('(') + d + nullTest + QLatin1Char(')');
    }

    QString DateComparison(const TFilterCondition &line, const QString &f, const QString &op) const
    {
        const QString &v = line.Value;
        const QString r = Reference();
        if (line.Flag == 8 || line.Flag == 9 || line.Flag == 10) {
            if (!AllDigits(v))
                return QString();
            if (line.Flag == 8)
                return QLatin1Char('(') + Year(r) + QLatin1Char('-') + Year(f) + op + v + QLatin1Char(')');
            if (line.Flag == 9)
                return QLatin1Char('(') + Year(r) + QLatin1Char('-') + Year(f) + QStringLiteral("+1") + op + v
                    + QLatin1Char(')');
            if (FOracle)
                return QStringLiteral("((") + Year(r) + QStringLiteral("*12 + ") + Month(r) + QLatin1Char('-')
                    + Month(f) + QStringLiteral(" - ") + Year(f) + QStringLiteral("*12)/12.0") + op + v
                    + QLatin1Char(')');
            return QStringLiteral("(FLOOR((") + Year(r) + QStringLiteral("*12+") + Month(r) + QLatin1Char('-')
                + Month(f) + QStringLiteral(" - ") + Year(f) + QStringLiteral("*12)/12.0)") + op + v + QLatin1Char(')');
        }
        if (v == QStringLiteral("当年"))
            return QLatin1Char('(') + Year(f) + op + Year(r) + QLatin1Char(')');
        if (v == QStringLiteral("当月"))
            return QLatin1Char('(') + Year(f) + op + Year(r) + QStringLiteral(" and ") + Month(f, "month") + op
                + Month(r, "month") + QLatin1Char(')');
        if (v == QStringLiteral("数字开始日期"))
            return f + op + SqlDialect::DateLiteral(FCond.StartDate);
        if (v == QStringLiteral("数字截止日期"))
            return f + op + SqlDialect::DateLiteral(FCond.EndDate);
        if (v.size() == 4 && AllDigits(v))
            return QLatin1Char('(') + Year(f) + op + v + QLatin1Char(')');
        if (v.size() == 7 && v.at(4) == QLatin1Char('-'))
            return YearMonth(v, f, op);
        if (v.size() == 10 && v.at(4) == QLatin1Char('-') && v.at(7) == QLatin1Char('-'))
            return MonthDay(v, f, op);
        return QString();
    }

    // yyyy-mm or ????-mm.
    QString YearMonth(const QString &v, const QString &f, const QString &op) const
    {
        const QString m = DatePart(v, 5, 12);
        if (m.isEmpty())
            return QString();
        const QString year = v.left(4);
        if (year == QLatin1String("????"))
            return QLatin1Char('(') + Month(f) + op + m + QLatin1Char(')');
        if (!AllDigits(year))
            return QString();
        const QString sameYear = Year(f) + QLatin1Char('=') + year + QStringLiteral(" and ") + Month(f);
        if (op == QLatin1String("="))
            return QLatin1Char('(') + sameYear + QLatin1Char('=') + m + QLatin1Char(')');
        if (op == QLatin1String("<>"))
            return QStringLiteral("((") + sameYear + QStringLiteral("<>") + m + QStringLiteral(") or (") + Year(f)
                + QStringLiteral("<>") + year + QStringLiteral(") or ") + f + QStringLiteral(" is null)");
        return QStringLiteral("((") + sameYear + op + m + QStringLiteral(") or (") + Year(f) + op.left(1) + year
            + QStringLiteral("))");
    }

    // ????-??-dd, ????-mm-dd or yyyy-mm-dd.
    QString MonthDay(const QString &v, const QString &f, const QString &op) const
    {
        const QString d = DatePart(v, 8, 31);
        if (d.isEmpty())
            return QString();
        if (v.left(7) == QLatin1String("????") + QLatin1String("-??"))
            return QLatin1Char('(') + Day(f) + op + d + QLatin1Char(')');
        const QString m = DatePart(v, 5, 12);
        if (m.isEmpty())
            return QString();
        if (v.left(4) == QLatin1String("????")) {
            const QString sameMonth = Month(f) + QLatin1Char('=') + m + QStringLiteral(" and ") + Day(f);
            if (op == QLatin1String("="))
                return QLatin1Char('(') + sameMonth + QLatin1Char('=') + d + QLatin1Char(')');
            if (op == QLatin1String("<>"))
                return QStringLiteral("((") + sameMonth + QStringLiteral("<>") + d + QStringLiteral(") or ") + Month(f)
                    + QStringLiteral("<>") + m + QStringLiteral(" or ") + f + QStringLiteral(" is null)");
            return QStringLiteral("((") + sameMonth + op + d + QStringLiteral(") or ") + Month(f) + op.left(1) + m
                + QLatin1Char(')');
        }
        if (!AllDigits(v.left(4)))
            return QString();
        if (FOracle)
            return QStringLiteral("(ISNULL(") + f + QStringLiteral(",'1753-01-01')") + op + Quoted(v)
                + QLatin1Char(')');
        return QLatin1Char('(') + f + op + Quoted(v) + QLatin1Char(')');
    }

    const TSearchCond &FCond;
    TPieceMode FMode;
    bool FOracle;
    SqlDialect FDialect; // the engines' date parts; the personnel product's forms write their own
};

// The item of a line, none when Fields does not hold it.
const TveField *ItemOf(const TSearchCond &cond, const TFilterCondition &line)
{
    return cond.Fields ? cond.Fields->FieldByID(line.Field) : nullptr;
}

QString CheckedRelative(const QString &relative)
{
    const QString word = relative.trimmed();
    if (!IsOneOf(word, {"and", "or"}))
        throw ESearchCondError(QStringLiteral("查询条件中的连接词“%1”无法识别").arg(relative).toStdString());
    return word;
}

// A token of a combination expression. Empty stands for a line that does not
// count (an unknown item or a line number beyond the lines).
struct TExprToken
{
    enum Kind { Line, Empty, And, Or, Not, Open, Close } kind;
    QString sql;
};

QStringList SplitExpr(const QString &expr)
{
    QStringList tokens;
    QString pending;
    auto flush = [&] {
        const QString token = pending.trimmed();
        if (!token.isEmpty())
            tokens << token;
        pending.clear();
    };
    for (const QChar ch : expr) {
        if (ch == QLatin1Char('(') || ch == QLatin1Char(')') || ch == QChar(u'或') || ch == QChar(u'且')
            || ch == QChar(u'非')) {
            flush();
            tokens << QString(ch);
        } else {
            pending += ch;
        }
    }
    flush();
    return tokens;
}

// Every ")" closes a "(" of the expression itself: an unpaired one would
// end the brackets around it and change how it joins the conditions beside it.
void CheckBrackets(const QList<TExprToken> &tokens, const QString &expr)
{
    int depth = 0;
    for (const TExprToken &token : tokens) {
        depth += token.kind == TExprToken::Open ? 1 : token.kind == TExprToken::Close ? -1 : 0;
        if (depth < 0)
            break;
    }
    if (depth != 0)
        throw ESearchCondError(QStringLiteral("查询条件的组合表达式“%1”括号不配对").arg(expr).toStdString());
}

bool IsJoin(const TExprToken &token)
{
    return token.kind == TExprToken::And || token.kind == TExprToken::Or;
}

// Takes the lines that do not count out of the expression with the word that
// joins them, so what stays is still a valid expression.
void DropEmptyLines(QList<TExprToken> &tokens)
{
    auto kindAt = [&](int i) { return i >= 0 && i < tokens.size() ? tokens[i].kind : TExprToken::Kind(-1); };
    bool changed = true;
    while (changed) {
        changed = false;
        for (int i = 0; i < tokens.size() && !changed; ++i) {
            if (tokens[i].kind == TExprToken::Not && kindAt(i + 1) == TExprToken::Empty) {
                tokens.removeAt(i); // not (nothing) is nothing
                changed = true;
            } else if (tokens[i].kind == TExprToken::Open && kindAt(i + 1) == TExprToken::Close) {
                tokens[i].kind = TExprToken::Empty;
                tokens.removeAt(i + 1);
                changed = true;
            } else if (tokens[i].kind == TExprToken::Open && kindAt(i + 1) == TExprToken::Empty
                       && kindAt(i + 2) == TExprToken::Close) {
                tokens.remove(i, 2);
                tokens[i].kind = TExprToken::Empty;
                changed = true;
            }
        }
        for (int i = 0; i < tokens.size() && !changed; ++i) {
            if (tokens[i].kind != TExprToken::Empty)
                continue;
            if (i > 0 && IsJoin(tokens[i - 1]))
                tokens.remove(i - 1, 2);
            else if (i + 1 < tokens.size() && IsJoin(tokens[i + 1]))
                tokens.remove(i, 2);
            else if (tokens.size() > 1)
                tokens.removeAt(i);
            else
                continue;
            changed = true;
        }
    }
    if (tokens.size() == 1 && tokens.first().kind == TExprToken::Empty)
        tokens.clear();
}

} // namespace

TSearchCond::TSearchCond(const TveFields *fields, bool searchType, TPersonnelSqlForm form)
    : Fields(fields), SearchType(searchType), Form(form), EndDate(QDate::currentDate()), StartDate(QDate::currentDate())
{}

TSearchCond::TSearchCond(const TveFields *fields, bool searchType, const TDMConn &conn)
    : TSearchCond(fields, searchType, PersonnelSqlFormOf(conn.Dialect()))
{}

void TSearchCond::SetText(const QString &text)
{
    const TveStringVar values(text);
    const int64_t count = values.GetCount(QStringLiteral("CondRowCount"));
    for (int64_t n = 0; n < count; ++n) {
        const QString i = QString::number(n);
        AddCondition(values.GetValue(QStringLiteral("Relative") + i, QStringLiteral("and")),
                     values.GetValue(QStringLiteral("Field") + i, QString()),
                     values.GetValue(QStringLiteral("Compare") + i, QString()),
                     values.GetValue(QStringLiteral("Value") + i, QString()),
                     static_cast<int32_t>(values.GetInt64(QStringLiteral("Flag") + i, 0)));
    }
    FilterExpr = values.GetValue(QStringLiteral("FilterExpr"), QString());
    FindHistory = values.GetBool(QStringLiteral("ckbFindHistory"), false);
}

QString TSearchCond::GetText() const
{
    TveStringVar values;
    values.SetInt64(QStringLiteral("SearchType"), SearchType ? 1 : 0);
    values.SetInt64(QStringLiteral("CondRowCount"), GetCount());
    for (int n = 0; n < GetCount(); ++n) {
        const TFilterCondition &line = GetItem(n);
        const QString i = QString::number(n);
        values.SetValue(QStringLiteral("Relative") + i, line.Relative);
        values.SetValue(QStringLiteral("Field") + i, line.Field);
        values.SetValue(QStringLiteral("Compare") + i, line.Compare);
        values.SetValue(QStringLiteral("Value") + i, line.Value);
        values.SetInt64(QStringLiteral("Flag") + i, line.Flag);
    }
    values.SetValue(QStringLiteral("FilterExpr"), FilterExpr);
    return values.Text;
}

QString TSearchCond::GetJoinedSQL() const
{
    const TLineSQL lines(*this, TPieceMode::Joined);
    QString pieces;
    for (const TFilterCondition &line : FItems) {
        const TveField *field = ItemOf(*this, line);
        if (!field)
            continue;
        const QString relative = pieces.isEmpty() ? QString() : CheckedRelative(line.Relative) + QLatin1Char(' ');
        pieces += QLatin1Char(' ') + relative + QLatin1Char('(') + lines.Comparison(line, *field) + QStringLiteral(") ")
            + QLatin1Char(' ');
    }
    if (pieces.isEmpty())
        return QString();
    pieces.chop(1);
    return QLatin1Char('(') + pieces + QLatin1Char(')');
}

QString TSearchCond::GetExprSQL() const
{
    const TLineSQL lines(*this, TPieceMode::Expr);
    QList<TExprToken> tokens;
    for (const QString &word : SplitExpr(FilterExpr)) {
        if (word == QStringLiteral("或"))
            tokens.append({TExprToken::Or, QStringLiteral(" or ")});
        else if (word == QStringLiteral("且"))
            tokens.append({TExprToken::And, QStringLiteral(" and ")});
        else if (word == QStringLiteral("非"))
            tokens.append({TExprToken::Not, QStringLiteral(" not ")});
        else if (word == QLatin1String("("))
            tokens.append({TExprToken::Open, word});
        else if (word == QLatin1String(")"))
            tokens.append({TExprToken::Close, word});
        else if (AllDigits(word)) {
            const int n = word.size() <= 9 ? word.toInt() : 0;
            const TveField *field = n >= 1 && n <= GetCount() ? ItemOf(*this, GetItem(n - 1)) : nullptr;
            if (field)
                tokens.append({TExprToken::Line,
                               QStringLiteral(" (") + lines.Comparison(GetItem(n - 1), *field) + QStringLiteral(") ")});
            else
                tokens.append({TExprToken::Empty, QString()});
        }
        // Any other word is left out.
    }
    CheckBrackets(tokens, FilterExpr);
    const bool dropped = std::any_of(tokens.begin(), tokens.end(),
                                     [](const TExprToken &token) { return token.kind == TExprToken::Empty; });
    DropEmptyLines(tokens);
    // Nothing left of lines that did not count is no condition; an expression
    // without lines stays "()", which the database refuses.
    if (tokens.isEmpty() && dropped)
        return QString();
    QString sql = QStringLiteral("(");
    for (const TExprToken &token : tokens)
        sql += token.sql;
    return sql + QLatin1Char(')');
}

QString BuildPersonQuery(const QString &where, const QString &conditionText, const TveFields &fields,
                         TPersonnelSqlForm form)
{
    const TveStringVar values(conditionText);
    const int64_t count = values.GetCount(QStringLiteral("CondRowCount"));
    QStringList ids;
    for (int64_t n = 0; n < count; ++n) {
        const QString id = values.GetValue(QStringLiteral("Field") + QString::number(n), QString());
        if (!ids.contains(id, Qt::CaseInsensitive))
            ids << id;
    }
    return QStringLiteral("select A01.* ") + CreateJoinSQLByNames(ids, fields, form) + QStringLiteral(" where ")
        + (where.isEmpty() ? QStringLiteral("1=1") : where);
}

QString GetSearchCondSQL(const QString &conditionText, const TveFields &fields, TPersonnelSqlForm form)
{
    const TveStringVar values(conditionText);
    TSearchCond cond(&fields, values.GetInt64(QStringLiteral("SearchType"), 0) != 0, form);
    cond.SetText(conditionText);
    const QString where = cond.SearchType ? cond.GetExprSQL() : cond.GetJoinedSQL();
    return BuildPersonQuery(where, conditionText, fields, form);
}
