#pragma once
// The signatures of the script functions (names, captions, argument and
// result types), one table for every dialect.

#include "ZnAnalyze_Lib.h"

#include <QDate>
#include <optional>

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

// The SQL dialects the statement generators write. SQL Server and Oracle are
// the personnel product's engines (text only here); SQLite and PostgreSQL are
// ours, where the SQL Server text runs with the few changes our engines need.
enum class TZnDialect { SqlServer, Oracle, SQLite, PostgreSQL };

// One call being written: the registered name, the SQL texts of the arguments
// in order, and the line of the call for errors.
struct TZnCall
{
    QString Name;
    QStringList Args;
    int Line = 0;
    const QString &operator[](int i) const { return Args.at(i); }
};

// The text of a call of a function that has a template in the dialect; none
// for the functions the statement generator builds itself (history,
// statistics, statement functions). Raises TZnException for an argument that
// must be a literal and is not, and on our engines for a function whose
// meaning is not known there.
std::optional<QString> ZnFunctionText(TZnDialect dialect, const TZnCall &call);
std::optional<QString> ZnSqlServerFunctionText(const TZnCall &call);
std::optional<QString> ZnOracleFunctionText(const TZnCall &call);
std::optional<QString> ZnEngineFunctionText(TZnDialect dialect, const TZnCall &call);

// Pieces shared by the dialects' templates.
// " name(a,b) ", or " name() " without arguments.
QString ZnStdForm(const QString &sqlName, const QStringList &args);
// A quoted literal without its quotes and with inner quotes undoubled; any
// other text as it is.
QString ZnUnquote(const QString &text);
// text as one SQL string literal: in single quotes, inner quotes doubled.
QString ZnQuoteLiteral(const QString &text);
// The unit word of a date function: the literal's text, trimmed. A unit that
// is no literal (a variable, an expression) raises TZnException.
QString ZnDateUnit(const TZnCall &call, int arg);
// An argument read while generating: it must be an integer literal, else
// TZnException with the call's line.
int ZnIntegerArg(const TZnCall &call, int arg);

// Where the dialects that write SQL Server's date functions differ: the word
// of a unit (empty for none), zero for NULL, and the whole part of a number.
struct TZnDateWords
{
    QString (*Unit)(const QString &unit);
    QString (*NullZero)(const QString &x);
    QString (*Whole)(const QString &x);
};
QString ZnDateAddText(const TZnDateWords &words, const TZnCall &c);
QString ZnDateDiffText(const TZnDateWords &words, const TZnCall &c);
QString ZnDatePartText(const TZnDateWords &words, const TZnCall &c);
QString ZnAgeText(const TZnDateWords &words, const TZnCall &c);
QString ZnAgeMonthText(const TZnDateWords &words, const TZnCall &c);
QString ZnAgeWorkText(const TZnDateWords &words, const TZnCall &c);
// The lookups of code items and item metadata, under schema ("Dbo." on SQL
// Server, none elsewhere); none for any other function.
std::optional<QString> ZnCodeLookupText(const QString &schema, const TZnCall &call);
// RoundSQ and RoundYuan of c[0], whole being the SQL of its whole part.
QString ZnRoundSQText(const TZnCall &c, const QString &whole);
QString ZnRoundYuanText(const TZnCall &c, const QString &whole);
