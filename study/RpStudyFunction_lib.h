#pragma once

#include "RpStudyScriptParse_lib.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TDMConn;

// The kinds of analysis conditions, by their names: 日期, 单位, 指标. All data
// rows of a template share one kind and all data columns another; the third
// kind is the one chosen when the analysis runs.
inline const QString StudyKindDate = QStringLiteral("日期");
inline const QString StudyKindUnit = QStringLiteral("单位");
inline const QString StudyKindIndicator = QStringLiteral("指标");

// The condition on Rp_ZB rows that leaves analysis templates (sReserve2 '3')
// out; ordinary sub-tables keep their 计算汇总 texts in the same column.
QString StudyOrdinaryZBCondition();

// "D" (any case) 日期, "O" 单位, anything else 指标.
QString GetKindName(const QString &code);
// The kind that is neither the row kind nor the column kind.
QString GetThirdKind(const QString &rowKind, const QString &colKind);
// A list item "id name": the text after the first blank, or the whole text.
QString StripListId(const QString &text);

// A stored condition text: its kind and its body, the body checked against
// its kind (EStudyConditionError when the code is not D, O or I, or the body
// does not conform).
struct TStudyCondition
{
    QString Kind;
    QString Body;
};
TStudyCondition ParseStudyCondition(const QString &stored);
// The stored text of a condition of the kind: its code, a comma, the body.
QString StudyConditionText(const QString &kind, const QString &body);

// The conditions of an analysis template as the run reads them: row bodies
// and row numbers in row order, then column bodies and column numbers in
// column order, each list in delimited form, and the two kinds (the column
// kind also when no row is bound). Cell conditions are not the template's.
struct TStudyTemplateConditions
{
    QString RowKind, ColKind;
    QString RowConditions, RowNumbers, ColConditions, ColNumbers;
};
// Raises EDatabaseError when they cannot be read, EStudyConditionError when a
// stored text does not conform.
TStudyTemplateConditions ReadStudyConditions(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId);
