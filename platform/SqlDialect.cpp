#include "SqlDialect.h"

#include <QCryptographicHash>
#include <QSqlDatabase>

SqlDialect SqlDialect::Of(const QSqlDatabase &db)
{
    return SqlDialect(db.driverName() == QLatin1String("QPSQL") ? Engine::PostgreSQL : Engine::SQLite);
}

QString SqlDialect::DriverName() const
{
    return IsPostgreSQL() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

QString SqlDialect::DateText(const QDate &date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return date.toString(QStringLiteral("yyyy-MM-dd")); // rare: an invalid date or a sign
    // Written digit by digit: every stored figure's key passes through here,
    // and the format string goes through the locale machinery.
    const char16_t text[] = {char16_t(u'0' + year / 1000),
                             char16_t(u'0' + year / 100 % 10),
                             char16_t(u'0' + year / 10 % 10),
                             char16_t(u'0' + year % 10),
                             u'-',
                             char16_t(u'0' + month / 10),
                             char16_t(u'0' + month % 10),
                             u'-',
                             char16_t(u'0' + day / 10),
                             char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar *>(text), std::size(text));
}

QString SqlDialect::DateLiteral(const QDate &date)
{
    return QLatin1Char('\'') + DateText(date) + QLatin1Char('\'');
}

QString SqlDialect::DateTimeType() const
{
    // SQLite: DATE has numeric affinity, which leaves 'yyyy-MM-dd' text as it is.
    return QStringLiteral("DATE");
}

QString SqlDialect::MemoType() const
{
    return QStringLiteral("TEXT");
}

QString SqlDialect::BitType() const
{
    return IsPostgreSQL() ? QStringLiteral("BOOLEAN") : QStringLiteral("INTEGER");
}

QString SqlDialect::ImageType() const
{
    return IsPostgreSQL() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
}

QString SqlDialect::BoolLiteral(bool value) const
{
    // SQLite (3.23 and later) reads TRUE and FALSE as 1 and 0.
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

bool SqlDialect::SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool SqlDialect::ContainsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

QString SqlDialect::FitIdentifier(const QString &name)
{
    const int limit = 63;
    if (name.toUtf8().size() <= limit)
        return name;
    const QString hash = QLatin1Char('_')
        + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
    QString head = name;
    while (head.toUtf8().size() + hash.size() > limit)
        head.chop(1);
    if (!head.isEmpty() && head.back().isHighSurrogate())
        head.chop(1);
    return head + hash;
}

QString SqlDialect::ColumnCountQuery() const
{
    // to_regclass folds the name as an unquoted identifier, and is NULL for none.
    return IsPostgreSQL() ? QStringLiteral("SELECT count(*) FROM pg_attribute WHERE attrelid = "
                                           "to_regclass(CAST(? AS text)) AND attnum > 0 AND NOT attisdropped")
                          : QStringLiteral("SELECT count(*) FROM pragma_table_info(?)");
}

QString SqlDialect::TableExistsQuery() const
{
    // Tables and views the connection sees, temporary ones too; names
    // without regard to case, as they were created unquoted. Any text is
    // only compared: a look never fails a transaction it runs in. SQLite
    // finds the name in its schema at once where a listing would be read.
    return IsPostgreSQL() ? QStringLiteral("SELECT count(*) FROM pg_class WHERE relname = lower(CAST(? AS text)) "
                                           "AND relkind IN ('r', 'p', 'v', 'm', 'f') AND pg_table_is_visible(oid)")
                          : QStringLiteral("SELECT count(*) > 0 FROM pragma_table_info(?)");
}

QString SqlDialect::IndexColumnsQuery() const
{
    return IsPostgreSQL()
        ? QStringLiteral("SELECT i.relname, a.attname FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid "
                         "CROSS JOIN LATERAL unnest(CAST(x.indkey AS int2[])) WITH ORDINALITY AS k(attnum, n) "
                         "JOIN pg_attribute a ON a.attrelid = x.indrelid AND a.attnum = k.attnum "
                         "WHERE x.indrelid = to_regclass(CAST(? AS text)) ORDER BY i.relname, k.n")
        : QStringLiteral("SELECT l.name, c.name FROM pragma_index_list(?) AS l, pragma_index_info(l.name) AS c "
                         "ORDER BY l.name, c.seqno");
}

QString SqlDialect::DropTableIfExists(const QString &table) const
{
    return QStringLiteral("DROP TABLE IF EXISTS ") + table;
}

QString SqlDialect::CreateTempTable(const QString &table, const QString &columns) const
{
    return QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(table, columns);
}

QString SqlDialect::DropTempTableIfExists(const QString &table) const
{
    return QStringLiteral("DROP TABLE IF EXISTS %1.%2")
        .arg(IsPostgreSQL() ? QStringLiteral("pg_temp") : QStringLiteral("temp"), table);
}

QString SqlDialect::DropViewIfExists(const QString &view) const
{
    return QStringLiteral("DROP VIEW IF EXISTS ") + view;
}

QString SqlDialect::AddColumn(const QString &table, const QString &columnDefinition) const
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, columnDefinition);
}

QString SqlDialect::DropColumn(const QString &table, const QString &column) const
{
    return QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(table, column);
}

QString SqlDialect::LockTableForWrite(const QString &table) const
{
    // SQLite: a write that changes nothing still takes the database's write
    // lock, held to the end of the transaction.
    return IsPostgreSQL() ? QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table)
                          : QStringLiteral("DELETE FROM %1 WHERE 1=0").arg(table);
}

QString SqlDialect::Limit(const QString &select, int count) const
{
    return select + QStringLiteral(" LIMIT ") + QString::number(count);
}

QString SqlDialect::IfNull(const QString &expr, const QString &fallback) const
{
    return QStringLiteral("COALESCE(%1, %2)").arg(expr, fallback);
}

QString SqlDialect::Length(const QString &expr) const
{
    return QStringLiteral("LENGTH(%1)").arg(expr);
}

QString SqlDialect::Concat(const QStringList &parts) const
{
    return QLatin1Char('(') + parts.join(QStringLiteral(" || ")) + QLatin1Char(')');
}

QString SqlDialect::CurrentDate() const
{
    // SQLite's CURRENT_DATE is the UTC day; the user's day is the local one.
    return IsPostgreSQL() ? QStringLiteral("CURRENT_DATE") : QStringLiteral("date('now','localtime')");
}

namespace {

QString DatePart(bool postgres, const char *pgField, const char *sqliteFormat, const QString &expr)
{
    if (postgres)
        return QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS INTEGER)").arg(QLatin1String(pgField), expr);
    return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(QLatin1String(sqliteFormat), expr);
}

} // namespace

QString SqlDialect::Year(const QString &dateExpr) const
{
    return DatePart(IsPostgreSQL(), "YEAR", "%Y", dateExpr);
}

QString SqlDialect::Month(const QString &dateExpr) const
{
    return DatePart(IsPostgreSQL(), "MONTH", "%m", dateExpr);
}

QString SqlDialect::Day(const QString &dateExpr) const
{
    return DatePart(IsPostgreSQL(), "DAY", "%d", dateExpr);
}

QString SqlDialect::Round(const QString &expr, int decimals) const
{
    // PostgreSQL rounds to a number of decimals only on numeric.
    if (IsPostgreSQL())
        return QStringLiteral("CAST(ROUND(CAST(%1 AS NUMERIC), %2) AS DOUBLE PRECISION)").arg(expr).arg(decimals);
    return QStringLiteral("ROUND(%1, %2)").arg(expr).arg(decimals);
}

QString SqlDialect::DateValue(const QDate &date) const
{
    return IsPostgreSQL() ? QStringLiteral("CAST(%1 AS DATE)").arg(DateLiteral(date)) : DateLiteral(date);
}

QString SqlDialect::AsText(const QString &expr) const
{
    return IsPostgreSQL() ? QStringLiteral("CAST(%1 AS VARCHAR)").arg(expr) : expr;
}

QString SqlDialect::DescNullsLast(const QString &expr) const
{
    return expr + (IsPostgreSQL() ? QStringLiteral(" desc nulls last") : QStringLiteral(" desc"));
}

namespace {

// A character of an unquoted name; PostgreSQL lets '$' follow the first.
bool IsWordChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == u'_' || ch == u'$';
}

// Reads statement texts as an engine's tokenizer splits them, far enough to
// tell where a statement ends.
class StatementScanner
{
public:
    StatementScanner(QStringView sql, bool postgres, bool backslashEscapes)
        : FSql(sql), FPostgres(postgres), FBackslashEscapes(backslashEscapes)
    {}

    // Whether anything but blanks and comments follows the first ";" outside
    // quotes and comments.
    bool HoldsMore()
    {
        bool ended = false;
        while (FPos < FSql.size()) {
            const QChar ch = FSql[FPos];
            if (ch.isSpace()) {
                ++FPos;
            } else if (At(u"--")) {
                SkipLineComment();
            } else if (At(u"/*")) {
                SkipBlockComment();
            } else if (ended) {
                return true;
            } else if (ch == u';') {
                // An SQLite trigger's body holds statements of its own up
                // to END, as SQLite's sqlite3_complete() reads it.
                ended = !FInTrigger || FLastWordIsEnd;
                ++FPos;
            } else {
                SkipToken();
            }
        }
        return false;
    }

private:
    bool At(QStringView text) const { return FSql.mid(FPos).startsWith(text); }

    void SkipLineComment()
    {
        while (FPos < FSql.size() && FSql[FPos] != u'\n')
            ++FPos;
    }

    // PostgreSQL's block comments nest, SQLite's do not.
    void SkipBlockComment()
    {
        int depth = 0;
        while (FPos < FSql.size()) {
            if (At(u"/*") && (depth == 0 || FPostgres)) {
                ++depth;
                FPos += 2;
            } else if (At(u"*/")) {
                FPos += 2;
                if (--depth == 0)
                    return;
            } else {
                ++FPos;
            }
        }
    }

    // Past the closing quote; a doubled quote stands for itself.
    void SkipQuoted(QChar close, bool escapes)
    {
        ++FPos;
        while (FPos < FSql.size()) {
            const QChar ch = FSql[FPos];
            if (escapes && ch == u'\\') {
                FPos += 2;
            } else if (ch == close) {
                ++FPos;
                if (FPos >= FSql.size() || FSql[FPos] != close)
                    return;
                ++FPos;
            } else {
                ++FPos;
            }
        }
    }

    // $$...$$ or $tag$...$tag$; false when the '$' opens none.
    bool SkipDollarQuoted()
    {
        if (FPos > 0 && IsWordChar(FSql[FPos - 1]))
            return false;
        qsizetype end = FPos + 1;
        while (end < FSql.size() && FSql[end] != u'$') {
            const QChar ch = FSql[end];
            if (!(ch.isLetter() || ch == u'_' || (end > FPos + 1 && ch.isDigit())))
                return false;
            ++end;
        }
        if (end >= FSql.size())
            return false;
        const QStringView tag = FSql.mid(FPos, end - FPos + 1);
        const qsizetype close = FSql.indexOf(tag, end + 1);
        FPos = close < 0 ? FSql.size() : close + tag.size();
        return true;
    }

    void SkipWord()
    {
        const qsizetype start = FPos;
        while (FPos < FSql.size() && IsWordChar(FSql[FPos]))
            ++FPos;
        const QStringView word = FSql.mid(start, FPos - start);
        const auto is = [word](const char *keyword) {
            return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
        };
        // CREATE [TEMP|TEMPORARY] TRIGGER opens a trigger.
        if (FWords == 0)
            FCreate = is("CREATE");
        else if (FCreate && FWords <= 2 && is("TRIGGER"))
            FInTrigger = !FPostgres;
        else if (FWords == 1 && !is("TEMP") && !is("TEMPORARY"))
            FCreate = false;
        ++FWords;
        FLastWordIsEnd = is("END");
    }

    void SkipToken()
    {
        const QChar ch = FSql[FPos];
        if (ch.isLetterOrNumber() || ch == u'_') {
            SkipWord();
            return;
        }
        FLastWordIsEnd = false;
        if (ch == u'\'') {
            // E'...' takes backslash escapes on PostgreSQL; so do plain
            // texts when standard_conforming_strings is off.
            const bool prefixed = FPos > 0 && (FSql[FPos - 1] == u'E' || FSql[FPos - 1] == u'e')
                && (FPos < 2 || !IsWordChar(FSql[FPos - 2]));
            SkipQuoted(ch, FPostgres && (prefixed || FBackslashEscapes));
        } else if (ch == u'"' || (!FPostgres && ch == u'`')) {
            SkipQuoted(ch, false);
        } else if (!FPostgres && ch == u'[') {
            const qsizetype close = FSql.indexOf(u']', FPos + 1);
            FPos = close < 0 ? FSql.size() : close + 1;
        } else if (!(FPostgres && ch == u'$' && SkipDollarQuoted())) {
            ++FPos;
        }
    }

    QStringView FSql;
    bool FPostgres;
    bool FBackslashEscapes;
    qsizetype FPos = 0;
    int FWords = 0;
    bool FCreate = false;
    bool FInTrigger = false;
    bool FLastWordIsEnd = false;
};

} // namespace

bool SqlDialect::HoldsOneStatement(QStringView sql) const
{
    // Statements end at a ';': a text without one is one statement.
    if (!sql.contains(u';'))
        return true;
    if (!IsPostgreSQL())
        return !StatementScanner(sql, false, false).HoldsMore();
    // The server's reading of a backslash depends on a setting a statement
    // can change: the text must be one statement either way.
    return !StatementScanner(sql, true, false).HoldsMore() && !StatementScanner(sql, true, true).HoldsMore();
}
