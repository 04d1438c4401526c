/*
 * Chooses the statement for the top level, the children or a search of a code set. The unit and
 * department sets are read from Organization here, and other sets go to the inherited
 * TKoCodeQueries methods. In Organization a top entry is its own parent, so the statements compare
 * CodeItemID with Parent to find the tops or to keep an entry from being listed under itself.
 */
#include "vePanelTreeSQL.h"

namespace {

// Ends before the WHERE, so each addition must start with a blank.
const QString kOrgSelect = QStringLiteral("SELECT CodeItemID AS CodeItemID_IN, CodeItemName AS CodeItemName_IN, "
                                          "Child AS Child_IN, CodeID AS CodeID_IN FROM Organization");

} // namespace

bool TvePanelTreeQueries::IsUnitSet(const QString &codeSet) const
{
    // Case is ignored: with the default UnitID both "n" and "N" are the unit set.
    return codeSet.compare(UnitID, Qt::CaseInsensitive) == 0;
}

bool TvePanelTreeQueries::IsDeptSet(const QString &codeSet) const
{
    return codeSet.compare(DeptID, Qt::CaseInsensitive) == 0;
}

TKoSQL TvePanelTreeQueries::TopSQL(const QString &codeSet, const QString &unitItemId) const
{
    if (IsUnitSet(codeSet))
        return {kOrgSelect + QStringLiteral(" WHERE CodeID=? AND CodeItemID=Parent ORDER BY CodeItemID"), {codeSet}};
    if (IsDeptSet(codeSet) && !unitItemId.isEmpty())
        return {kOrgSelect + QStringLiteral(" WHERE CodeID=? AND Parent=? AND CodeItemID<>Parent ORDER BY CodeItemID"),
                {codeSet, unitItemId}};
    // There is no CodeID condition, so the tops come from any set, units included.
    if (IsDeptSet(codeSet))
        return {kOrgSelect + QStringLiteral(" WHERE CodeItemID=Parent ORDER BY CodeItemID"), {}};
    return GetRootSQL(codeSet);
}

TKoSQL TvePanelTreeQueries::ChildrenSQL(const QString &codeSet, const QString &parentCode) const
{
    if (IsUnitSet(codeSet))
        return {kOrgSelect + QStringLiteral(" WHERE CodeID=? AND Parent=? AND CodeItemID<>Parent ORDER BY CodeItemID"),
                {codeSet, parentCode}};
    // CodeID is left out here too: below a unit both its subunits and its departments must appear,
    // or deeper departments could not be reached.
    if (IsDeptSet(codeSet))
        return {kOrgSelect + QStringLiteral(" WHERE Parent=? AND CodeItemID<>Parent ORDER BY CodeItemID"),
                {parentCode}};
    return GetChildSQL(codeSet, parentCode);
}

TKoSQL TvePanelTreeQueries::SearchSQL(const QString &codeSet, const QString &text) const
{
    if (!IsUnitSet(codeSet) && !IsDeptSet(codeSet))
        return GetFilterSQL(codeSet, text);
    // The leading % finds the text anywhere in a name; the id search below has only the trailing
    // one.
    if (FilterKindOf(text) == TKoFilterKind::Chinese)
        return {kOrgSelect + QStringLiteral(" WHERE CodeID=? AND ") + KoLikeUpper(QStringLiteral("CodeItemName"))
                    + QStringLiteral(" ORDER BY CodeItemID"),
                {codeSet, QStringLiteral("%") + KoLikeText(text) + u'%'}};
    return {kOrgSelect + QStringLiteral(" WHERE CodeID=? AND ") + KoLikeUpper(QStringLiteral("CodeItemID"))
                + QStringLiteral(" ORDER BY CodeItemID"),
            {codeSet, KoLikeText(text) + u'%'}};
}

TKoSQL TvePanelTreeQueries::OrgParentSQL(const QString &codeItemId)
{
    // A top entry returns itself, and an entry whose parent does not exist returns no row; a
    // caller climbing upwards must expect both.
    return {QStringLiteral("SELECT p.CodeID, p.CodeItemID, p.CodeItemName FROM Organization c "
                           "JOIN Organization p ON p.CodeItemID=c.Parent WHERE c.CodeItemID=?"),
            {codeItemId}};
}
