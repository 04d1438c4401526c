#pragma once

#include <QString>

class QSqlDatabase;

// The personnel product's SQL functions the program's statements call, on
// both engines:
//   Ko_CodeItemIDToName(code set, code item id): the code item's name, or
//   NULL when there is none. Code sets "M" and "N" are the organisation's
//   units and departments (table Organization); others are in CodeItems.
//   Ids compare exactly.

// Registers the functions on an open SQLite connection (they live as long as
// the connection); false when the connection is not SQLite or registering fails.
bool RegisterSqlitePersonnelFunctions(QSqlDatabase &db);

// The PostgreSQL statement that creates (or replaces) the functions; run after
// CodeItems and Organization exist.
QString PostgresPersonnelFunctionsSQL();
