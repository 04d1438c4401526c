#pragma once

#include <QString>
#include <QStringList>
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

// A translation that cannot be made; the message is for the log, the user sees
// the check's own message.
class EStringCalcError : public std::runtime_error
{
public:
    explicit EStringCalcError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

using Operands = std::vector<QString>;

struct TFunction
{
    QString Name;
    std::function<QString(const Operands &)> OnCalculate; // unset: the text "0"
};

class TFunctions
{
public:
    // Whether the built-in functions take part.
    bool DefaultCalculate = true;

    // Raises EStringCalcError when another function has that name (without case).
    TFunction &Add(const QString &name, std::function<QString(const Operands &)> onCalculate);
    const TFunction *Find(const QString &name) const;
    const TFunction &GetByName(const QString &name) const;
    static int IndexOfDefault(const QString &name); // with case; -1 when none
    static const QStringList &DefaultNames();
    // The name as the function table spells it; empty when no function has it.
    QString KnownName(const QString &word) const;

private:
    std::vector<TFunction> FItems;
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

    StringCalc::TFunctions &Functions() { return FFunctions; }
    // When set, a bare name must be one of these (ignoring case) or an SQL word
    // an expression needs (AND, CASE, a date unit ...); the rest is refused.
    void SetKnownNames(const QStringList &names) { FKnownNames = names; }

    // Raises EStringCalcError.
    QString Translate(const QString &expr) const;

private:
    struct Token;
    QString TranslateTokens(const std::vector<Token> &tokens, size_t &at, bool inArguments) const;
    QString Call(const QString &name, const StringCalc::Operands &operands) const;
    void CheckName(const QString &word) const;

    StringCalc::Dialect FDialect;
    StringCalc::TFunctions FFunctions;
    QStringList FKnownNames;
};
