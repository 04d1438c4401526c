#pragma once

#include <QStringList>

class QSqlDatabase;

// The personnel product's SQL functions the program's statements call, on
// both engines:
//   Ko_CodeItemIDToName(code set, code item id): the code item's name, or
//   NULL when there is none. Code sets "M" and "N" are the organisation's
//   units and departments (table Organization); others are in CodeItems.
//   Ids compare exactly.
//   Ko_CodeItemNameToID(code set, name): the other way round, the first
//   code item of that exact name, or NULL.
//   Ko_GetCodeID(item), Ko_GetItemType(item), Ko_GetItemLen(item),
//   Ko_GetItemDecimal(item): the item's code set, type letter, length and
//   decimals in the catalogue (SetItems), the item written "[set.item]" by
//   ids (compared without case; "[item]" finds it in any set), or NULL for
//   an item the catalogue lacks.

// Registers the functions on an open SQLite connection (they live as long as
// the connection); false when the connection is not SQLite or registering fails.
bool RegisterSqlitePersonnelFunctions(QSqlDatabase &db);

// The PostgreSQL statements that create (or replace) the functions; run
// after SetItems, CodeItems and Organization exist.
QStringList PostgresPersonnelFunctionsSQL();
