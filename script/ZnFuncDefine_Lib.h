#pragma once
// The signatures of the script functions (names, captions, argument and
// result types), one table for every dialect.

#include "ZnAnalyze_Lib.h"

// Adds the 116 functions of the language to list; the nine the Oracle table
// lacks carry OracleLacks.
void RegisterScriptFunctions(TZnFunctionList &list);
// The table above, built once and never changed afterwards: compilations for
// different dialects read it side by side and ask it for their dialect.
const TZnFunctionList &ZnScriptFunctions();

// The four values of a report run a report variable's script may read
// ("NumStartDate", "NumEndDate", "RpCurrDW", "RpCurrPClassIDs"), with their
// names and type letters; their values are the run's.
void GetReportVarBuiltIns(TKoFields &values);
// Adds "Var" + id for every value, without arguments, captioned "参数" + name,
// its result Date, Float or String by the value's type letter.
void AddVarFunctions(TZnFunctionList &list, const TKoFields &values);
