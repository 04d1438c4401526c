#pragma once
// How numbers cross between figures, formula texts and the calculator.
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// A figure enters a formula text as TveFunctionStr::FormatNumber(5, value):
// at most five decimals, no trailing zeros, no exponent ("0.#####").
QString FormulaValueText(double value);

// The number the calculator reads from FormulaValueText(value), mostly
// computed without making the text (the compiled formulas' fast path).
long double FormulaOperand(double value);

// A decimal literal: an optional sign, digits with at most one "." and no
// exponent. Empty when it holds no digit or anything else.
std::optional<long double> ParseDecimal(QStringView text);

// The value in general format with 15 significant digits: the text that
// relations compare and that calculated figures are stored as.
QString FormatGeneral15(long double value);
double RoundTo15Digits(long double value);
bool EqualAt15Digits(long double a, long double b);

// Nearest integer, halves to the even neighbour; empty outside 64-bit range.
std::optional<qint64> RoundHalfEven(long double value);

// The value rounded to a number of decimals (negative: to tens, hundreds,
// ...), halves to the even neighbour, in double precision as figures are
// stored: the rule of the calculator's RoundTo and of the 小数 total method.
double RoundToDigits(double value, int digits);

// The numbers of a list of ids as texts (units, sub-tables), each text
// trimmed, in their order. A text that is no whole number is left out and,
// when refused is given, added to it.
QList<qint32> IdNumbers(const QStringList &texts, QStringList *refused = nullptr);
// The ids as the list of an SQL "in (...)": written from numbers, so that no
// stored or outside text reaches the statement.
QString IdListSQL(const QList<qint32> &ids);
