#pragma once
// The formula texts of a sub-table: one text per kind, each in its Rp_ZB
// column and tested by its parser of the formula engine.
#include "RpCheckCalcFormula_Lib.h"
#include "RpTreeSelection.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TDMConn;

enum TRpFormulaKind { fkCellCalc, fkRowCheck, fkColCheck, fkCellCheck, fkCalcTotal, fkGroupExpr, fkCount };

QString FormulaKindCaption(TRpFormulaKind kind);
QString FormulaKindColumn(TRpFormulaKind kind);

// The kinds a formula window offers: the total method only in a monthly system.
QVector<TRpFormulaKind> FormulaWindowKinds(bool monthly);

// Parses text with the kind's parser; a failure goes to onError (the failing
// line and the message) and answers false.
bool TestFormula(TRpFormulaKind kind, const QString &text, const TveParseErrorEvent &onError);
// The line of text (from 1) a parser's error names by its failing line, which
// the parser tells without comments and blanks; 0 when no line matches.
int FormulaLineNumber(const QString &text, const QString &failingLine);
// What the parser makes of text, shown by the compile view: the expanded lines
// of a cell formula, the rewritten text of a row or column check. False when the
// text does not parse (onError told) and for the total method, which has no such form.
bool CompileFormula(TRpFormulaKind kind, const QString &text, const TveParseErrorEvent &onError, QString &compiled);

// The sub-table's text of the kind; empty when it has none. Raises EDatabaseError.
QString ReadZBFormula(TDMConn &conn, const TRpZBSelection &zb, TRpFormulaKind kind);
// Stores the text of the kind; false when the statement failed or the sub-table is gone.
bool StoreZBFormula(TDMConn &conn, const TRpZBSelection &zb, TRpFormulaKind kind, const QString &text);
