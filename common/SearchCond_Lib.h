#pragma once

#include "StdCodes_Lib.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>
#include <stdexcept>

class TDMConn;
class TveFields;

// One condition line: item Field compared by Compare with Value, joined to the
// lines before it by Relative ("and"/"or"). Flag 8, 9 or 10 on a date item
// compares an age in years (difference of years; plus one; whole years by
// months) with Value.
struct TFilterCondition
{
    QString Relative;
    QString Field;
    QString Compare;
    QString Value;
    int32_t Flag = 0;
};

class TFilterConditions
{
public:
    virtual ~TFilterConditions() = default;
    void AddCondition(const QString &relative, const QString &field, const QString &compare, const QString &value,
                      int32_t flag);
    void Clear() { FItems.clear(); }
    int GetCount() const { return FItems.size(); }
    const TFilterCondition &GetItem(int index) const { return FItems.at(index); }

protected:
    QList<TFilterCondition> FItems;
};

// A condition that cannot become SQL: an operator or joining word outside
// the vocabulary, unpaired brackets in the combination expression, a NUL in
// a value. The text says which, in Chinese.
class ESearchCondError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The words of the condition editors: display text and SQL text.
const QList<QPair<QString, QString>> &SearchCondWords();

// A search condition over the personnel items, turned into a where-clause in
// one SQL form. Values become escaped literals (numbers of number items stay
// bare only when they are numbers); a line whose item is not among Fields is
// left out together with its joining word; an operator outside the
// vocabulary, unpaired brackets or a NUL in a value raise ESearchCondError.
class TSearchCond : public TFilterConditions
{
public:
    TSearchCond(const TveFields *fields, bool searchType, TPersonnelSqlForm form);
    // In the form of the connection's engine.
    TSearchCond(const TveFields *fields, bool searchType, const TDMConn &conn);

    const TveFields *Fields;
    QString FilterExpr;
    bool SearchType;
    TPersonnelSqlForm Form;
    // Dates refer to EndDate instead of the current date.
    bool PeriodMode = false;
    QDate EndDate;
    QDate StartDate;
    bool FindHistory = false;
    // Put before every column name ("A." where the table is joined to others).
    QString ColumnQualifier;

    // Reads the lines, FilterExpr and ckbFindHistory (not SearchType).
    void SetText(const QString &text);
    QString GetText() const;
    // The lines joined in order by their words; empty when no line counts.
    QString GetJoinedSQL() const;
    // The lines combined by FilterExpr (line numbers from 1, the words 或 且 非
    // and parentheses; other words are left out); empty when the lines it
    // names do not count.
    QString GetExprSQL() const;
};

// The person query around a where-clause: select A01.* from A01 joined to the
// sets of the items the condition text names.
QString BuildPersonQuery(const QString &where, const QString &conditionText, const TveFields &fields,
                         TPersonnelSqlForm form);
// The person query of a whole condition text.
QString GetSearchCondSQL(const QString &conditionText, const TveFields &fields, TPersonnelSqlForm form);
