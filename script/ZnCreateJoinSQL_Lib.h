#pragma once
// The FROM texts that bring a person's sets together for one set-based
// statement: the person set A01, the unit set B01 through the person's unit
// (A01.B0001), the latest record (highest DispOrder) of every other person or
// unit set, and custom person sets by CustomPersonID. Each text in the SQL
// Server form and the Oracle form (aliases without AS).

#include "KoDBClasses.h"

#include <QString>
#include <QStringList>

enum class TZnJoinDialect { SqlServer, Oracle };

// " FROM " and a chain of LEFT JOINs from baseTable (keyed by PersonID) to A01
// and to each set whose items are listed. items: item references
// ("[A04.A0405]", "A04.A0405") or ids; each item once, ignoring case; an id
// without an item is skipped; a set missing from tables joins as a person set.
QString BuildJoinFrom(const TKoFields &fields, const TKoTables &tables, const QString &baseTable,
                      const QStringList &items, TZnJoinDialect dialect = TZnJoinDialect::SqlServer);

// " FROM A01,set,..." with the join conditions in a WHERE part; itemIds name
// items by id.
QString BuildFromWhere(const QStringList &itemIds, const TKoFields &fields, const TKoTables &tables,
                       TZnJoinDialect dialect = TZnJoinDialect::SqlServer);
