#pragma once
// How numbers cross between figures, formula texts and the calculator.
#include <QString>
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
