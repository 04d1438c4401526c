/*
 * Evaluates formula text in two stages: a compiler scans the text, groups it by operator priority
 * into nodes and writes them out as post-order steps, and Run plays those steps on a stack of
 * values. Built-in operators and functions live in tables indexed by enums; a host item of the
 * same name takes precedence over a built-in one, and both kinds reach the steps as plain ids.
 * Calculate compiles and runs in one go, while Compile hands back a program that can run
 * repeatedly with new operand values. The calculator's own failures travel as ECalculatorEorror,
 * which EvaluateExpression and EvaluateCondition turn into a flag.
 */
#include "veCalculator.h"

#include "FormulaNumbers.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

namespace {

const QString kCalcError = QStringLiteral("计算表达式错误");

// Being noreturn lets a function end with Fail() and still need no return value behind it.
[[noreturn]] void Fail()
{
    throw ECalculatorEorror(kCalcError);
}

// The values are indexes into kOperatorNames and kOperatorPriorities, so the three lists must keep
// one order: opMod is 6, and entry 6 of either table belongs to "mod".
enum OperatorIndex {
    opPower,
    opMultiply,
    opDivide,
    opIntDivide,
    opDiv,
    opPercent,
    opMod,
    opAmp,
    opAnd,
    opShl,
    opShr,
    opPlus,
    opMinus,
    opOr,
    opBar,
    opXor,
    opEqual,
    opLess,
    opGreater,
    opLessEqual,
    opGreaterEqual,
    opNotEqual
};

const QStringView kOperatorNames[] = {u"^", u"*", u"/",  u"\\", u"div", u"%", u"mod", u"&", u"and", u"shl", u"shr",
                                      u"+", u"-", u"or", u"|",  u"xor", u"=", u"<",   u">", u"<=",  u">=",  u"<>"};
// Since "and" ranks with multiplication and "or" with addition, both bind tighter than comparisons
// (104). 1=1 and 2=2 is read as (1=(1 and 2))=2 and gives 0; comparisons on either side need
// brackets.
const int kOperatorPriorities[] = {101, 102, 102, 102, 102, 102, 102, 102, 102, 102, 102,
                                   103, 103, 103, 103, 103, 104, 104, 104, 104, 104, 104};

// Shares its order with kFunctionNames and kFunctionTests; a new function needs an entry at the
// same place in all three.
enum FunctionIndex {
    fnNot,
    fnSum,
    fnAvg,
    fnMax,
    fnMin,
    fnCount,
    fnAbs,
    fnArcCos,
    fnArcSin,
    fnSin,
    fnCos,
    fnTan,
    fnCoTan,
    fnIIF,
    fnRound,
    fnRoundTo,
    fnCeil,
    fnFloor,
    fnRandom,
    fnInRange,
    fnEnsureRange,
    fnLogN,
    fnDaysInMonth
};

const QStringView kFunctionNames[] = {u"not",    u"Sum",     u"Avg",         u"Max",     u"Min",        u"Count",
                                      u"Abs",    u"ArcCos",  u"ArcSin",      u"Sin",     u"Cos",        u"Tan",
                                      u"CoTan",  u"IIF",     u"Round",       u"RoundTo", u"Ceil",       u"Floor",
                                      u"Random", u"InRange", u"EnsureRange", u"LogN",    u"DaysInMonth"};

// What a function does in the test state: the argument count it insists on
// (-1 none) and the value it yields (-1: computes as in the normal state).
struct FunctionTest
{
    int arity;
    int value;
};
const FunctionTest kFunctionTests[] = {{1, 1}, {-1, 2}, {-1, 2}, {-1, 2}, {-1, 2}, {-1, 1}, {1, 2},  {1, 1},
                                       {1, 1}, {1, 1},  {1, 1},  {1, 1},  {1, 1},  {3, 1},  {1, 1},  {2, 1},
                                       {1, 1}, {1, 1},  {1, 1},  {3, 1},  {3, 1},  {2, 1},  {-1, -1}};

// Built-in ids are table indexes and stay far below this, so the id alone tells Run which kind of
// item to call.
constexpr int kUserId = 1000; // ids from here on name a host's item

// Delphi's Trim: characters up to the blank.
QStringView Trimmed(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

// Where name stands in a built-in table (exact case), or -1.
int IndexIn(std::span<const QStringView> names, QStringView name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : int(found - names.begin());
}

bool StartsWithNoCase(QStringView text, QStringView name)
{
    return text.startsWith(name, Qt::CaseInsensitive);
}

// The way into whole-number arithmetic; a value for which RoundHalfEven has no result becomes a
// calculation error.
qint64 Rounded(long double value)
{
    const auto rounded = RoundHalfEven(value);
    if (!rounded)
        Fail();
    return *rounded;
}

qint32 Rounded32(long double value)
{
    const qint64 rounded = Rounded(value);
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        Fail();
    return qint32(rounded);
}

// Cuts the fraction off instead of rounding. The range test is negated as a whole so that NaN, for
// which both comparisons are false, fails as well.
qint32 Integer32(long double value)
{
    if (!(value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max()))
        Fail();
    return qint32(value);
}

// Stops infinity and NaN where they arise, for example from an overflowing product or (-8)^0.5,
// before later steps can build on them.
long double Checked(long double value)
{
    if (!std::isfinite(value))
        Fail();
    return value;
}

long double Truth(bool value)
{
    return value ? -1 : 0;
}

long double BuiltInOperatorValue(int id, long double left, long double right)
{
    switch (id) {
    case opPower: return Checked(std::pow(left, right));
    case opMultiply: return Checked(left * right);
    // Division by zero counts as 0, not as an error: 5/0 is 0. The test has to precede the
    // division, whose infinity Checked would reject.
    case opDivide: return right == 0 ? 0 : Checked(left / right);
    case opPlus: return Checked(left + right);
    case opMinus: return Checked(left - right);
    // The six comparisons all ask EqualAt15Digits first. Two values it takes for equal are
    // therefore neither less nor greater, and both <= and >= hold for them, whatever their last
    // bits say.
    case opEqual: return Truth(EqualAt15Digits(left, right));
    case opLess: return Truth(!EqualAt15Digits(left, right) && left < right);
    case opGreater: return Truth(!EqualAt15Digits(left, right) && left > right);
    case opLessEqual: return Truth(EqualAt15Digits(left, right) || left <= right);
    case opGreaterEqual: return Truth(EqualAt15Digits(left, right) || left >= right);
    case opNotEqual: return Truth(!EqualAt15Digits(left, right) && left != right);
    default: break;
    }
    const qint64 a = Rounded(left), b = Rounded(right);
    switch (id) {
    case opIntDivide:
    case opDiv:
        if (b == 0)
            return 0;
        // The quotient would be one more than the largest 64-bit number, so this pair must be
        // stopped before the division.
        if (a == std::numeric_limits<qint64>::min() && b == -1)
            Fail();
        return a / b;
    case opPercent:
    case opMod:
        // Any remainder by -1 is 0; answering here avoids the overflow of the lowest 64-bit number
        // % -1. Otherwise the result has the sign of the left side: -7 mod 3 is -1.
        if (b == 0 || b == -1)
            return 0;
        return a % b;
    // Logical, not bitwise: 6 and 1 gives -1 although the two share no bit.
    case opAmp:
    case opAnd: return Truth(a != 0 && b != 0);
    // Counts outside 0 to 63 would be undefined for a 64-bit shift, so they give 0. Shifting the
    // unsigned form makes shr fill with zeros: -1 shr 1 is 9223372036854775807, not -1.
    case opShl: return b < 0 || b >= 64 ? 0 : qint64(quint64(a) << b);
    case opShr: return b < 0 || b >= 64 ? 0 : qint64(quint64(a) >> b);
    case opOr:
    case opBar: return Truth(a != 0 || b != 0);
    case opXor: return Truth((a != 0) != (b != 0));
    }
    Fail();
}

long double BuiltInFunctionValue(int id, std::span<const long double> args, TCalcParseState state)
{
    const FunctionTest &test = kFunctionTests[id];
    // The test state looks at the argument count and not at the values: ArcCos(5) gives 1 there,
    // while Sin(1,2) fails. An entry with value -1 skips this block and is computed normally.
    if (state == cpsTest && test.value >= 0) {
        if (test.arity >= 0 && qsizetype(args.size()) != test.arity)
            Fail();
        return test.value;
    }
    // A missing argument fails, but a surplus one goes unnoticed in the normal state: Abs(-3, 9)
    // is 3.
    auto argument = [&](size_t index) {
        if (index >= args.size())
            Fail();
        return args[index];
    };
    switch (id) {
    case fnNot: return Truth(Rounded(argument(0)) == 0);
    case fnSum:
    case fnAvg: {
        long double sum = 0;
        for (long double value : args)
            sum += value;
        return Checked(id == fnSum ? sum : sum / args.size());
    }
    case fnMax:
    case fnMin: {
        // Starting from the first argument instead of 0 keeps Max(-5, -2) at -2.
        long double best = argument(0);
        for (long double value : args)
            if (id == fnMax ? value > best : value < best)
                best = value;
        return best;
    }
    case fnCount: return args.size();
    case fnAbs: return std::fabs(argument(0));
    case fnArcCos: return Checked(std::acos(argument(0)));
    case fnArcSin: return Checked(std::asin(argument(0)));
    case fnSin: return Checked(std::sin(argument(0)));
    case fnCos: return Checked(std::cos(argument(0)));
    case fnTan: return Checked(std::tan(argument(0)));
    case fnCoTan: {
        // CoTan(0) has a tangent of 0 and ends as an error here, unlike the / operator, which
        // would yield 0.
        const long double tangent = std::tan(argument(0));
        if (tangent == 0)
            Fail();
        return Checked(1 / tangent);
    }
    case fnIIF:
        // Both branches were computed before the call, so an error in the one not chosen still
        // ends the evaluation. In the test state a wrong count is caught earlier and gets the
        // general message instead.
        if (args.size() != 3)
            throw ECalculatorEorror(QStringLiteral("%1 函数,参数必须为 %2 个").arg(QStringLiteral("IIF")).arg(3));
        return args[0] != 0 ? args[1] : args[2];
    case fnRound: return Rounded(argument(0));
    case fnRoundTo: return Checked(RoundToDigits(double(argument(0)), Rounded32(argument(1))));
    case fnCeil: return Integer32(std::ceil(argument(0)));
    case fnFloor: return Integer32(std::floor(argument(0)));
    case fnRandom: {
        const qint64 limit = Rounded(argument(0));
        // Results run from 0 to limit - 1. A limit of 0 or less leaves early, as the remainder
        // below needs a positive divisor.
        if (limit <= 0)
            return 0;
        std::mt19937_64 generator{quint64(QDateTime::currentMSecsSinceEpoch())};
        return qint64(generator() % quint64(limit));
    }
    case fnInRange: {
        // The bounds belong to the range, and all three numbers are rounded before comparing:
        // InRange(2.6, 3, 5) tests 3 and is true.
        const qint32 value = Rounded32(argument(0)), low = Rounded32(argument(1)), high = Rounded32(argument(2));
        return Truth(low <= value && value <= high);
    }
    case fnEnsureRange: {
        // The result is one of the rounded numbers: EnsureRange(3.2, 1, 5) gives 3, and
        // EnsureRange(9, 1, 5) gives 5.
        const qint32 value = Rounded32(argument(0)), low = Rounded32(argument(1)), high = Rounded32(argument(2));
        return value < low ? low : value > high ? high : value;
    }
    // The base comes first: LogN(2, 8) is log 8 / log 2 = 3. With base 1 the divisor is 0, and
    // Checked raises the error.
    case fnLogN: return Checked(std::log(argument(1)) / std::log(argument(0)));
    // Takes the current month and ignores its arguments. As the compiler refuses an empty bracket,
    // a call still needs something in it, such as DaysInMonth(0).
    case fnDaysInMonth: return QDate::currentDate().daysInMonth();
    }
    Fail();
}

// Thrown while compiling a template whose operand text would not stand as a
// number of its own.
struct TextBound
{};

bool IsDigitOrDot(QChar c)
{
    return (c.unicode() >= '0' && c.unicode() <= '9') || c == QLatin1Char('.');
}

// The part inside a bracket that Text opens, and the text after its closing
// bracket; an unclosed bracket takes the whole rest.
std::pair<QStringView, QStringView> Bracketed(QStringView text)
{
    // Text must begin with the opening bracket. "(1+(2))*3" splits into "1+(2)" and "*3", because
    // only the bracket that brings the depth back to 0 ends the part.
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('('))
            ++depth;
        else if (text[i] == QLatin1Char(')') && --depth == 0)
            return {text.mid(1, i - 1), text.mid(i + 1)};
    }
    return {text.mid(1), QStringView()};
}

// Cuts at commas outside brackets, so "1,Max(2,3)" has two pieces. Neighbouring commas leave an
// empty piece, which Level compiles to 0: Count(1,,3) is 3.
std::vector<QStringView> SplitArguments(QStringView text)
{
    std::vector<QStringView> pieces;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('('))
            ++depth;
        else if (text[i] == QLatin1Char(')'))
            --depth;
        else if (text[i] == QLatin1Char(',') && depth == 0) {
            pieces.push_back(Trimmed(text.mid(start, i - start)));
            start = i + 1;
        }
    }
    pieces.push_back(Trimmed(text.mid(start)));
    return pieces;
}

} // namespace

// The base class keeps the text as bytes for what(); Message keeps the QString, so Qt callers need
// no conversion back.
ECalculatorEorror::ECalculatorEorror(const QString &message)
    : std::runtime_error(message.toStdString()), Message(message)
{}

// ---- host items ------------------------------------------------------------

template <typename Item, Qt::CaseSensitivity NameCase>
const Item *TCalcItems<Item, NameCase>::Find(QStringView name) const
{
    // The pointer leads into FItems and holds only until the next AddItem, which may move the
    // vector.
    for (const Item &item : FItems)
        if (QStringView(item.Name).compare(name, NameCase) == 0)
            return &item;
    return nullptr;
}

template <typename Item, Qt::CaseSensitivity NameCase>
const Item &TCalcItems<Item, NameCase>::ItemByName(QStringView name) const
{
    if (const Item *item = Find(name))
        return *item;
    Fail();
}

// Refuses a name the host has already added, but not one from the built-in table; that is how a
// host replaces a built-in item. The cached scan order is marked stale because it lacks the new
// name. The returned reference is valid until the next addition.
template <typename Item, Qt::CaseSensitivity NameCase>
Item &TCalcItems<Item, NameCase>::AddItem(Item item)
{
    if (Find(item.Name))
        Fail();
    FItems.push_back(std::move(item));
    FScanOrderDefault = -1;
    return FItems.back();
}

// A whole name must match a built-in one in exact case or a host item under NameCase. With partial
// set, it is enough that some active name begins with the text, ignoring case; the compiler uses
// this as a cheap test on one character.
template <typename Item, Qt::CaseSensitivity NameCase>
bool TCalcItems<Item, NameCase>::IsName(QStringView name, bool partial, std::span<const QStringView> builtIns) const
{
    if (!partial)
        return (DefaultCalculate && std::find(builtIns.begin(), builtIns.end(), name) != builtIns.end()) || Find(name);
    const std::vector<QStringView> &names = ScanOrder(builtIns);
    return std::any_of(names.begin(), names.end(),
                       [&](QStringView candidate) { return StartsWithNoCase(candidate, name); });
}

template <typename Item, Qt::CaseSensitivity NameCase>
const std::vector<QStringView> &TCalcItems<Item, NameCase>::ScanOrder(std::span<const QStringView> builtIns) const
{
    // The cache is valid only for the DefaultCalculate value it was built with; the initial -1
    // equals neither 0 nor 1 and so forces the first build.
    if (FScanOrderDefault == int(DefaultCalculate))
        return FScanOrder;
    std::vector<QStringView> &names = FScanOrder;
    names.clear();
    if (DefaultCalculate)
        names.assign(builtIns.begin(), builtIns.end());
    for (const Item &item : FItems)
        names.push_back(item.Name);
    // Longest first makes "<=" win over "<". The sort must be stable to keep built-in names ahead
    // of host names of equal length.
    std::stable_sort(names.begin(), names.end(), [](QStringView a, QStringView b) { return a.size() > b.size(); });
    FScanOrderDefault = int(DefaultCalculate);
    return names;
}

// The member templates are defined in this source file, so the two base classes used elsewhere
// have to be instantiated here to link.
template class TCalcItems<TOperator, Qt::CaseSensitive>;
template class TCalcItems<TFunction, Qt::CaseInsensitive>;

// ---- TOperators -----------------------------------------------------------

TOperator &TOperators::Add(const QString &name, int priority, TCalcOperatorEvent calculate)
{
    return AddItem({name, priority, std::move(calculate)});
}

int TOperators::BuiltInIndex(QStringView name)
{
    return IndexIn(kOperatorNames, name);
}

bool TOperators::IsOperator(QStringView name, bool partial) const
{
    return IsName(name, partial, kOperatorNames);
}

// Matches without regard to case but returns the spelling of the table: "MOD" comes back as "mod",
// which the case-sensitive lookups that follow require. The text moves past the name only on
// success.
bool TOperators::ExtractOperator(QStringView &text, QString &op) const
{
    for (QStringView name : ScanOrder(kOperatorNames))
        if (StartsWithNoCase(text, name)) {
            op = name.toString();
            text = text.mid(name.size());
            return true;
        }
    return false;
}

// A host operator's own priority wins over that of a built-in with the same name, in line with
// OperatorId, which also picks the host's item.
int TOperators::Priority(QStringView name) const
{
    if (const TOperator *item = Find(name))
        return item->Priority;
    const int index = BuiltInIndex(name);
    if (index < 0)
        Fail();
    return kOperatorPriorities[index];
}

// Positive when op1 binds tighter, negative when op2 does: "*" against "+" compares 102 with 103
// and gives 1.
int TOperators::ComparePriority(QStringView op1, QStringView op2) const
{
    const int first = Priority(op1), second = Priority(op2);
    return second < first ? -1 : second > first ? 1 : 0;
}

// ---- TFunctions -----------------------------------------------------------

TFunction &TFunctions::Add(const QString &name, TCalcFunctionEvent calculate)
{
    return AddItem({name, std::move(calculate)});
}

int TFunctions::BuiltInIndex(QStringView name)
{
    return IndexIn(kFunctionNames, name);
}

bool TFunctions::IsFunction(QStringView name, bool partial) const
{
    return IsName(name, partial, kFunctionNames);
}

// Leaves the text at the bracket, where Bracketed expects to start. A blank between name and
// bracket prevents the match, and "sum(" comes back as "Sum".
bool TFunctions::ExtractFunctionName(QStringView &text, QString &name) const
{
    for (QStringView candidate : ScanOrder(kFunctionNames))
        if (StartsWithNoCase(text, candidate) && text.size() > candidate.size()
            && text[candidate.size()] == QLatin1Char('(')) {
            name = candidate.toString();
            text = text.mid(candidate.size());
            return true;
        }
    return false;
}

// ---- compiling ------------------------------------------------------------

// Scans an expression the calculator's way, one bracket level at a time with
// a stack of operators and a stack of values, and turns it into a program.
class TveCalcCompiler
{
public:
    TveCalcCompiler(const TveCalculator &calculator, TveCalcProgram &program, bool withOperands)
        : FCalculator(calculator), FProgram(program), FWithOperands(withOperands)
    {}

    // FCompiled is set last, so an exception on the way leaves the program marked as not compiled.
    void Compile(QStringView text)
    {
        Emit(Level(text, 0));
        FProgram.FCompiled = true;
    }

private:
    // Children are indexes into FNodes, not pointers, because the vector moves as it grows. They
    // are added before their parent.
    struct Node
    {
        TveCalcProgram::Code code;
        int id = 0;
        long double value = 0;
        std::vector<int> children;
    };

    int Add(Node node)
    {
        FNodes.push_back(std::move(node));
        return int(FNodes.size()) - 1;
    }

    // Gives the built-in index, or kUserId plus a position in the program's own list. With the
    // built-in table active a host item is optional for a built-in name; in other cases ItemByName
    // insists on one. The callback is copied, so the finished program no longer needs the
    // calculator.
    int OperatorId(const QString &name)
    {
        const TOperators &operators = FCalculator.Operators;
        const int builtIn = TOperators::BuiltInIndex(name);
        const TOperator *user =
            operators.DefaultCalculate && builtIn >= 0 ? operators.Find(name) : &operators.ItemByName(name);
        if (!user)
            return builtIn;
        FProgram.FUserOperators.push_back(user->OnCalculate);
        return kUserId + int(FProgram.FUserOperators.size()) - 1;
    }

    // Follows the same rule as OperatorId, except that host functions are found without regard to
    // case.
    int FunctionId(const QString &name)
    {
        const TFunctions &functions = FCalculator.Functions;
        const int builtIn = TFunctions::BuiltInIndex(name);
        const TFunction *user =
            functions.DefaultCalculate && builtIn >= 0 ? functions.Find(name) : &functions.ItemByName(name);
        if (!user)
            return builtIn;
        FProgram.FUserFunctions.push_back(user->OnCalculate);
        return kUserId + int(FProgram.FUserFunctions.size()) - 1;
    }

    // With operand 3, a template that has a 5 right after the mark would read as 35, which no
    // fixed step can express.
    void CheckAfterOperand(QStringView rest)
    {
        if (!rest.isEmpty() && IsDigitOrDot(rest[0]))
            throw TextBound();
    }

    // A number literal, sign included, at the start of Rest.
    QStringView Literal(QStringView rest, std::vector<int> &values)
    {
        // Rest must not be empty. Reading stops at a second dot: "1.2.3" yields 1.2 and leaves
        // ".3" as the next token.
        qsizetype length = 0;
        if (rest[0] == QLatin1Char('-') || rest[0] == QLatin1Char('+'))
            ++length;
        bool dot = false;
        while (length < rest.size()) {
            const QChar c = rest[length];
            if (c.unicode() >= '0' && c.unicode() <= '9')
                ++length;
            else if (c == QLatin1Char('.') && !dot) {
                dot = true;
                ++length;
            } else
                break;
        }
        if (length < rest.size() && IsMark(rest[length])) {
            // Only a lone sign may precede the mark. Digits or a dot before it would run together
            // with the operand's own digits.
            if (length != 1 || dot || rest[0].isDigit())
                throw TextBound();
            const int slot = rest[1].unicode() - TveCalcProgram::SlotMark;
            values.push_back(Add(
                {rest[0] == QLatin1Char('-') ? TveCalcProgram::PushNegatedOperand : TveCalcProgram::PushSignedOperand,
                 slot}));
            CheckAfterOperand(rest.mid(2));
            return rest.mid(2);
        }
        // Reached without a mark; a sign with no digits behind it also arrives here, as the
        // one-character text "-" or "+".
        const auto value = ParseDecimal(rest.first(length));
        if (!value)
            Fail();
        values.push_back(Add({TveCalcProgram::PushConstant, 0, *value}));
        return rest.mid(length);
    }

    // Nesting is read by recursion: deeper brackets than these are no formula
    // anyone writes, and would only run the stack out.
    static constexpr int kMaxNesting = 200;

    int Level(QStringView text, int nesting)
    {
        if (nesting > kMaxNesting)
            Fail();
        QStringView rest = Trimmed(text);
        // An empty expression, bracket or argument counts as 0.
        if (rest.isEmpty())
            return Add({TveCalcProgram::PushConstant, 0, 0});
        std::vector<int> values;
        std::vector<int> operators;
        std::vector<int> priorities;
        auto pushOperator = [&](const QString &name) {
            operators.push_back(OperatorId(name));
            priorities.push_back(FCalculator.Operators.Priority(name));
        };
        for (;;) {
            rest = Trimmed(rest);
            if (rest.isEmpty())
                break;
            const QChar c = rest[0];
            if (IsMark(c)) {
                // No operator stands between the previous value and this operand. After "(1)" an
                // operand of -3 would turn the text into (1)-3, a subtraction, while 3 would not,
                // so the structure depends on the value.
                if (operators.size() < values.size())
                    throw TextBound();
                values.push_back(Add({TveCalcProgram::PushOperand, c.unicode() - TveCalcProgram::SlotMark}));
                rest = rest.mid(1);
                CheckAfterOperand(rest);
                continue;
            }
            if (c == QLatin1Char('(')) {
                const auto [inner, after] = Bracketed(rest);
                values.push_back(Level(inner, nesting + 1));
                rest = after;
                continue;
            }
            // The first character is only a hint. In "5 mod 3" the m also begins Max and Min; no
            // function name with a bracket follows, so control drops through to the operator test
            // below.
            if (FCalculator.Functions.IsFunction(QStringView(&c, 1), true)) {
                QStringView afterName = rest;
                QString name;
                if (FCalculator.Functions.ExtractFunctionName(afterName, name)) {
                    const auto [inner, after] = Bracketed(afterName);
                    if (Trimmed(inner).isEmpty())
                        Fail();
                    Node call{TveCalcProgram::CallFunction, FunctionId(name)};
                    for (QStringView piece : SplitArguments(inner))
                        call.children.push_back(Level(piece, nesting + 1));
                    values.push_back(Add(std::move(call)));
                    rest = after;
                    continue;
                }
            }
            const bool sign = c == QLatin1Char('-') || c == QLatin1Char('+');
            // More values than operators means a value has just ended, so the sign is an operator,
            // as in 3-2. In 3*-2 the counts are equal, and the sign becomes part of the number.
            if (sign && operators.size() < values.size()) {
                QString name;
                if (FCalculator.Operators.ExtractOperator(rest, name)) {
                    pushOperator(name);
                    continue;
                }
            }
            // The sign belongs to the literal and so binds tighter than any operator: -2^2 is
            // (-2)^2 = 4.
            if (sign || IsDigitOrDot(c)) {
                rest = Literal(rest, values);
                continue;
            }
            if (FCalculator.Operators.IsOperator(QStringView(&c, 1), true)) {
                QString name;
                if (FCalculator.Operators.ExtractOperator(rest, name)) {
                    pushOperator(name);
                    continue;
                }
            }
            Fail();
        }
        // Operator i joins values i and i + 1 (values may also stand side by
        // side); equal priorities apply from left to right, the tighter of two
        // neighbours first: an operator waits while the next one binds tighter.
        if (values.size() < operators.size() + 1)
            Fail();
        // Trace of 2+3*4: "+" waits, "*" (102) is tighter than "+" (103) and waits on top of it.
        // At the end 3*4 is joined first, then 2+12 gives 14.
        std::vector<int> joined{values[0]};
        std::vector<size_t> waiting; // operators not yet applied, tightest on top
        auto applyTop = [&] {
            const size_t op = waiting.back();
            waiting.pop_back();
            const int right = joined.back();
            joined.pop_back();
            joined.back() = Add({TveCalcProgram::ApplyOperator, operators[op], 0, {joined.back(), right}});
        };
        for (size_t op = 0; op < operators.size(); ++op) {
            // Equal priorities apply the waiting operator first, which also makes powers group
            // from the left: 2^3^2 is 8^2 = 64.
            while (!waiting.empty() && !(priorities[op] < priorities[waiting.back()]))
                applyTop();
            waiting.push_back(op);
            joined.push_back(values[op + 1]);
        }
        while (!waiting.empty())
            applyTop();
        if (values.size() == operators.size() + 1)
            return joined[0];
        // Values that stood side by side: the first counts, the others are still computed.
        joined.insert(joined.end(), values.begin() + qsizetype(operators.size()) + 1, values.end());
        // In "1 2+3" the operator joins the first two values, 1+2, and the 3 is left over; the
        // result is 3 from the sum, not from the last number.
        return Add({TveCalcProgram::KeepFirst, int(joined.size()), 0, joined});
    }

    // The nodes in post-order, each with the stack depth it needs. Walked with
    // a list, not by recursion: a sum of many terms is a chain as long.
    void Emit(int root)
    {
        struct Visit
        {
            int node;
            size_t nextChild;
            int base; // the stack depth when the node's first child is pushed
        };
        std::vector<Visit> pending{{root, 0, 0}};
        int depth = 0;
        while (!pending.empty()) {
            Visit &visit = pending.back();
            const Node &node = FNodes[visit.node];
            if (visit.nextChild < node.children.size()) {
                // The counter must advance before push_back, which may move the list and leave
                // visit dangling; hence also the immediate continue.
                const int child = node.children[visit.nextChild++];
                pending.push_back({child, 0, depth});
                continue;
            }
            FProgram.FSteps.push_back({node.code, node.id, int(node.children.size()), node.value});
            depth = visit.base + 1;
            // The deepest point is either this node's result or all its children side by side. For
            // 2+3*4 the product starts at depth 1 with two children, so the program needs 3
            // places.
            FProgram.FDepth = std::max({FProgram.FDepth, depth, visit.base + int(node.children.size())});
            pending.pop_back();
        }
    }

    bool IsMark(QChar c) const { return FWithOperands && TveCalcProgram::IsMark(c); }

    const TveCalculator &FCalculator;
    TveCalcProgram &FProgram;
    const bool FWithOperands; // operand marks stand for numbers; else they are unknown characters
    std::vector<Node> FNodes;
};

long double TveCalcProgram::Run(std::span<const long double> operands, TCalcParseState state) const
{
    // Programs up to this depth run without a heap allocation.
    constexpr int kInline = 64;
    long double inlineStack[kInline];
    std::vector<long double> heapStack;
    // A program with no steps, such as one that was not compiled, returns this 0.
    inlineStack[0] = 0;
    long double *stack = inlineStack;
    if (FDepth > kInline) {
        heapStack.resize(FDepth);
        stack = heapStack.data();
    }
    int top = 0;
    // Operands beyond the highest slot are ignored; too few raise an error once a step asks for
    // the missing one.
    auto operand = [&](int slot) {
        if (slot >= int(operands.size()))
            Fail();
        return operands[slot];
    };
    for (const Step &step : FSteps) {
        switch (step.code) {
        case PushConstant: stack[top++] = step.value; break;
        case PushOperand: stack[top++] = operand(step.id); break;
        case PushNegatedOperand:
        case PushSignedOperand: {
            // A sign written before the operand joins its text: "--3" is no number.
            const long double value = operand(step.id);
            if (value < 0)
                Fail();
            stack[top++] = step.code == PushNegatedOperand ? -value : value;
            break;
        }
        case ApplyOperator: {
            const long double right = stack[--top];
            // A reference to the place below, so the result overwrites the left operand and the
            // stack shrinks by one.
            long double &left = stack[top - 1];
            // Host operators are called in the test state too, whereas built-in ones give 1 there
            // without computing.
            if (step.id >= kUserId)
                left = FUserOperators[step.id - kUserId](left, right);
            else
                left = state == cpsTest ? 1 : BuiltInOperatorValue(step.id, left, right);
            break;
        }
        case CallFunction: {
            // The arguments stay in place and are passed as a view; the result is written over the
            // first one after the call returns.
            top -= step.count;
            const std::span<const long double> arguments(stack + top, step.count);
            stack[top++] = step.id >= kUserId ? FUserFunctions[step.id - kUserId](arguments)
                                              : BuiltInFunctionValue(step.id, arguments, state);
            break;
        }
        // Drops everything above the first value: with 5, 2, 9 on top, a count of 3 lowers top by
        // 2 and leaves 5.
        case KeepFirst: top -= step.count - 1; break;
        }
    }
    return stack[0];
}

// ---- TveCalculator --------------------------------------------------------

TveCalcProgram TveCalculator::Compile(QStringView expr) const
{
    TveCalcProgram program;
    try {
        TveCalcCompiler(*this, program, true).Compile(expr);
    } catch (const TextBound &) {
        // Discards the steps gathered so far and returns an uncompiled program, telling the caller
        // to evaluate the formula as text. Real calculation errors are not caught here.
        program = TveCalcProgram();
    }
    return program;
}

long double TveCalculator::Calculate(QStringView expr) const
{
    // Without operands a mark is an unknown character and fails; TextBound, raised only around
    // marks, cannot come out of this path.
    TveCalcProgram program;
    TveCalcCompiler(*this, program, false).Compile(expr);
    return program.Run({}, ParseState);
}

bool TveCalculator::CalculateBool(QStringView expr) const
{
    return Calculate(expr) != 0;
}

// The calculator is new for each call and has no host items, so only built-in names work. The
// catch takes any exception, and a result of 0 is meaningful only while error is false.
long double EvaluateExpression(QStringView expr, bool &error, TCalcParseState state)
{
    TveCalculator calculator;
    calculator.ParseState = state;
    try {
        error = false;
        return calculator.Calculate(expr);
    } catch (...) {
        error = true;
        return 0;
    }
}

bool EvaluateCondition(QStringView expr, bool &error, TCalcParseState state)
{
    TveCalculator calculator;
    calculator.ParseState = state;
    try {
        error = false;
        return calculator.CalculateBool(expr);
    } catch (...) {
        error = true;
        return false;
    }
}
