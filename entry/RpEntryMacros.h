#pragma once
// The title macros of a free-form sub-table: cells holding "&[" name "]" show
// the unit's information items and the names of the report.
#include <QHash>
#include <QString>
#include <cstdint>

class TDMConn;
class TF1Book;
struct TRpSelZBDW;

// Macro name -> value: each item of the table set's unit information
// (Rp_TBItems) with the unit's value, a code item also as name + "Name" with
// the code's name, and "[系统名称]", "[套表名称]", "[子表名称]", "[单位名称]".
// Items without a stored value are empty. Raises EDatabaseError.
QHash<QString, QString> ReadTitleMacros(TDMConn &conn, const TRpSelZBDW &report);
// Puts the macros' values into the cells that name them.
void FillTitleMacros(TF1Book &grid, const QHash<QString, QString> &macros);
