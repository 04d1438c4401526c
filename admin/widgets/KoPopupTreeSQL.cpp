/*
 * Builds the picker's SELECT statements by joining pieces: a column list, a WHERE part, one more
 * condition and the order. Each piece carries its own bound values, and joining appends text and
 * values together, so the values stay in the order of the question marks. FilterKindOf decides
 * which columns a typed text is compared with. The organisation class builds its own statements
 * for its three sets and passes other sets on to the generic class.
 */
#include "KoPopupTreeSQL.h"

// The backslash must be doubled first, or the ones added for % and _ would be doubled as well.
// "a_5%" becomes "a\_5\%".
QString KoLikeText(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped;
}

// Holds one question mark, so the caller binds one pattern for each use.
QString KoLikeUpper(const QString &column)
{
    return QStringLiteral("UPPER(%1) LIKE UPPER(?) ESCAPE '\\'").arg(column);
}

namespace {

// The aliases give the result the same column names whatever the table calls them. A non-empty
// extra must begin with a comma, as it follows the third column directly.
QString Select(const TCodeItemOptions &table, const QString &extra = QString())
{
    return QStringLiteral("SELECT %1 AS CodeItemID_IN, %2 AS CodeItemName_IN, %3 AS Child_IN%4 FROM %5")
        .arg(table.CodeItemID, table.CodeItemName, table.Child, extra, table.TableName);
}

TKoSQL operator+(TKoSQL sql, const TKoSQL &more)
{
    sql.Text += more.Text;
    sql.Values += more.Values;
    return sql;
}

} // namespace

// One character beyond ASCII decides at once, wherever it stands. Otherwise "ab" is Letters, "ab1"
// is Code, and an empty text stays Letters because the loop never runs.
TKoFilterKind FilterKindOf(const QString &text)
{
    bool letters = true;
    for (QChar ch : text) {
        if (ch.unicode() > 0x7F)
            return TKoFilterKind::Chinese;
        letters = letters && ((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z'));
    }
    return letters ? TKoFilterKind::Letters : TKoFilterKind::Code;
}

// Binds the set, then for a known user the set again and the user pattern, in the order of the
// question marks. The commas around the name make it match a whole list entry: "%,tom,%" finds
// ",ann,tom," but not ",tommy,".
TKoSQL TKoCodeQueries::SetWhere(const TCodeItemOptions &table, const QString &codeSet) const
{
    TKoSQL where{QStringLiteral(" WHERE %1=?").arg(table.CodeID), {codeSet}};
    if (!LoginUserName.isEmpty()) {
        where.Text += QStringLiteral(" AND %1 NOT IN (SELECT CodeItemID FROM CodeItemsPriv WHERE CodeID=? AND "
                                     "SOwnerUser LIKE ? ESCAPE '\\')")
                          .arg(table.CodeItemID);
        where.Values << codeSet << QStringLiteral("%,") + KoLikeText(LoginUserName) + QStringLiteral(",%");
    }
    return where;
}

QString TKoCodeQueries::GetOrderBy(const QString &) const
{
    return CustomOrderBy.isEmpty() ? CodeItems.CodeItemID : CustomOrderBy;
}

TKoSQL TKoCodeQueries::GetRootSQL(const QString &codeSet) const
{
    const TCodeItemOptions &t = CodeItems;
    // A root is found by comparing two columns of its own row, so this condition binds no value.
    return TKoSQL{Select(t), {}} + SetWhere(t, codeSet)
        + TKoSQL{QStringLiteral(" AND %1=%2 ORDER BY %3").arg(t.CodeItemID, t.Parent, GetOrderBy(codeSet)), {}};
}

TKoSQL TKoCodeQueries::GetChildSQL(const QString &codeSet, const QString &parentCode) const
{
    const TCodeItemOptions &t = CodeItems;
    // A root is its own parent, so without the second condition root "01" would come back as a
    // child of "01" and could be expanded without end.
    return TKoSQL{Select(t), {}} + SetWhere(t, codeSet)
        + TKoSQL{QStringLiteral(" AND %1=? AND %2<>%1 ORDER BY %3").arg(t.Parent, t.CodeItemID, GetOrderBy(codeSet)),
                 {parentCode}};
}

// The name must match as a whole. SetWhere applies here too, so an item denied to the user is not
// found by its name.
TKoSQL TKoCodeQueries::GetNameSQL(const QString &codeSet, const QString &name) const
{
    const TCodeItemOptions &t = CodeItems;
    return TKoSQL{QStringLiteral("SELECT %1 AS CodeItemID_IN FROM %2").arg(t.CodeItemID, t.TableName), {}}
    + SetWhere(t, codeSet) + TKoSQL{QStringLiteral(" AND %1=?").arg(t.CodeItemName), {name}};
}

TKoSQL TKoCodeQueries::GetFilterSQL(const QString &codeSet, const QString &text) const
{
    const TCodeItemOptions &t = CodeItems;
    TKoSQL filter;
    switch (FilterKindOf(text)) {
    // Matches the text anywhere in the name.
    case TKoFilterKind::Chinese:
        filter = {QStringLiteral(" AND ") + KoLikeUpper(t.CodeItemName),
                  {QStringLiteral("%") + KoLikeText(text) + u'%'}};
        break;
    // Two question marks need two patterns: "xs" looks for "%xs%" in the name and "xs%" at the
    // start of the search letters. An empty text gives "%%" and "%", which match any text.
    case TKoFilterKind::Letters:
        filter = {QStringLiteral(" AND (%1 OR %2)").arg(KoLikeUpper(t.CodeItemName), KoLikeUpper(t.Sign)),
                  {QStringLiteral("%") + KoLikeText(text) + u'%', KoLikeText(text) + u'%'}};
        break;
    // Matches from the start of the code only, so "01" finds "0102" but not "101".
    case TKoFilterKind::Code:
        filter = {QStringLiteral(" AND ") + KoLikeUpper(t.CodeItemID), {KoLikeText(text) + u'%'}};
        break;
    }
    return TKoSQL{Select(t), {}} + SetWhere(t, codeSet) + filter
        + TKoSQL{QStringLiteral(" ORDER BY ") + GetOrderBy(codeSet), {}};
}

bool TKoOrgCodeQueries::IsOrgSet(const QString &codeSet) const
{
    for (const QString &set : {UnitCodeID, DeptCodeID, JobCodeID}) {
        if (codeSet.compare(set, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Every branch yields a WHERE, so callers can go on with " AND ...". That is why the job set,
// which takes all rows, still gets "1=1". Set "M" binds "N" and "M", and the remaining case takes
// units only.
TKoSQL TKoOrgCodeQueries::Restriction(const QString &codeSet) const
{
    const QString &column = OrgTable.CodeID;
    if (codeSet.compare(DeptCodeID, Qt::CaseInsensitive) == 0)
        return {QStringLiteral(" WHERE (%1=? OR %1=?)").arg(column), {UnitCodeID, DeptCodeID}};
    if (codeSet.compare(JobCodeID, Qt::CaseInsensitive) == 0)
        return {QStringLiteral(" WHERE 1=1"), {}};
    return {QStringLiteral(" WHERE %1=?").arg(column), {UnitCodeID}};
}

// The rows of one statement can belong to different sets, so each brings its own set along as
// CodeID_IN.
QString TKoOrgCodeQueries::SelectList() const
{
    return Select(OrgTable, QStringLiteral(", %1 AS CodeID_IN").arg(OrgTable.CodeID));
}

// The default order must name the code column of OrgTable, which can be set apart from that of
// CodeItems.
QString TKoOrgCodeQueries::GetOrderBy(const QString &codeSet) const
{
    if (!IsOrgSet(codeSet))
        return TKoCodeQueries::GetOrderBy(codeSet);
    return CustomOrderBy.isEmpty() ? OrgTable.CodeItemID : CustomOrderBy;
}

TKoSQL TKoOrgCodeQueries::GetRootSQL(const QString &codeSet) const
{
    if (!IsOrgSet(codeSet))
        return TKoCodeQueries::GetRootSQL(codeSet);
    const TCodeItemOptions &t = OrgTable;
    return TKoSQL{SelectList(), {}} + Restriction(codeSet)
        + TKoSQL{QStringLiteral(" AND %1=%2 ORDER BY %3").arg(t.CodeItemID, t.Parent, GetOrderBy(codeSet)), {}};
}

// As in the generic table, a row that is its own parent is kept out of its own children.
TKoSQL TKoOrgCodeQueries::GetChildSQL(const QString &codeSet, const QString &parentCode) const
{
    if (!IsOrgSet(codeSet))
        return TKoCodeQueries::GetChildSQL(codeSet, parentCode);
    const TCodeItemOptions &t = OrgTable;
    return TKoSQL{SelectList(), {}} + Restriction(codeSet)
        + TKoSQL{QStringLiteral(" AND %1=? AND %2<>%1 ORDER BY %3").arg(t.Parent, t.CodeItemID, GetOrderBy(codeSet)),
                 {parentCode}};
}

// Only the asked set is searched, not the wider rows of Restriction, so a department name does not
// find a unit of the same name. The set is bound in upper case, "m" as "M", because IsOrgSet
// accepts either case while the database comparison may not.
TKoSQL TKoOrgCodeQueries::GetNameSQL(const QString &codeSet, const QString &name) const
{
    if (!IsOrgSet(codeSet))
        return TKoCodeQueries::GetNameSQL(codeSet, name);
    const TCodeItemOptions &t = OrgTable;
    return {QStringLiteral("SELECT %1 AS CodeItemID_IN FROM %2 WHERE %3=? AND %4=?")
                .arg(t.CodeItemID, t.TableName, t.CodeID, t.CodeItemName),
            {codeSet.toUpper(), name}};
}

// Letters and codes are treated alike here: both are matched with the start of the code, and the
// Sign column is not searched. Only a text with a character beyond ASCII is looked for inside the
// names, and that list is ordered by code even when CustomOrderBy is set.
TKoSQL TKoOrgCodeQueries::GetFilterSQL(const QString &codeSet, const QString &text) const
{
    if (!IsOrgSet(codeSet))
        return TKoCodeQueries::GetFilterSQL(codeSet, text);
    const TCodeItemOptions &t = OrgTable;
    if (FilterKindOf(text) == TKoFilterKind::Chinese)
        return TKoSQL{SelectList(), {}} + Restriction(codeSet)
            + TKoSQL{QStringLiteral(" AND %1 ORDER BY %2").arg(KoLikeUpper(t.CodeItemName), t.CodeItemID),
                     {QStringLiteral("%") + KoLikeText(text) + u'%'}};
    return TKoSQL{SelectList(), {}} + Restriction(codeSet)
        + TKoSQL{QStringLiteral(" AND %1 ORDER BY %2").arg(KoLikeUpper(t.CodeItemID), GetOrderBy(codeSet)),
                 {KoLikeText(text) + u'%'}};
}
