#pragma once
// The expression calculator: numbers, operators, functions and brackets, the
// way every check and calculation formula is evaluated once its cell
// references have become numbers. True is -1, false 0.
#include <QString>
#include <QStringView>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

enum TCalcParseState { cpsNormal, cpsTest };

// Every failure of the calculator.
class ECalculatorEorror : public std::runtime_error
{
public:
    explicit ECalculatorEorror(const QString &message);
    QString Message;
};

using TCalcOperatorEvent = std::function<long double(long double left, long double right)>;
using TCalcFunctionEvent = std::function<long double(std::span<const long double> arguments)>;

struct TOperator
{
    QString Name;
    int Priority = 1000; // a smaller number binds tighter
    TCalcOperatorEvent OnCalculate;
};

struct TFunction
{
    QString Name;
    TCalcFunctionEvent OnCalculate;
};

// A host's items beside a built-in table; names compare with NameCase.
template <typename Item, Qt::CaseSensitivity NameCase>
class TCalcItems
{
public:
    bool DefaultCalculate = true; // the built-in table is active
    const Item *Find(QStringView name) const;
    const Item &ItemByName(QStringView name) const;

protected:
    Item &AddItem(Item item);
    bool IsName(QStringView name, bool partial, std::span<const QStringView> builtIns) const;
    // The active names, longest first, built-in ones before the host's; kept
    // until an item is added or DefaultCalculate changes, as every token of an
    // expression asks for it.
    const std::vector<QStringView> &ScanOrder(std::span<const QStringView> builtIns) const;

    std::vector<Item> FItems;

private:
    mutable std::vector<QStringView> FScanOrder;
    mutable int FScanOrderDefault = -1; // DefaultCalculate when FScanOrder was made; -1 before
};

class TOperators : public TCalcItems<TOperator, Qt::CaseSensitive>
{
public:
    TOperator &Add(const QString &name, int priority, TCalcOperatorEvent calculate);
    static int BuiltInIndex(QStringView name);
    bool IsOperator(QStringView name, bool partial) const;
    // Takes the longest operator name that Text begins with into Op.
    bool ExtractOperator(QStringView &text, QString &op) const;
    int ComparePriority(QStringView op1, QStringView op2) const;
    int Priority(QStringView name) const;
};

class TFunctions : public TCalcItems<TFunction, Qt::CaseInsensitive>
{
public:
    TFunction &Add(const QString &name, TCalcFunctionEvent calculate);
    static int BuiltInIndex(QStringView name);
    bool IsFunction(QStringView name, bool partial) const;
    // Takes the longest function name that Text begins with, directly followed by "(".
    bool ExtractFunctionName(QStringView &text, QString &name) const;
};

// An expression compiled once and run with new operand values. Operand i of a
// template is written as the character SlotMark + i; its value is the number
// the calculator would read from the operand's "0.#####" text.
class TveCalcProgram
{
public:
    static constexpr char16_t SlotMark = 0xE000;
    static constexpr int MaxSlots = 0x1800;
    static QString SlotText(int slot) { return QString(QChar(char16_t(SlotMark + slot))); }
    static bool IsMark(QChar c) { return c.unicode() >= SlotMark && c.unicode() < SlotMark + MaxSlots; }

    // False when an operand's text would merge with the text around it (a digit
    // beside it, or no operator before it): such a formula is evaluated as text.
    bool IsCompiled() const { return FCompiled; }
    long double Run(std::span<const long double> operands, TCalcParseState state = cpsNormal) const;

private:
    friend class TveCalcCompiler;
    enum Code : quint8 {
        PushConstant,
        PushOperand,
        PushNegatedOperand,
        PushSignedOperand,
        ApplyOperator,
        CallFunction,
        KeepFirst
    };
    struct Step
    {
        Code code;
        int id = 0;    // operand, built-in/user operator or function, count
        int count = 0; // arguments of a call
        long double value = 0;
    };
    bool FCompiled = false;
    int FDepth = 0;
    std::vector<Step> FSteps;
    std::vector<TCalcOperatorEvent> FUserOperators;
    std::vector<TCalcFunctionEvent> FUserFunctions;
};

class TveCalculator
{
public:
    TCalcParseState ParseState = cpsNormal;
    TOperators Operators;
    TFunctions Functions;

    long double Calculate(QStringView expr) const;
    bool CalculateBool(QStringView expr) const;
    // Compiles a template with operand marks; raises what Calculate would raise
    // for any operand values.
    TveCalcProgram Compile(QStringView expr) const;
};

// One evaluation on a fresh calculator; every failure gives 0 / False and Error.
long double EvaluateExpression(QStringView expr, bool &error, TCalcParseState state = cpsNormal);
bool EvaluateCondition(QStringView expr, bool &error, TCalcParseState state = cpsNormal);
