#pragma once

#include "frmBaseUnt.h"

#include <QString>
#include <cstdint>
#include <memory>

class QTableWidget;
class TDMConn;
class TKoFields;

// The search-condition editor over a list of items and the where-clause it
// stands for. A condition is the text of TSearchCond (SearchType, the lines
// and FilterExpr); the items are the text form of TKoFields, their ids the
// column names of the table the condition filters.

// What the editor is given: the caller's open connection (the engine the
// condition is written for; never its credentials), the kind of caller, the
// condition to start from and the items it may name.
struct TCommSearchCustomInParam
{
    TDMConn *Conn = nullptr;
    int32_t Kind = 0;
    QString Condition;
    QString FieldsText;
};

// OK when the user confirmed; the edited condition.
struct TCommSearchCustomOutParam
{
    bool OK = false;
    QString Condition;
};

// The where-clause (without WHERE) of the condition for the connection's
// engine: values become literals escaped for it, columns are the items' own
// ids behind qualifier. Empty when the condition is empty or has no line.
// Raises ESearchCondError with a Chinese text for a line naming no item of
// the list (or one whose id is no plain column name), a value that is not of
// its item's kind, or an operator or joining word outside the vocabulary.
QString CommSearchConditionToSQLOnlyWhereEx(const TDMConn &conn, const QString &fieldsText, const QString &condition,
                                            const QString &qualifier = QStringLiteral("A."));

// 设置查询条件: one line per comparison (relation, item, operator, value).
// 确定 accepts only a condition that CommSearchConditionToSQLOnlyWhereEx takes.
class TfrmSearchCondCustom : public TFormDlgEsc
{
    Q_OBJECT

public:
    TfrmSearchCondCustom(const TCommSearchCustomInParam &in, QWidget *parent = nullptr);
    ~TfrmSearchCondCustom() override;

    QTableWidget *Lines;
    QPushButton *btnAdd, *btnDelete, *btnOK, *btnCancel;

    // One line at the end: relation 并且/或者 (ignored on the first), the
    // item's id, the operator's SQL word (= > < >= <= <> like), the value.
    void AddLine(const QString &relative, const QString &fieldId, const QString &compare, const QString &value);
    // The condition of the lines as they stand.
    QString Condition() const;

private:
    void Confirm();

    const TCommSearchCustomInParam &FIn;
    std::unique_ptr<TKoFields> FFields;
};

// The editor shown modally; out holds its answer.
bool CommShowSearchCustomForm(const TCommSearchCustomInParam &in, TCommSearchCustomOutParam &out,
                              QWidget *parent = nullptr);
