#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class TDMConn;

// The report database's definition tables, views and first rows, the shared
// data tables, the scheme and composition tables, and the personnel
// product's tables the program reads (created empty). Missing tables and
// views are created; existing ones are left as they are. One transaction.
bool CreateRpSchema(TDMConn &conn);

// Gives each table of the schema that lacks it an index of the columns the
// program reads it by; rows and figures stay as they are. Run on opening a
// database made by an older program: once the indexes are there it only
// looks. A table that is missing is passed over; false when an index cannot
// be made (logged).
bool CreateRpTableKeys(TDMConn &conn);

// The program's two users in the personnel product's login tables, so that
// the rights windows can grant to them: 管理员 in the group 管理员 and 操作员 in
// the group 操作员. Login tables that hold a group or a user are left alone.
bool InsertRpLoginUsers(TDMConn &conn);

// Runs a script of statements, one a line ("--" starts a comment line, a
// final ";" is dropped), in one transaction: all of them or none. False,
// with the failing statement and the driver's text in error, when one fails.
bool RunSqlScript(TDMConn &conn, const QString &script, QString *error = nullptr);

// Puts the persons of a personnel script (tests/fixtures/personnel.sql) into
// a database whose person set A01 is empty; an A01 with rows is left alone.
bool LoadPersonnelData(TDMConn &conn, const QString &script, QString *error = nullptr);

// Creates those of the named schema tables that are missing (names without
// regard to case); false when one cannot be created or is not a schema table.
bool CreateRpTables(TDMConn &conn, const QStringList &names);

// The names of every table and view CreateRpSchema makes.
QStringList RpSchemaTableNames();

// Why the program cannot work on this database, naming the command that
// creates the schema; empty when every table and view of it is there.
QString MissingRpSchemaMessage(TDMConn &conn);

// Delete cascades of the definition schema, each in one transaction: all of
// it or, when a step fails, nothing (false, the step's error in the
// connection's LastErrorText). Raises EDatabaseError when the rows to delete
// cannot be selected or the transaction cannot begin (nothing is deleted then).
// Sub-tables selected by a where-clause over Rp_ZB (one, a table set's, a system's).
bool DeleteRpZBs(TDMConn &conn, const QString &where);
// Table sets selected by a where-clause over Rp_TB (without their sub-tables).
bool DeleteRpTBs(TDMConn &conn, const QString &where);
bool DeleteRpZB(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId);
bool DeleteRpTB(TDMConn &conn, int32_t classId, int32_t tbId);
bool DeleteRpClass(TDMConn &conn, int32_t classId);
