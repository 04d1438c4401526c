#pragma once
// How numbers cross between figures, formula texts and the calculator.
#include <QString>
#include <QStringView>
#include <optional>

// A figure as it enters a formula text: at most five decimals, no trailing
// zeros, no exponent ("0.#####"); a half at the sixth decimal rounds away from zero.
QString FormatFormulaValue(double value);

// The number the calculator reads from FormatFormulaValue(value), computed
// without making the text (the compiled formulas' fast path).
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
