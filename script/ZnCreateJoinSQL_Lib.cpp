/*
 * Builds the FROM part of a statement that reads items from several sets of one person. Both
 * builders look the item ids up in the catalogue, reduce them to their owning sets without A01,
 * and let the kind of each set decide its join condition. BuildJoinFrom chains LEFT JOINs, so a
 * person without a record in a set stays in the result. BuildFromWhere lists the sets with commas
 * and joins them in WHERE, so such a person drops out.
 */
#include "ZnCreateJoinSQL_Lib.h"

#include "ZnUtils_Lib.h"

#include <algorithm>

namespace {

enum class SetKind { Person, Unit, Custom };

SetKind KindOf(const TKoTables &tables, const QString &setId)
{
    // A set that the catalogue lacks falls through to Person, so an unknown set still gets a join
    // by PersonID instead of an error.
    const TKoTable *table = tables.TableByID(setId);
    if (table && table->IsUnitSet())
        return SetKind::Unit;
    if (table && table->DBType.startsWith(u'-'))
        return SetKind::Custom;
    return SetKind::Person;
}

bool IsSet(const QString &setId, const char *name)
{
    return setId.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The owning sets of the selected items, sorted, each once, without A01.
QStringList OtherSets(const TKoFields &selected)
{
    // A01 is taken out because both builders write it themselves; left in, it would be joined a
    // second time.
    QStringList sets;
    selected.GetSetIDs(sets);
    sets.removeIf([](const QString &s) { return IsSet(s, "A01"); });
    return sets;
}

// Each id once (ignoring case), sorted.
QStringList UniqueIds(const QStringList &items)
{
    QStringList ids;
    for (const QString &item : items)
        ids << GetItemID(item);
    // std::unique drops only neighbours, so the sort has to ignore case just as the comparison
    // below it does; otherwise a0405 and A0405 could end up apart and both survive.
    std::sort(ids.begin(), ids.end(), [](const QString &a, const QString &b) { return CompareTextAscii(a, b) < 0; });
    ids.erase(
        std::unique(ids.begin(), ids.end(), [](const QString &a, const QString &b) { return SameTextAscii(a, b); }),
        ids.end());
    return ids;
}

} // namespace

QString BuildJoinFrom(const TKoFields &fields, const TKoTables &tables, const QString &baseTable,
                      const QStringList &items, TZnJoinDialect dialect)
{
    const bool oracle = dialect == TZnJoinDialect::Oracle;
    const QString asA = oracle ? QStringLiteral(" a") : QStringLiteral(" AS a");
    const QString asB = oracle ? QStringLiteral(" b ") : QStringLiteral(" AS b ");
    TKoFields selected;
    fields.SelectFields(UniqueIds(items), selected, false);
    const QStringList sets = OtherSets(selected);
    const qsizetype n = sets.size();

    QString sql = QStringLiteral(" FROM ");
    // Opens the brackets that are closed further down: one around the base table with A01, and one
    // more for each set but the last. Two sets give ((base LEFT JOIN A01 ...) LEFT JOIN set1 ...)
    // LEFT JOIN set2 ...
    if (n >= 2)
        sql += QString(n - 1, u'(');
    if (n >= 1)
        sql += u'(';
    sql += baseTable + QStringLiteral(" LEFT JOIN A01 ON ") + baseTable + QStringLiteral(".PersonID=A01.PersonID");
    if (n >= 1)
        sql += QStringLiteral(") ");
    for (qsizetype i = 0; i < n; ++i) {
        const QString &set = sets[i];
        const SetKind kind = KindOf(tables, set);
        // The latest record of a sub-set, keyed by key, with the columns read.
        auto latest = [&](const QString &key, const QString &on) {
            // Only the selected columns of this set are read, beside the key. The subquery takes
            // the name of the set as its alias, so the rest of the statement can go on writing
            // A04.A0405 as if it read the table itself.
            TKoFields columns;
            selected.GetSetFields(set, columns);
            sql += QStringLiteral(" LEFT JOIN (SELECT a.") + key;
            for (int c = 0; c < columns.Count(); ++c)
                sql += u',' + columns.GetField(c)->FieldID;
            sql += QStringLiteral(" FROM ") + set + asA
                + QStringLiteral(" WHERE ((a.DispOrder=(SELECT MAX(b.DispOrder) FROM ") + set + asB
                + QStringLiteral(" WHERE a.") + key + QStringLiteral("=b.") + key
                + (oracle ? QStringLiteral(")))) ") : QStringLiteral(")))) AS ")) + set + QStringLiteral(" on ") + on
                + u'=' + set + u'.' + key + u' ';
        };
        // B01 is joined directly by UnitID, without the search for the highest DispOrder that the
        // other unit sets get.
        if (kind == SetKind::Unit && IsSet(set, "B01"))
            sql += QStringLiteral(" LEFT JOIN B01 ON A01.B0001=B01.UnitID ");
        else if (kind == SetKind::Unit)
            latest(QStringLiteral("UnitID"), QStringLiteral("A01.B0001"));
        else if (kind == SetKind::Custom)
            sql += QStringLiteral(" LEFT JOIN ") + set + QStringLiteral(" ON A01.PersonID=") + set
                + QStringLiteral(".CustomPersonID ");
        else
            latest(QStringLiteral("PersonID"), QStringLiteral("A01.PersonID"));
        // Closes one of the n - 1 brackets opened at the start; the last set has none to close.
        if (i < n - 1)
            sql += u')';
    }
    return sql;
}

QString BuildFromWhere(const QStringList &itemIds, const TKoFields &fields, const TKoTables &tables,
                       TZnJoinDialect dialect)
{
    const bool oracle = dialect == TZnJoinDialect::Oracle;
    TKoFields selected;
    // Unlike BuildJoinFrom, the ids go to the catalogue as they come, so a reference in the form
    // [A04.A0405] must be reduced to its id beforehand.
    fields.SelectFields(itemIds, selected, false);
    const QStringList sets = OtherSets(selected);

    QString sql = QStringLiteral(" FROM A01");
    for (const QString &set : sets)
        sql += u',' + set;
    if (!sets.isEmpty())
        sql += QStringLiteral(" WHERE");
    for (qsizetype i = 0; i < sets.size(); ++i) {
        const QString &set = sets[i];
        switch (KindOf(tables, set)) {
        case SetKind::Unit:
            // Each case writes a complete condition with a leading blank and no trailing AND,
            // because the loop adds the AND between two sets.
            if (IsSet(set, "B01"))
                sql += QStringLiteral(" A01.B0001=B01.UnitID");
            else
                sql += u' ' + set + QStringLiteral(".DispOrder=(SELECT MAX(b.DispOrder) FROM ") + set
                    + (oracle ? QStringLiteral(" b") : QStringLiteral(" AS b")) + QStringLiteral(" WHERE ") + set
                    + QStringLiteral(".UnitID=b.UnitID) AND A01.B0001=") + set + QStringLiteral(".UnitID");
            break;
        case SetKind::Custom: sql += QStringLiteral(" A01.PersonID=") + set + QStringLiteral(".CustomPersonID"); break;
        case SetKind::Person:
            sql += u' ' + set + QStringLiteral(".DispOrder=(SELECT MAX(b.DispOrder) FROM ") + set
                + (oracle ? QStringLiteral(" b ") : QStringLiteral(" AS b ")) + QStringLiteral("WHERE ") + set
                + QStringLiteral(".PersonID=b.PersonID) AND A01.PersonID=") + set + QStringLiteral(".PersonID");
            break;
        }
        if (i < sets.size() - 1)
            sql += QStringLiteral(" AND");
    }
    return sql;
}
