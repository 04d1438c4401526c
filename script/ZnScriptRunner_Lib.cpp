/*
 * Turns each generated statement into one or more SQL texts and executes them in list order. Plain
 * statements pass through unchanged. A history operation becomes a single CREATE TEMP TABLE over a
 * common record query, and a batch operation becomes inserts into the set itself. Both read their
 * inputs from Args by position, so the indexes used here must match the layouts given at
 * TZnStatementKind. Failures are collected and returned, not raised.
 */
#include "ZnScriptRunner_Lib.h"

#include "DMConnUnt.h"

namespace {

// One row per record of the set for the persons in scope: PersonID, Ord (the
// record's order), K (the item), V (the value read), under the condition.
QString Records(const QString &set, const QString &item, const QString &kind, const QString &declare,
                const QString &condition, const QString &second)
{
    // K stays the item even when a second argument is given, so Max and Min can rank records by K
    // and still return V from the chosen record. Without a second argument both columns are the
    // same expression.
    const QString value = second.isEmpty() ? set + u'.' + item : second;
    QString key = QStringLiteral("A01.PersonID");
    // The constant 1 serves sets that give a person one row; person and unit sub-sets replace it
    // with their DispOrder.
    QString order = QStringLiteral("1");
    QString from;
    if (kind == QLatin1String("person")) {
        key = set + QStringLiteral(".PersonID");
        order = set + QStringLiteral(".DispOrder");
        from = set;
    } else if (kind == QLatin1String("custom")) {
        key = set + QStringLiteral(".CustomPersonID");
        from = set;
    } else if (kind == QLatin1String("A01")) {
        from = QStringLiteral("A01");
    } else {
        // These sets are keyed by unit, so A01.B0001 leads from the person to the rows. Everyone
        // in a unit shares its records, and the inner join drops a person whose unit has none.
        from = QStringLiteral("A01 JOIN ") + set + u' ' + QStringLiteral("ON ") + set
            + QStringLiteral(".UnitID=A01.B0001");
        if (kind == QLatin1String("unit"))
            order = set + QStringLiteral(".DispOrder");
    }
    // The parentheses around the condition keep an OR inside it from widening the person
    // restriction: "key IN (...) AND (a OR b)".
    return QStringLiteral("SELECT ") + key + QStringLiteral(" AS PersonID, ") + order + QStringLiteral(" AS Ord, ")
        + set + u'.' + item + QStringLiteral(" AS K, ") + value + QStringLiteral(" AS V FROM ") + from
        + QStringLiteral(" WHERE ") + key + QStringLiteral(" IN (SELECT PersonID FROM ") + declare + u')'
        + (condition.isEmpty() ? QString() : QStringLiteral(" AND (") + condition + u')');
}

// The statement that makes the result table of a history operation.
QString HistorySQL(const TZnStatement &s)
{
    // The two operations lay out Args differently: the declare table is at 5 or 7 and the set kind
    // at 6 or 8, while the result table is at 4 in both.
    const bool get = s.Kind == TZnStatementKind::GetItemHistory;
    const QString &set = s.Args[0];
    const QString &item = s.Args[1];
    const QString &table = s.Args[4];
    const QString records = get ? Records(set, item, s.Args[6], s.Args[5], {}, {})
                                : Records(set, item, s.Args[8], s.Args[7], s.Args[5], s.Args[6]);
    // Mode 2 counts from the earliest record and any other mode from the latest. Mode 1 with count
    // 2 becomes LastN, which orders by Ord DESC and takes place 2.
    const QString statistic =
        get ? (s.Args[2] == QLatin1String("2") ? QStringLiteral("FirstN") : QStringLiteral("LastN")) : s.Args[2];
    const QString count = s.Args[3];
    const QString create = QStringLiteral("CREATE TEMP TABLE ") + table + QStringLiteral(" AS ");
    // Sum and Avg skip null values as SQL does, while Count uses (*) and so counts records whose
    // value is null.
    for (const char *aggregate : {"Sum", "Avg", "Count"})
        if (statistic.compare(QLatin1String(aggregate), Qt::CaseInsensitive) == 0)
            return create + QStringLiteral("SELECT PersonID, ") + QLatin1String(aggregate)
                + (statistic.compare(QLatin1String("Count"), Qt::CaseInsensitive) == 0 ? QStringLiteral("(*)")
                                                                                       : QStringLiteral("(V)"))
                + QStringLiteral(" AS ") + item + QStringLiteral(" FROM (") + records
                + QStringLiteral(") r GROUP BY PersonID");
    // The leading "K IS NULL" sorts nulls last for both Max and Min, because SQLite and PostgreSQL
    // place nulls differently by default. The trailing Ord DESC picks the latest of equal items.
    // First has no branch of its own and takes the final else.
    QString order;
    QString place = QStringLiteral("1");
    if (statistic.compare(QLatin1String("Last"), Qt::CaseInsensitive) == 0)
        order = QStringLiteral("Ord DESC");
    else if (statistic.compare(QLatin1String("FirstN"), Qt::CaseInsensitive) == 0)
        order = QStringLiteral("Ord"), place = count;
    else if (statistic.compare(QLatin1String("LastN"), Qt::CaseInsensitive) == 0)
        order = QStringLiteral("Ord DESC"), place = count;
    else if (statistic.compare(QLatin1String("Max"), Qt::CaseInsensitive) == 0)
        order = QStringLiteral("(K IS NULL), K DESC, Ord DESC");
    else if (statistic.compare(QLatin1String("Min"), Qt::CaseInsensitive) == 0)
        order = QStringLiteral("(K IS NULL), K, Ord DESC");
    else
        order = QStringLiteral("Ord");
    // ROW_NUMBER gives a person's records distinct places, so a person gets at most one row, and
    // none when there are fewer records than the count.
    return create + QStringLiteral("SELECT PersonID, V AS ") + item
        + QStringLiteral(" FROM (SELECT PersonID, V, ROW_NUMBER() OVER (PARTITION BY PersonID ORDER BY ") + order
        + QStringLiteral(") AS Place FROM (") + records + QStringLiteral(") r) w WHERE Place = ") + place;
}

// The statements of a batch operation on a person sub-set.
QStringList BatchSQL(const TZnStatement &s, const SqlDialect &dialect)
{
    const QString &set = s.Args[0];
    const QString &selection = s.Args[1];
    const QString &mode = s.Args[2];
    if (mode == QLatin1String("2")) {
        // The copy goes through a scratch table because DispOrder has to change before the rows
        // return to the set: a latest record numbered 3 comes back as 4. The first drop clears a
        // table left by a run that failed before its last step.
        const QString copy = SqlDialect::FitIdentifier(QStringLiteral("TC_Copy_") + set);
        return {dialect.DropTempTableIfExists(copy),
                QStringLiteral("CREATE TEMP TABLE ") + copy + QStringLiteral(" AS SELECT * FROM ") + set
                    + QStringLiteral(" WHERE PersonID IN (") + selection
                    + QStringLiteral(") AND DispOrder=(SELECT MAX(b.DispOrder) FROM ") + set
                    + QStringLiteral(" b WHERE b.PersonID=") + set + QStringLiteral(".PersonID)"),
                QStringLiteral("UPDATE ") + copy + QStringLiteral(" SET DispOrder=DispOrder+1"),
                QStringLiteral("INSERT INTO ") + set + QStringLiteral(" SELECT * FROM ") + copy,
                QStringLiteral("DROP TABLE ") + copy};
    }
    if (mode == QLatin1String("3"))
        return {QStringLiteral("INSERT INTO ") + set
                + QStringLiteral(" (PersonID, DispOrder) SELECT p.PersonID, 1 FROM (") + selection
                + QStringLiteral(") p WHERE NOT EXISTS (SELECT 1 FROM ") + set
                + QStringLiteral(" b WHERE b.PersonID=p.PersonID)")};
    // A person whose highest DispOrder is 3 gets 4. The left join keeps a person without records,
    // whose MAX is null, so COALESCE makes the new number 0+1=1.
    return {QStringLiteral("INSERT INTO ") + set
            + QStringLiteral(" (PersonID, DispOrder) SELECT p.PersonID, COALESCE(MAX(b.DispOrder),0)+1 FROM (")
            + selection + QStringLiteral(") p LEFT JOIN ") + set
            + QStringLiteral(" b ON b.PersonID=p.PersonID GROUP BY p.PersonID")};
}

} // namespace

TZnDialect ZnDialectOf(const TDMConn &conn)
{
    return conn.Dialect().IsPostgreSQL() ? TZnDialect::PostgreSQL : TZnDialect::SQLite;
}

QList<TZnRunFailure> ZnRunStatements(TDMConn &conn, const std::vector<TZnStatement> &statements)
{
    QList<TZnRunFailure> failures;
    // SQLite goes on after a failed statement inside a transaction, and one
    // commit spares a disk sync per statement; PostgreSQL runs in autocommit.
    const bool transaction = !conn.Dialect().IsPostgreSQL() && conn.BeginTrans();
    for (const TZnStatement &s : statements) {
        QStringList sql;
        switch (s.Kind) {
        case TZnStatementKind::Plain: sql = {s.Text}; break;
        case TZnStatementKind::GetItemHistory:
        case TZnStatementKind::SelectItemHistory: sql = {HistorySQL(s)}; break;
        case TZnStatementKind::BatProcessRecord: sql = BatchSQL(s, conn.Dialect()); break;
        }
        // The texts of one operation depend on each other, so a failure skips the rest of that
        // operation only; the outer loop continues with the next statement.
        for (const QString &statement : std::as_const(sql))
            if (!conn.ExecSQL(statement)) {
                // For an operation the failure shows both the procedure call and the SQL made from
                // it, since the call alone is not what the engine rejected.
                failures.append(
                    {s.Kind == TZnStatementKind::Plain ? statement : s.Text + u'\n' + statement, conn.LastErrorText()});
                break;
            }
    }
    // Commits only a transaction opened by this function, and does so even after failures, so the
    // work of the statements that succeeded is kept.
    if (transaction && !conn.CommitTrans())
        failures.append({QStringLiteral("COMMIT"), conn.LastErrorText()});
    return failures;
}
