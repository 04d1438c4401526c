#pragma once
// Runs a script's statements on our engines, one after another (in one
// transaction on SQLite, in autocommit on PostgreSQL), going on after a
// failure as the compiled script expects; every
// failure is kept with its statement and the driver's text for the caller.
//
// The personnel product's procedures that the statements call are
// operations of this runner:
//   sp_CheckDropTable         DROP TABLE IF EXISTS (written by the generator).
//   sp_GetItemHistory         the result table gets, for every person of the
//                             declare table, the item of one of the person's
//                             records of the set: mode 1 counts from the
//                             latest record (count 1 is the latest), mode 2
//                             from the earliest. A person without that
//                             record gets no row.
//   sp_SelectItemHistoryEx    the same result over the records that meet the
//                             condition: First and Last the earliest and
//                             latest, FirstN and LastN the count-th from the
//                             earliest or the latest, Max and Min the record
//                             with the highest or lowest item (the latest of
//                             equal ones), Sum, Avg and Count over the
//                             records. With a second argument, that value is
//                             read from the record chosen (Sum, Avg and
//                             Count take it in place of the item).
//   sp_KoBatProcessRecord     for the persons of the selection, in a person
//                             sub-set: 1 adds an empty record after the
//                             latest, 2 adds a copy of the latest, 3 adds an
//                             empty first record where a person has none.
// A set's records are a person sub-set's rows, a unit sub-set's rows of the
// person's unit, or the one row of A01, B01 (the person's unit) or a custom
// table. The conditions these operations take are the generator's text.

#include "ZnSQLGen_Lib.h"

#include <QList>
#include <vector>

class TDMConn;

struct TZnRunFailure
{
    QString Statement;
    QString Error;
};

// The dialect of our connection's engine.
TZnDialect ZnDialectOf(const TDMConn &conn);

QList<TZnRunFailure> ZnRunStatements(TDMConn &conn, const std::vector<TZnStatement> &statements);
