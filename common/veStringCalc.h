#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <stdexcept>
#include <vector>

class SqlDialect;

// The string calculator's own function collection; distinct from the formula
// calculator's classes of the same names.
namespace StringCalc {

// The SQL a translation is written in: the personnel product's kinds (SQL
// Server 0, Oracle 1) as text, and the engines the program runs on.
enum class Dialect { SqlServer, Oracle, SQLite, PostgreSQL };

Dialect DialectOf(const SqlDialect &engine);

// No expression typed in the fetch-way dialog comes near these: deeper
// nesting or a longer translation is refused before it costs stack, time or
// memory.
constexpr int MaxNesting = 64;                     // calls and brackets
constexpr qsizetype MaxTranslationLength = 100000; // characters

// A translation that cannot be made; the message is for the log, the user sees
// the check's own message.
class EStringCalcError : public std::runtime_error
{
public:
    explicit EStringCalcError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

using Operands = std::vector<QString>;

// Items of one kind, each with a name no other item of the collection has.
template <typename Item, Qt::CaseSensitivity Names>
class TNamedItems
{
public:
    // Raises EStringCalcError when another item has that name.
    Item &Add(const QString &name)
    {
        if (Find(name))
            throw EStringCalcError(QString());
        FItems.push_back(Item{name});
        return FItems.back();
    }
    const Item *Find(const QString &name) const
    {
        for (const Item &item : FItems)
            if (item.Name.compare(name, Names) == 0)
                return &item;
        return nullptr;
    }
    const Item &GetByName(const QString &name) const
    {
        if (const Item *item = Find(name))
            return *item;
        throw EStringCalcError(QString());
    }
    int Count() const { return static_cast<int>(FItems.size()); }

private:
    std::vector<Item> FItems;
};

// Operators and variables keep the formula calculator's shape; a translation
// reads neither.
struct TOperator
{
    QString Name;
    int Priority = 1000;
    int OperandCount = 2;
    std::function<QVariant(const std::vector<QVariant> &)> OnCalculate;
};

class TOperators : public TNamedItems<TOperator, Qt::CaseSensitive>
{
public:
    bool DefaultCalculate = true;
};

struct TVariable
{
    QString Name;
    QVariant Value;
    std::function<void(QVariant &)> OnGetValue; // may change the value read

    QVariant GetValue() const
    {
        QVariant value = Value;
        if (OnGetValue)
            OnGetValue(value);
        return value;
    }
};

using TVariables = TNamedItems<TVariable, Qt::CaseInsensitive>;

struct TFunction
{
    QString Name;
    std::function<QString(const Operands &)> OnCalculate; // unset: the text "0"
};

class TFunctions : public TNamedItems<TFunction, Qt::CaseInsensitive>
{
public:
    // Whether the built-in functions take part.
    bool DefaultCalculate = true;

    TFunction &Add(const QString &name, std::function<QString(const Operands &)> onCalculate)
    {
        TFunction &function = TNamedItems::Add(name);
        function.OnCalculate = std::move(onCalculate);
        return function;
    }
    static int IndexOfDefault(const QString &name); // with case; -1 when none
    static const QStringList &DefaultNames();
    // The name as the function table spells it; empty when no function has it.
    QString KnownName(const QString &word) const;
};

} // namespace StringCalc

// Turns a fetch-number expression into SQL text of one dialect: every call
// of a known function becomes that function's SQL, the rest is copied. The
// expression is read as tokens (names, numbers, quoted literals, operators), so
// nothing typed can end the expression, start a comment or add a statement.
class TveStringCalc
{
public:
    explicit TveStringCalc(StringCalc::Dialect dialect) : FDialect(dialect) {}

    StringCalc::TOperators &Operators() { return FOperators; }
    StringCalc::TFunctions &Functions() { return FFunctions; }
    StringCalc::TVariables &Variables() { return FVariables; }
    // When set, a bare name must be one of these (ignoring case) or an SQL word
    // an expression needs (AND, CASE, a date unit ...); the rest is refused.
    void SetKnownNames(const QStringList &names) { FKnownNames = names; }

    // Raises EStringCalcError, also past MaxNesting or MaxTranslationLength.
    QString Translate(const QString &expr) const;

private:
    struct Token;
    QString TranslateTokens(const std::vector<Token> &tokens, size_t &at, bool inArguments, int level) const;
    static void Append(QString &result, const QString &text);
    QString Call(const QString &name, const StringCalc::Operands &operands) const;
    void CheckName(const QString &word) const;

    StringCalc::Dialect FDialect;
    StringCalc::TOperators FOperators;
    StringCalc::TFunctions FFunctions;
    StringCalc::TVariables FVariables;
    QStringList FKnownNames;
};
