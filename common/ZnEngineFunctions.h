#pragma once

#include <QDate>
#include <QStringList>

struct sqlite3;

// The SQL Server functions the personnel script compiler's texts call, made
// to exist on our two engines under the same names, with the same arguments
// in the same order and SQL Server's meaning (default DATEFIRST 7: weeks
// start on Sunday). A NULL argument gives NULL unless said otherwise; a text
// that is no date where a date is wanted, or an unknown date unit, is an
// error of the statement. Dates come back as the engine keeps them (DATE on
// PostgreSQL, "yyyy-MM-dd" text on SQLite); texts come back as TEXT, never
// as a number.
//
//   Len(s)                     characters, trailing blanks not counted
//   DataLength(s)              bytes of the GBK text
//   CharIndex(find, s[, start]) 1-based place of find in s from start, 0
//                              when absent (case counts, as in the
//                              engines' own comparisons)
//   Replicate(s, n)            s n times; NULL when n is negative
//   Reverse(s)
//   Stuff(s, start, count, t)  count characters from start replaced by t;
//                              NULL when start is outside s or count < 0;
//                              a NULL t only deletes
//   SubString(s, start, count), "left"(s, n), "right"(s, n)
//                              positions before 1 count as characters that
//                              are not there; a negative count is an error
//                              (but PostgreSQL's own left and right give
//                              all but that many)
//   Str(x[, length[, decimals]]) right-aligned in length (default 10),
//                              rounded half away from zero to decimals
//                              (default 0), fewer when they do not fit;
//                              "*"s when the whole number does not fit
//   IsNumeric(s), IsDate(s)    1 or 0 (0 for NULL): IsNumeric says whether
//                              ZnToFloat converts it (sign, digits, one
//                              point, exponent, blanks around; a number
//                              gives 1); IsDate whether ZnToDate does
//   GetDate()                  today
//   Year(d), Month(d), Day(d)
//   DateAdd(unit, n, d)        n (truncated) units added; a month or year
//                              that lacks the day ends on its last day
//   DateDiff(unit, d1, d2)     unit boundaries crossed from d1 to d2
//   DatePart(unit, d)          week: the week of the year, week 1 holding
//                              1 January; weekday: Sunday 1 .. Saturday 7
//   Round(x, n)                half away from zero (PostgreSQL lacks it
//                              for double precision)
//   Rand(), ATN2(y, x), COT(x), SQUARE(x), and on SQLite LOG(x) natural
// The personnel product's Ko_ functions are in PersonnelFunctions.
//
// Units are the SQL Server words as a text literal, case and blanks
// ignored: 'year' 'yy' 'yyyy', 'quarter' 'qq' 'q', 'month' 'mm' 'm',
// 'dayofyear' 'dy' 'y', 'day' 'dd' 'd', 'week' 'wk' 'ww', 'weekday' 'dw' 'w'.
//
// Where the SQL Server text cannot stand on an engine, the generator writes:
//   IsNull(a, b)               COALESCE(a, b) (ISNULL is an operator in
//                              SQLite)
//   Convert(Int, a, 102)       ZnToInt(a): a number truncated toward zero,
//                              a text must be a whole number
//   Convert(Float, a, 102)     ZnToFloat(a)
//   Convert(DateTime, a, 102)  ZnToDate(a): "yyyy.mm.dd", "yyyy-mm-dd",
//                              "yyyy/mm/dd" or "yyyymmdd", a time after it
//                              ignored
//   Convert(varchar(50), a, 102)  ZnDateToStr(a) for a date ("yyyy.mm.dd"),
//                              ZnFloatToStr(a) for a number (the shortest
//                              text that reads back the same number)
//   Left(s, n), Right(s, n)    "left"(s, n), "right"(s, n): quoted, as LEFT
//                              and RIGHT are join words in SQLite (SQLite
//                              takes the name in any case, PostgreSQL finds
//                              its own functions only in lower case)
//   Char(n)                    chr(n) on PostgreSQL, where CHAR is a type
//   LOG(x)                     ln(x) on PostgreSQL (its log is base 10 and
//                              cannot be shadowed)
//   Dbo.Ko_...                 Ko_... (no schema on either engine)

// Registers the functions on an SQLite connection (the handle of the
// libsqlite3 that QSQLITE uses; they live as long as the connection). The
// program's connection registers them when it opens (TDMConn::Connect), so
// every statement on it may call them. False, with a warning logged, when
// one cannot be registered.
bool RegisterZnSqliteFunctions(sqlite3 *db);

// The PostgreSQL statements that create or replace the functions; the
// report schema (CreateRpSchema, korp-make-db --server) runs them once per
// database. Running them again changes nothing.
QStringList ZnPostgresFunctionsSQL();

// The business date scripts compute with: KoZncfg.ini [Setup]
// SystemOperationDate, today when the key is missing or no date.
QDate ZnOperationDate();
