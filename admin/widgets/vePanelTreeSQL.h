#pragma once

#include "KoPopupTreeSQL.h"

// The statements of the code panel tree. Ordinary code sets are read from
// CodeItems, without the items CodeItemsPriv withholds from LoginUserName;
// the unit and the department set from Organization, where a department's
// parent is a unit or a department. The selects return CodeItemID_IN,
// CodeItemName_IN, Child_IN and, from Organization, CodeID_IN. Every value is
// bound.
class TvePanelTreeQueries : public TKoCodeQueries
{
public:
    QString UnitID = QStringLiteral("N");
    QString DeptID = QStringLiteral("M");

    bool IsUnitSet(const QString &codeSet) const;
    bool IsDeptSet(const QString &codeSet) const;

    // The top level. The department set under a unit lists that unit's
    // departments; without one it lists the tops of the whole organisation.
    TKoSQL TopSQL(const QString &codeSet, const QString &unitItemId) const;
    // The children of a node; under the department set those of any set.
    TKoSQL ChildrenSQL(const QString &codeSet, const QString &parentCode) const;
    // A typed search: a text with Chinese matches names anywhere; in ordinary
    // sets a text of letters also matches Sign by its start; any other text
    // matches ids by their start.
    TKoSQL SearchSQL(const QString &codeSet, const QString &text) const;
    // The entry above an organisation entry: CodeID, CodeItemID, CodeItemName.
    static TKoSQL OrgParentSQL(const QString &codeItemId);
};
