/*
 * Turns formula text over table cells into a form that can be compiled. Comments are stripped,
 * lines are tested with their brackets read as 1, then variables and ranges are written out so
 * that a reference names one cell. The compiler splits such text into references or numbers and
 * the text between them. Row and column formulas and total method lines have parsers of their own,
 * built on the same helpers. Parsers raise EveParseFormula on bad input, which the Check of the
 * formula parsers turns into a callback and false; the compiler instead answers false and sets
 * ErrorText.
 */
#include "RpCheckCalcFormula_Lib.h"

#include "FormulaNumbers.h"
#include "veCalculator.h"

#include <algorithm>
#include <new>

namespace {

const QString kExpressionError = QStringLiteral("表达式错误");
const QString kNoClosingBracket = QStringLiteral("无对应的 ]");
const QString kVarError = QStringLiteral("变量定义错误");
const QString kSyntaxError = QStringLiteral("语法错误");

// Ranges of a text spanning more numbers than this are taken for a typing error.
constexpr qint64 kMaxRange = 100000;
// A line may expand into this many cell references at most: ranges in the
// coordinates and variables multiply. Variables repeat the whole line: its
// copies hold this many characters at most.
constexpr qint64 kMaxReferences = 100000;
constexpr qint64 kMaxExpandedChars = 4 * 1024 * 1024;

struct Relation
{
    QStringView text;
    QStringView failText;
};

// The order matters to SplitFormulaLine, which takes the first entry found anywhere in a line: the
// two-character relations must stand before "=", ">" and "<", or "1>=2" would be split at its "=".
const Relation kRelations[] = {{u"<>", u"="}, {u">=", u"<="}, {u"<=", u">="}, {u"=", u"≠"}, {u">", u"<"}, {u"<", u">"}};

QStringList SplitLines(QString text)
{
    // The pair goes first; replacing the lone carriage return before it would make two line breaks
    // out of one.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.split(QLatin1Char('\n'));
}

bool IsDigit(QChar c)
{
    // ASCII digits only, as QChar::isDigit would also accept the digits of other scripts.
    return c.unicode() >= '0' && c.unicode() <= '9';
}

qint32 ToInt(const QString &text, const QString &formulaText, const QString &message)
{
    // Fails on empty text and on values outside 32 bits, so "2147483648" raises the given message
    // instead of wrapping.
    bool ok = false;
    const qint32 value = text.toInt(&ok);
    if (!ok)
        TveParseBase::ErrorFor(formulaText, message);
    return value;
}

QString StripComments(const QString &text)
{
    TveParseComment comment(text);
    comment.Parse();
    return comment.Text;
}

// Calls Visit(inner) for every bracket of Text and joins what it answers with
// the text around; a bracket that is not closed raises "无对应的 ]".
template <typename Visit>
QString ReplaceBrackets(const QString &text, const QString &formulaText, Visit visit)
{
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        if (open < 0)
            return result + text.mid(from);
        // The bracket ends at the first "]", so brackets do not nest: "[1,[2]]" hands over "1,[2"
        // and leaves the last "]" in the text.
        const qsizetype close = text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            TveParseBase::ErrorFor(formulaText, kNoClosingBracket);
        result += text.mid(from, open - from) + visit(text.mid(open + 1, close - open - 1));
        // Goes on behind the bracket in the source text, so brackets within the visitor's answer
        // are not visited again.
        from = close + 1;
    }
}

} // namespace

// what() holds "message: formula" in UTF-8; the two parts are also kept apart so that a caller can
// show them separately or raise again with another formula text.
EveParseFormula::EveParseFormula(const QString &formulaText, const QString &errorText)
    : std::runtime_error((errorText + QLatin1String(": ") + formulaText).toStdString()), FormulaText(formulaText),
      ErrorText(errorText)
{}

// ---- TveParseBase ---------------------------------------------------------

bool TveParseBase::Check()
{
    // Answers true or lets the exception through; the formula parsers override this to answer
    // false instead.
    Parse();
    return true;
}

void TveParseBase::Error(const QString &message) const
{
    ErrorFor(Text, message);
}

void TveParseBase::ErrorFor(const QString &formulaText, const QString &message)
{
    throw EveParseFormula(formulaText, message);
}

void TveParseBase::DoError(const QString &formulaText, const QString &errorText) const
{
    if (OnError)
        OnError(formulaText, errorText);
}

bool TveParseBase::ParseReporting()
{
    // The boundary between raising and reporting: whatever Parse throws ends here as one OnError
    // call and the answer false. A formula error reports the text it was raised for, which can be
    // a single line rather than the whole Text.
    try {
        Parse();
        return true;
    } catch (const EveParseFormula &error) {
        DoError(error.FormulaText, error.ErrorText);
    } catch (const std::bad_alloc &) {
        DoError(Text, QStringLiteral("内存不足"));
    } catch (...) {
        DoError(Text, kSyntaxError);
    }
    return false;
}

// ---- numbers, variables ---------------------------------------------------

void TveParseExpress::ExpandRanges(QString &text)
{
    // Summed over all ranges of the text, so many middling ranges hit the limit just as one huge
    // range does.
    qint64 spanned = 0;
    for (;;) {
        const qsizetype dots = text.indexOf(QLatin1String(".."));
        // Ends at the first ".." without a digit before it, leaving that one and those behind it
        // as written. A ".." with no digit after it gets as far as ToInt and raises.
        if (dots <= 0 || !IsDigit(text[dots - 1]))
            return;
        qsizetype begin = dots;
        while (begin > 0 && IsDigit(text[begin - 1]))
            --begin;
        qsizetype end = dots + 2;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        const qint32 first = ToInt(text.mid(begin, dots - begin), text, kSyntaxError);
        const qint32 last = ToInt(text.mid(dots + 2, end - dots - 2), text, kSyntaxError);
        spanned += std::max<qint64>(0, qint64(last) - first);
        if (spanned > kMaxRange)
            TveParseBase::ErrorFor(text, kExpressionError);
        // "2..5" becomes "2+3+4+5". A descending range keeps its two ends, "5..3" giving "5+3".
        // Chains work too, since the search starts over after each replacement: "1..3..5" turns
        // into "1+2+3..5" and then "1+2+3+4+5".
        QStringList numbers{QString::number(first)};
        // Counts in 64 bits, so a range ending at the largest 32-bit number cannot overflow the
        // counter.
        for (qint64 n = qint64(first) + 1; n < last; ++n)
            numbers << QString::number(n);
        numbers << QString::number(last);
        text.replace(begin, end - begin, numbers.join(QLatin1Char('+')));
    }
}

void TveParseExpress::GetNumbers(TveIntArray &numbers)
{
    numbers.clear();
    Signs.clear();
    QString text = Text;
    // A "#" asks for arithmetic instead of a list: "#2+1" gives the single number 3, where "2+1"
    // gives the numbers 2 and 1. Signs stays empty, as fits one number.
    if (text.contains(QLatin1Char('#'))) {
        bool error = false;
        const long double value = EvaluateExpression(text.remove(QLatin1Char('#')), error);
        // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4. A result that does not fit 32
        // bits is refused below.
        const auto rounded = RoundHalfEven(value);
        if (error || !rounded || *rounded != qint32(*rounded))
            Error(kExpressionError);
        numbers.push_back(qint32(*rounded));
        return;
    }
    ExpandRanges(text);
    for (qsizetype i = 0; i < text.size();) {
        if (!IsDigit(text[i])) {
            // Signs are gathered only once a number has been read, so a leading minus is not
            // counted as an operator between two numbers.
            if (!IntegerMode && !numbers.empty() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
                Signs << text[i];
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        qint32 value = ToInt(text.mid(i, end - i), Text, kSyntaxError);
        // Only the first number takes its minus into the value: "-2+5-3" gives -2, 5, 3 with the
        // signs "+" and "-".
        if (numbers.empty() && i > 0 && text[i - 1] == QLatin1Char('-'))
            value = -value;
        numbers.push_back(value);
        i = end;
    }
    // In this mode the text is a set: the numbers come out ascending and without duplicates,
    // "3+1+3" giving 1, 3, and what stands between them is ignored.
    if (IntegerMode) {
        std::sort(numbers.begin(), numbers.end());
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    } else if (qsizetype(numbers.size()) != Signs.size() + 1) {
        // One sign must stand between two neighbours, because TveParseSection indexes Signs by
        // position. "1*2" has too few, "1+" too many, and text without a number fails as well.
        Error(QStringLiteral("操作符无效,只能为 + - "));
    }
}

void TveParseVar::Parse()
{
    // Text starts with the semicolon that TveParseVars puts before it, so ";i=1" with its four
    // characters is the shortest definition and the name starts at index 1.
    const qsizetype equal = Text.indexOf(QLatin1Char('='));
    if (Text.size() < 4 || equal < 0 || equal + 1 >= Text.size() || equal <= 1)
        Error(kVarError);
    Name = Text.mid(1, equal - 1);
    TveParseExpress values(Text.mid(equal + 1));
    values.GetNumbers(Values);
    // A list without any number would leave the line nothing to expand into.
    if (Values.empty())
        Error(kVarError);
}

TveParseVar &TveParseVars::AddVar(const QString &definition)
{
    TveParseVar var(definition);
    var.Parse();
    // Names are compared without regard to case because the substitution in TveParseLine ignores
    // it too; "i" and "I" would compete for the same places.
    if (FindVar(var.Name))
        ErrorFor(definition, QStringLiteral("变量重复定义"));
    Items.push_back(std::move(var));
    return Items.back();
}

const TveParseVar *TveParseVars::FindVar(const QString &name) const
{
    for (const TveParseVar &var : Items)
        if (var.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &var;
    return nullptr;
}

void TveParseVars::Parse()
{
    Items.clear();
    if (Text.isEmpty())
        return;
    // Drops the leading semicolon before splitting, then puts one back for each definition. A
    // trailing semicolon thus yields an empty definition, which raises.
    const QStringList definitions = Text.mid(1).split(QLatin1Char(';'));
    for (const QString &definition : definitions)
        AddVar(QLatin1Char(';') + definition);
}

// ---- comments -------------------------------------------------------------

void TveParseComment::Parse()
{
    QStringList lines = SplitLines(Text);
    // A "//" inside an open block comment belongs to the block when the block ends after it.
    bool blockSeen = false;
    for (QString &line : lines) {
        const qsizetype cut = line.indexOf(QLatin1String("//"));
        if (cut >= 0) {
            const qsizetype open = line.indexOf(QLatin1String("/*"));
            const bool opened = blockSeen || (open >= 0 && open < cut);
            if (!(opened && line.indexOf(QLatin1String("*/"), cut) >= 0))
                line.truncate(cut);
        }
        if (line.contains(QLatin1String("/*")))
            blockSeen = true;
    }
    QString text = lines.join(QLatin1Char('\n'));
    for (qsizetype from = 0;;) {
        const qsizetype open = text.indexOf(QLatin1String("/*"), from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1String("*/"), open + 2);
        if (close < 0)
            Error(QStringLiteral("不能找到注释结尾标志 */"));
        // A block over several lines leaves one line break, which keeps the formulas before and
        // after it from running together; a block within a line leaves nothing.
        const bool multiLine = text.mid(open, close - open).contains(QLatin1Char('\n'));
        text.replace(open, close + 2 - open, multiLine ? QStringLiteral("\n") : QString());
        from = open;
    }
    lines = SplitLines(text);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const qsizetype cut = lines[i].indexOf(QLatin1String("//"));
        if (cut >= 0)
            lines[i].truncate(cut);
        if (lines[i].trimmed().isEmpty())
            lines.removeAt(i);
    }
    Text = lines.join(QLatin1Char('\n'));
}

// ---- references -----------------------------------------------------------

void TveParseSection::Parse()
{
    const QStringList coordinates = Text.split(QLatin1Char(','));
    if (coordinates.size() < 2 || coordinates.size() > 8)
        Error(kExpressionError);
    std::vector<TveIntArray> numbers(coordinates.size());
    std::vector<QStringList> signs(coordinates.size());
    for (qsizetype i = 0; i < coordinates.size(); ++i) {
        if (coordinates[i].trimmed().isEmpty())
            Error(kVarError);
        TveParseExpress coordinate(coordinates[i]);
        coordinate.IntegerMode = false;
        coordinate.GetNumbers(numbers[i]);
        signs[i] = coordinate.Signs;
    }
    // Tested after each factor, before anything is built, so the product is refused long before it
    // could overflow.
    qint64 references = 1;
    for (const TveIntArray &values : numbers)
        if ((references *= qint64(values.size())) > kMaxReferences)
            Error(kExpressionError);
    // Every combination, the last coordinate fastest; the sign between two
    // comes from the last coordinate that advances.
    std::vector<size_t> position(coordinates.size(), 0);
    // "1+2,3-4" has the numbers {1,2} and {3,4} with the signs "+" and "-", and comes out as
    // "[1,3]-[1,4]+[2,3]-[2,4]".
    QString result;
    for (;;) {
        QStringList written;
        for (size_t i = 0; i < position.size(); ++i)
            written << QString::number(numbers[i][position[i]]);
        result += QLatin1Char('[') + written.join(QLatin1Char(',')) + QLatin1Char(']');
        qsizetype advancing = qsizetype(position.size()) - 1;
        while (advancing >= 0 && position[advancing] + 1 >= numbers[advancing].size())
            --advancing;
        if (advancing < 0)
            break;
        result += signs[advancing][position[advancing]];
        ++position[advancing];
        // Coordinates behind the one that advanced start again at their first number, like the
        // lower digits of a counter.
        std::fill(position.begin() + advancing + 1, position.end(), 0);
    }
    Text = result;
}

void TveParseSections::Parse()
{
    Text = ReplaceBrackets(Text, Text, [this](const QString &inner) {
        TveParseSection section(inner);
        section.Parse();
        // An expansion is put in parentheses so that operators around it act on the whole:
        // "2*[1..2,1]" becomes "2*([1,1]+[2,1])". A bracket that comes out as it was written needs
        // none.
        const QString written = QLatin1Char('[') + inner + QLatin1Char(']');
        if (Parenthesize && section.Text.compare(written, Qt::CaseInsensitive) != 0)
            return QLatin1Char('(') + section.Text + QLatin1Char(')');
        return section.Text;
    });
}

// ---- lines ----------------------------------------------------------------

void TveParseLine::Parse()
{
    Lines.clear();
    HasSum = false;
    try {
        QString rest = Text;
        QString sum;
        // The sum part is taken out first: it would otherwise be read as a variable definition,
        // and its text would lose its capitals and spaces below. It reaches to the next semicolon,
        // so definitions may follow it.
        const qsizetype sumAt = rest.indexOf(QLatin1String(";sum"), 0, Qt::CaseInsensitive);
        if (sumAt >= 0) {
            HasSum = true;
            qsizetype end = sumAt + 4;
            QString sumText;
            if (end < rest.size() && rest[end] == QLatin1Char(':')) {
                const qsizetype next = rest.indexOf(QLatin1Char(';'), end + 1);
                const qsizetype stop = next < 0 ? rest.size() : next;
                sumText = rest.mid(end + 1, stop - end - 1);
                end = stop;
            }
            sum = QStringLiteral(";sum:") + sumText;
            rest.remove(sumAt, end - sumAt);
        }
        rest = rest.toLower().remove(QLatin1Char(' '));
        const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
        const QString expression = semicolon < 0 ? rest : rest.left(semicolon);
        TveParseVars vars(semicolon < 0 ? QString() : rest.mid(semicolon));
        vars.Parse();
        // A variable that the expression does not mention would only repeat the line unchanged for
        // each of its values. The expression alone counts here, not the sum text.
        std::erase_if(vars.Items, [&](const TveParseVar &var) { return !expression.contains(var.Name); });

        // Shared by all copies of the line, so the limit holds for their total and not for each
        // copy.
        qint64 references = 0;
        auto expand = [&](const QString &text) {
            TveParseSections sections(text);
            sections.Parse();
            if ((references += sections.Text.count(QLatin1Char('['))) > kMaxReferences)
                Error(kExpressionError);
            return sections.Text;
        };
        if (vars.Items.empty()) {
            Lines << expand(expression) + sum;
            return;
        }
        qint64 combinations = 1;
        for (const TveParseVar &var : vars.Items)
            if ((combinations *= qint64(var.Values.size())) > kMaxReferences)
                Error(kExpressionError);
        // An estimate made before the first copy is built: 100000 combinations of a 50 character
        // line pass the count above but would take 5000000 characters, more than the 4194304
        // allowed.
        if (combinations * (expression.size() + sum.size()) > kMaxExpandedChars)
            Error(kExpressionError);
        std::vector<size_t> position(vars.Items.size(), 0);
        for (;;) {
            // Names are replaced inside brackets only. The result is still parsed as a coordinate:
            // with i = 2, "[i+1,1]" reads "[2+1,1]" and stands for rows 2 and 1, while "[#i+1,1]"
            // stands for row 3.
            const QString substituted = ReplaceBrackets(expression + sum, Text, [&](QString inner) {
                for (size_t i = 0; i < vars.Items.size(); ++i)
                    inner.replace(vars.Items[i].Name, QString::number(vars.Items[i].Values[position[i]]),
                                  Qt::CaseInsensitive);
                return QLatin1Char('[') + inner + QLatin1Char(']');
            });
            const qsizetype sumStart =
                sum.isEmpty() ? -1 : substituted.indexOf(QLatin1String(";sum"), 0, Qt::CaseInsensitive);
            QString sumPart = sumStart < 0 ? QString() : substituted.mid(sumStart);
            // In the sum text a bracket is computed, not expanded: with i = 2, "[i+1]" is replaced
            // by the value of 2+1. A line without variables does not come here and keeps its sum
            // text as written.
            sumPart = ReplaceBrackets(sumPart, Text, [&](const QString &inner) {
                bool error = false;
                const long double value = EvaluateExpression(inner, error);
                if (error)
                    ErrorFor(Text, sum);
                return FormatGeneral15(value);
            });
            Lines << expand(sumStart < 0 ? substituted : substituted.left(sumStart)) + sumPart;
            // Steps to the next combination with the last variable fastest: for i=1..2;j=1..2 the
            // lines come in the order (1,1), (1,2), (2,1), (2,2).
            qsizetype advancing = qsizetype(position.size()) - 1;
            while (advancing >= 0 && position[advancing] + 1 >= vars.Items[advancing].Values.size())
                --advancing;
            if (advancing < 0)
                break;
            ++position[advancing];
            std::fill(position.begin() + advancing + 1, position.end(), 0);
        }
    } catch (const EveParseFormula &error) {
        // Report the whole line, not the piece of it that failed.
        ErrorFor(Text, error.ErrorText);
    }
}

void TveParseLines::Parse()
{
    Lines.clear();
    for (const QString &text : SplitLines(Text)) {
        if (text.trimmed().isEmpty())
            continue;
        // One written line may give many, which are appended in the order of the text. The first
        // bad line raises and ends the parse.
        TveParseLine line(text.trimmed());
        line.Parse();
        Lines << line.Lines;
    }
}

// ---- formulas -------------------------------------------------------------

void TveParseFormula::Parse()
{
    const QString text = StripComments(Text);
    // Checked before the expansion, so a syntax error is reported once with the line as it was
    // written. Text itself stays unchanged; the result is in Lines.
    CheckLines(text);
    TveParseLines lines(text);
    lines.Parse();
    Lines = lines.Lines;
}

bool TveParseFormula::Check()
{
    return ParseReporting();
}

bool TveParseFormula::CheckLines(const QString &text)
{
    for (const QString &line : SplitLines(text)) {
        if (line.trimmed().isEmpty())
            continue;
        const QString expression = line.section(QLatin1Char(';'), 0, 0);
        // Cell values are not needed to test the syntax, so each reference becomes "1":
        // "[1,1]=[1,2]*2" is tested as "1=1*2". The part from the first semicolon on is not tested
        // here.
        const QString tested = ReplaceBrackets(expression, line, [](const QString &) { return QStringLiteral("1"); });
        bool error = false;
        EvaluateExpression(tested, error, cpsTest);
        if (error)
            ErrorFor(line, kExpressionError);
    }
    return true;
}

void TveParseFormula::GetInTableLines(QStringList &list)
{
    // Appends to the list without clearing it, and hands on the lines as written, with variables
    // and ranges unexpanded. Bad syntax raises here instead of being reported.
    const QString text = StripComments(Text);
    CheckLines(text);
    for (const QString &line : SplitLines(text)) {
        if (line.trimmed().isEmpty())
            continue;
        bool inTable = true;
        ReplaceBrackets(line, line, [&](const QString &inner) {
            // One comma means two coordinates. One bracket with another count rules out the line,
            // and brackets behind the semicolon count too; a line without brackets passes.
            inTable = inTable && inner.count(QLatin1Char(',')) == 1;
            return QString();
        });
        if (inTable)
            list << line;
    }
}

void TveParseRowColFormula::Parse()
{
    QStringList lines = SplitLines(StripComments(Text));
    for (QString &line : lines) {
        line = line.toLower().remove(QLatin1Char(' '));
        // These formulas name whole rows or columns by bare numbers, so a bracket is an error
        // rather than a cell reference.
        if (line.contains(QLatin1Char('[')) || line.contains(QLatin1Char(']')))
            ErrorFor(line, kExpressionError);
        QString left, right, exceptions, relation;
        SplitFormulaLine(line, left, right, exceptions, relation);
        // SplitFormulaLine leaves its outputs untouched when it finds no relation, which is what
        // this test relies on. Such a line is blanked but keeps its place in the text.
        if (relation.isEmpty()) {
            line.clear();
            continue;
        }
        // Both sides of the relation draw on one line's allowance of numbers.
        QString joined = left + relation + right;
        TveParseExpress::ExpandRanges(joined);
        TveParseExpress::ExpandRanges(exceptions);
        bool error = false;
        EvaluateExpression(joined, error, cpsTest);
        if (error)
            ErrorFor(line, kExpressionError);
        // "1..3=4;5..6" ends up as "1+2+3=4;5+6". The result replaces Text, unlike in
        // TveParseFormula, which fills Lines.
        line = exceptions.isEmpty() ? joined : joined + QLatin1Char(';') + exceptions;
    }
    Text = lines.join(QLatin1Char('\n'));
}

bool TveParseRowColFormula::Check()
{
    return ParseReporting();
}

void SplitFormulaLine(const QString &line, QString &left, QString &right, QString &vars, QString &relation)
{
    // Goes by the order of the table, not by position in the line. "1+2>=3;4" gives the left side
    // "1+2", the relation ">=", the right side "3" and vars "4", without the semicolon. With no
    // relation the outputs keep their former values.
    for (const Relation &candidate : kRelations) {
        const qsizetype at = line.indexOf(candidate.text);
        if (at < 0)
            continue;
        left = line.left(at).trimmed();
        const QString rest = line.mid(at + candidate.text.size());
        const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
        right = (semicolon < 0 ? rest : rest.left(semicolon)).trimmed();
        vars = semicolon < 0 ? QString() : rest.mid(semicolon + 1).trimmed();
        relation = candidate.text.toString();
        return;
    }
}

void SplitAtFirstRelation(const QString &line, QString &left, QString &right, QString &relation)
{
    // Takes the leftmost relation, and the longer one where two start at the same place: "a>=b=c"
    // splits into "a" and "b=c" at ">=". Anything behind a semicolon stays in the right side, and
    // without a relation the outputs are untouched.
    qsizetype best = -1;
    QStringView found;
    for (const Relation &candidate : kRelations) {
        const qsizetype at = line.indexOf(candidate.text);
        if (at >= 0 && (best < 0 || at < best || (at == best && candidate.text.size() > found.size()))) {
            best = at;
            found = candidate.text;
        }
    }
    if (best < 0)
        return;
    left = line.left(best).trimmed();
    right = line.mid(best + found.size()).trimmed();
    relation = found.toString();
}

void GetFailRelation(const QString &relation, QString &text)
{
    // Cleared before the comparison, so relation and text must be different strings. An unknown
    // relation leaves text empty.
    text.clear();
    for (const Relation &candidate : kRelations)
        if (candidate.text == relation)
            text = candidate.failText.toString();
}

// ---- compiler -------------------------------------------------------------

bool TveCompilerExpress::WalkBrackets(QStringList &texts, const std::function<bool(const QString &)> &take)
{
    // On success texts has one entry more than there are brackets, so text and reference
    // alternate: "2*[1,1]+[1,2]" gives "2*", "+" and "". On failure it holds just the pieces up to
    // the failing bracket.
    texts.clear();
    ErrorText.clear();
    for (qsizetype from = 0;;) {
        const qsizetype open = Text.indexOf(QLatin1Char('['), from);
        if (open < 0) {
            texts << Text.mid(from);
            return true;
        }
        texts << Text.mid(from, open - from);
        const qsizetype close = Text.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0) {
            ErrorText = kNoClosingBracket;
            return false;
        }
        if (!take(Text.mid(open + 1, close - open - 1))) {
            ErrorText = kExpressionError;
            return false;
        }
        from = close + 1;
    }
}

bool TveCompilerExpress::CompileRefs(const TveRpStruct &base, TveRpStructArray &refs, QStringList &texts)
{
    refs.clear();
    return WalkBrackets(texts, [&](const QString &inner) {
        TveRpStruct ref;
        if (!inner.contains(QLatin1Char(',')) || !CompileRef(base, inner, ref))
            return false;
        refs.push_back(ref);
        return true;
    });
}

bool TveCompilerExpress::CompileRef(const TveRpStruct &base, const QString &refText, TveRpStruct &ref) const
{
    // Coordinates that are not written keep the values of base. The number of parts decides what
    // each one means: "5,2,3" sets ZBID 5, Row 2 and Col 3 and leaves the rest.
    ref = base;
    const QStringList parts = refText.split(QLatin1Char(','));
    std::vector<qint32> values;
    for (const QString &part : parts) {
        bool ok = false;
        values.push_back(part.toInt(&ok));
        if (!ok)
            return false;
    }
    using Field = qint32 TveRpStruct::*;
    std::vector<Field> fields;
    switch (values.size()) {
    case 2: fields = {&TveRpStruct::Row, &TveRpStruct::Col}; break;
    case 3: fields = {&TveRpStruct::ZBID, &TveRpStruct::Row, &TveRpStruct::Col}; break;
    case 4: fields = {&TveRpStruct::TBID, &TveRpStruct::ZBID, &TveRpStruct::Row, &TveRpStruct::Col}; break;
    case 5:
        fields = {&TveRpStruct::TBID, &TveRpStruct::ZBID, &TveRpStruct::DWID, &TveRpStruct::Row, &TveRpStruct::Col};
        break;
    // Six parts are ambiguous, and the mode decides: monthly the fourth is the month offset and
    // the class comes from base, otherwise the first is the class and the offset comes from base.
    case 6:
        if (Monthly)
            fields = {&TveRpStruct::TBID,        &TveRpStruct::ZBID, &TveRpStruct::DWID,
                      &TveRpStruct::MonthOffset, &TveRpStruct::Row,  &TveRpStruct::Col};
        else
            fields = {&TveRpStruct::ClassID, &TveRpStruct::TBID, &TveRpStruct::ZBID,
                      &TveRpStruct::DWID,    &TveRpStruct::Row,  &TveRpStruct::Col};
        break;
    case 7:
        fields = {&TveRpStruct::ClassID,     &TveRpStruct::TBID, &TveRpStruct::ZBID, &TveRpStruct::DWID,
                  &TveRpStruct::MonthOffset, &TveRpStruct::Row,  &TveRpStruct::Col};
        break;
    case 8:
        fields = {&TveRpStruct::ClassID,     &TveRpStruct::TBID,  &TveRpStruct::ZBID, &TveRpStruct::DWID,
                  &TveRpStruct::MonthOffset, &TveRpStruct::Extra, &TveRpStruct::Row,  &TveRpStruct::Col};
        break;
    default: return true;
    }
    for (size_t i = 0; i < fields.size(); ++i)
        ref.*fields[i] = values[i];
    return true;
}

bool TveCompilerExpress::CompileRowCol(TvePointArray &points, QStringList &texts)
{
    points.clear();
    return WalkBrackets(texts, [&](const QString &inner) {
        // Everything behind the first comma is read as the column, so a third coordinate makes the
        // conversion fail. The point is stored before the test; after a false answer the last one
        // is not valid.
        bool rowOk = false, colOk = false;
        points.push_back(
            {inner.section(QLatin1Char(','), 0, 0).toInt(&rowOk), inner.section(QLatin1Char(','), 1).toInt(&colOk)});
        return rowOk && colOk;
    });
}

bool TveCompilerExpress::CompileNumbers(TveIntArray &numbers, QStringList &texts) const
{
    numbers.clear();
    texts.clear();
    // Splits at runs of digits, so a minus stays in the text between: "1-20" gives the numbers 1
    // and 20 and the texts "", "-" and "". As with brackets, there is one text more than numbers.
    QString between;
    for (qsizetype i = 0; i < Text.size();) {
        if (!IsDigit(Text[i])) {
            between += Text[i++];
            continue;
        }
        qsizetype end = i;
        while (end < Text.size() && IsDigit(Text[end]))
            ++end;
        texts << between;
        between.clear();
        numbers.push_back(Text.mid(i, end - i).toInt());
        i = end;
    }
    texts << between;
    return true;
}

// ---- total method ---------------------------------------------------------

namespace {

template <typename T>
void AppendNew(std::vector<T> &list, const std::vector<T> &entries)
{
    // Keeps the order of first appearance and also drops duplicates within entries, since each
    // entry is compared with the list as it has grown so far.
    for (const T &entry : entries)
        if (std::find(list.begin(), list.end(), entry) == list.end())
            list.push_back(entry);
}

} // namespace

void TveParseTotalData::AddRows(const TveIntArray &numbers)
{
    AppendNew(Rows, numbers);
}
void TveParseTotalData::AddCols(const TveIntArray &numbers)
{
    AppendNew(Cols, numbers);
}
void TveParseTotalData::AddCells(const TvePointArray &points)
{
    AppendNew(Cells, points);
}

bool TveParseTotalData::HasRow(qint32 row) const
{
    return std::find(Rows.begin(), Rows.end(), row) != Rows.end();
}

bool TveParseTotalData::HasCol(qint32 col) const
{
    return std::find(Cols.begin(), Cols.end(), col) != Cols.end();
}

bool TveParseTotalData::HasCell(qint32 row, qint32 col) const
{
    return std::find(Cells.begin(), Cells.end(), TvePoint{row, col}) != Cells.end();
}

void TveParseRoundData::AddCells(const TvePointArray &points, qint32 digits)
{
    // The first entry for a cell wins; a later line with other digits does not change it.
    for (const TvePoint &point : points)
        if (!HasCell(point.Row, point.Col))
            Items.push_back({point.Row, point.Col, digits});
}

bool TveParseRoundData::HasCell(qint32 row, qint32 col) const
{
    return std::any_of(Items.begin(), Items.end(),
                       [&](const TveRoundData &item) { return item.Row == row && item.Col == col; });
}

qint32 TveParseRoundData::GetDigits(qint32 row, qint32 col) const
{
    for (const TveRoundData &item : Items)
        if (item.Row == row && item.Col == col)
            return item.Digits;
    // A cell without an entry also answers 0, so HasCell is needed to tell it from one rounded to
    // whole numbers.
    return 0;
}

void TveParseTotal::Parse()
{
    // Emptied first because the lines below only add, and a second parse would otherwise mix with
    // the first. After an error the lists hold what the lines before it gave.
    FirstData = {};
    AverageData = {};
    LastData = {};
    RoundData = {};
    for (const QString &text : SplitLines(StripComments(Text))) {
        const QString line = text.trimmed();
        if (line.isEmpty())
            continue;
        QString kind, right, category, relation;
        // A line reads kind = cells ; category, for example "期初=1..3;Row" or "小数=[1,2];2". A line
        // without any relation leaves relation empty and so fails the next test as well.
        SplitFormulaLine(line, kind, right, category, relation);
        if (relation != QLatin1String("="))
            ErrorFor(line, QStringLiteral("汇总方式操作符只能为 = "));
        TveParseTotalData *data = kind == QStringLiteral("期初") ? &FirstData
            : kind == QStringLiteral("期末")                     ? &LastData
            : kind == QStringLiteral("平均")                     ? &AverageData
                                                                 : nullptr;
        const bool rounding = kind == QStringLiteral("小数");
        if (!data && !rounding)
            ErrorFor(line, QStringLiteral("汇总方式错误,只能为 期初,期末,平均,小数"));
        const bool byRow = category.compare(QLatin1String("Row"), Qt::CaseInsensitive) == 0;
        const bool byCol = category.compare(QLatin1String("Col"), Qt::CaseInsensitive) == 0;
        const bool byCell = category.compare(QLatin1String("Cell"), Qt::CaseInsensitive) == 0;
        // A number in place of the category gives the decimal digits for the cells of a "小数" line.
        bool isNumber = false;
        const qint32 digits = category.toInt(&isNumber);
        if (!byRow && !byCol && !byCell && !isNumber)
            ErrorFor(line, QStringLiteral("汇总类别错误,只能为 Row,Col,Cell"));
        if (right.isEmpty())
            ErrorFor(line, QStringLiteral("汇总表达式右边不能为空,应该为一表达式,如: 1+2+3..8 或 [1,2]+[1,3]"));
        if (byRow || byCol) {
            if (!data)
                continue;
            // The numbers are needed alone, so the operators between them are dropped: "1..3" is
            // expanded to "1+2+3" and adds 1, 2 and 3.
            TveParseExpress::ExpandRanges(right);
            TveIntArray numbers;
            QStringList texts;
            TveCompilerExpress(right).CompileNumbers(numbers, texts);
            byRow ? data->AddRows(numbers) : data->AddCols(numbers);
            continue;
        }
        // Expands ranges inside the brackets first, so "[1,1..3]" yields the cells (1,1), (1,2)
        // and (1,3). Signs and parentheses around them play no part, as only the brackets are read
        // below.
        TveParseSections sections(right);
        sections.Parse();
        TvePointArray points;
        // Each reference on its own: one that does not compile is left out.
        ReplaceBrackets(sections.Text, line, [&](const QString &inner) {
            TvePointArray one;
            QStringList texts;
            if (TveCompilerExpress(QLatin1Char('[') + inner + QLatin1Char(']')).CompileRowCol(one, texts))
                points.insert(points.end(), one.begin(), one.end());
            return QString();
        });
        if (data)
            data->AddCells(points);
        else if (isNumber)
            RoundData.AddCells(points, digits);
    }
}
