#pragma once
// Shared by the fetch tests.

#include "veCondition_Lib.h"

#include <QString>

// A condition of one line, stored as the designer stores it.
inline QString ConditionText(const QString &field, const QString &value)
{
    TveCondition condition;
    TveCondItem *line = condition.Add();
    line->Field = field;
    line->Compare = QStringLiteral("=");
    line->Value = value;
    return condition.GetText();
}
