#pragma once
// Small routines of the analyzer and the generators.

#include "ZnConst_Lib.h"

#include <QString>

// Raises TZnException: Msg, then "：" and Token when Token is not empty, then
// two CR LF pairs and "位于第 Line 行".
[[noreturn]] void ZnRaiseError(int line, const QString &msg, const QString &token = QString());

// Names of the language compare ignoring ASCII letter case only: no other
// letter ever folds onto a keyword or a function name.
bool SameTextAscii(QStringView a, QStringView b);
int CompareTextAscii(QStringView a, QStringView b);

// Non-empty, ASCII letters, digits and "_" only, not starting with a digit.
bool IsValidIdentifier(const QString &s);
// Date over Float over Integer.
TZnTokenType PromoteNumericType(TZnTokenType a, TZnTokenType b);
QString BoolToScriptText(bool b);
bool ScriptTextToBool(const QString &s);

// Parts of an item reference "[set.item]" or "set.item".
QString GetItemSetID(const QString &ref);
QString GetItemID(const QString &ref);
QString StripItemBrackets(const QString &ref);

bool IsAggregateFunction(const QString &name);
bool IsCurrentAggregate(const QString &name);
// "Sum", "Avg", "Max", "Min" or "Count" for an aggregate or its Curr form;
// any other name throws std::invalid_argument.
QString GetAggregateBaseName(const QString &name);
