/*
 * Turns spreadsheet number-format codes into text for numbers, dates and strings. A code is split
 * at semicolons, each section is tokenized, and then ResolveDate or ResolveNumber settles what m,
 * commas, points and slashes mean there; the renderers rely on the fields those steps fill in. The
 * compiled result is shared through a cache, so it must not change once published. Format picks a
 * section by the value, renders it, may turn the digits into Chinese numerals, and adds a minus
 * where the section has no sign of its own.
 */
#include "TF1NumberFormat.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The order matters: IsDateKind tests the range from Year to SecondFraction, so a date kind placed
// outside it would not make its section a date. Tokenize emits neither Minute nor SecondFraction;
// ResolveDate creates them.
enum class TokKind {
    Literal, // text shown as it stands
    Digit,   // 0 # ?
    Point,   // decimal point
    Comma,   // thousands separator or scaling, resolved per section
    Percent,
    Exp,   // E+ E- e+ e-
    Slash, // fraction bar, or a literal "/"
    Text,  // @
    // The word General beside other tokens, as in General%; GeneralText writes its number.
    General,
    Fill, // *x: repeated by the view, not part of the text
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    AmPm,
    Weekday,
    Elapsed, // [h] [mm] [ss]: hours, minutes or seconds in all
    SecondFraction,
};

struct Token
{
    TokKind Kind;
    // For Elapsed this is the unit letter h, m or s, and for Fill the repeated character, or
    // nothing where a comma was consumed.
    QString Text;  // literal text, AM/PM spelling
    QChar Digit;   // the placeholder of a Digit token
    // For SecondFraction this is the number of zeros in the code, which may exceed
    // MaxSecondDigits.
    int Width = 0; // letters of a date code; exponent shows a plus sign when 1
};

// One semicolon-separated part of a code. Tokenize fills the tokens and what the brackets say,
// CompileSection classifies the section, and the resolvers derive the remaining fields.
struct Section
{
    std::vector<Token> Tokens;
    // A quint32 colour is never negative in a qint64, so -1 can mean that the section names no
    // colour.
    qint64 Color = -1;
    bool IsDate = false;
    bool IsTextSection = false;
    bool Hour12 = false;
    bool Thousands = false;
    int Scale = 0; // commas after the last integer digit: value / 1000^Scale
    // The number of percent signs; each one multiplies the value by 100.
    int Percent = 0;
    // Decimals to round to. With an exponent, only the placeholders between the point and the E
    // count.
    int FracDigits = 0;
    // The precision to which a time is rounded before it is split; 0 means whole seconds.
    int SecondDigits = 0;
    bool Exponent = false;
    int Slash = -1;            // token index of the fraction bar
    // 0 means that the denominator has placeholders and is searched for.
    int FixedDenominator = 0;  // "# ?/8"
    int Numerals = 0;          // [DBNum1] 一百二十三, [DBNum2] 壹佰贰拾叁; 0 Arabic digits
    bool ChineseNames = false; // [$-804]: month and day names in Chinese
    // [>100]: the section serves the numbers that meet this test.
    QString ConditionOp;
    double ConditionValue = 0;

    bool HasCondition() const { return !ConditionOp.isEmpty(); }
    // The last return serves "=" and would also run for an empty operator, so ask HasCondition
    // first.
    bool Meets(double value) const
    {
        if (ConditionOp == u"<")
            return value < ConditionValue;
        if (ConditionOp == u"<=")
            return value <= ConditionValue;
        if (ConditionOp == u">")
            return value > ConditionValue;
        if (ConditionOp == u">=")
            return value >= ConditionValue;
        if (ConditionOp == u"<>")
            return value != ConditionValue;
        return value == ConditionValue;
    }
    // A section only for numbers below zero shows them without a minus.
    bool ForNegativesOnly() const
    {
        // [<0] and [<=-1] qualify. [<=0] does not, as it also takes zero, and neither does [<5],
        // which also takes positive numbers.
        return (ConditionOp == u"<" && ConditionValue <= 0) || (ConditionOp == u"<=" && ConditionValue < 0);
    }
};

// Digits of a second's fraction that are computed; more are shown as zeros
// (a day serial holds no finer time, and 10^15 units a day pass qint64).
constexpr int MaxSecondDigits = 9;

// What a number no format can show (NaN, infinity, or out of range once a
// format scales it) becomes.
QString NotANumberText()
{
    return QStringLiteral("#NUM!");
}

// Does not return: it throws with the whole code and the reason, and Compile keeps that message
// with the cached entry.
[[noreturn]] void Invalid(const QString &code, const QString &why)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside the code itself is not
    // expanded.
    throw EF1Error(QStringLiteral("无效的数字格式“%1”：%2").arg(code, why));
}

// The keys are lower case, so a name has to be lowered before it is looked up.
const QHash<QString, quint32> &ColorNames()
{
    static const QHash<QString, quint32> names = {
        {QStringLiteral("black"), F1Rgb(0, 0, 0)},       {QStringLiteral("blue"), F1Rgb(0, 0, 255)},
        {QStringLiteral("cyan"), F1Rgb(0, 255, 255)},    {QStringLiteral("green"), F1Rgb(0, 255, 0)},
        {QStringLiteral("magenta"), F1Rgb(255, 0, 255)}, {QStringLiteral("red"), F1Rgb(255, 0, 0)},
        {QStringLiteral("white"), F1Rgb(255, 255, 255)}, {QStringLiteral("yellow"), F1Rgb(255, 255, 0)},
    };
    return names;
}

bool IsDateKind(TokKind kind)
{
    return kind >= TokKind::Year && kind <= TokKind::SecondFraction;
}

bool StartsWithNoCase(const QString &s, int at, const char *word)
{
    // mid returns whatever is left near the end of the string, so a word that does not fit
    // compares unequal and needs no bounds check.
    return s.mid(at, int(strlen(word))).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Splits at ';' outside quotes, brackets and escapes.
QStringList SplitSections(const QString &code)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        // The mark and the character after it are copied as a pair, so "\;" does not split and an
        // escaped quote does not open a string. A mark at the very end falls through and is
        // refused by Tokenize.
        if (!quoted && !bracket && (ch == u'\\' || ch == u'_' || ch == u'*') && i + 1 < code.size()) {
            current += ch;
            current += code[++i];
            continue;
        }
        if (ch == u'"' && !bracket)
            quoted = !quoted;
        else if (ch == u'[' && !quoted)
            bracket = true;
        else if (ch == u']' && !quoted)
            bracket = false;
        else if (ch == u';' && !quoted && !bracket) {
            sections << current;
            current.clear();
            continue;
        }
        current += ch;
    }
    // The last section is added even when empty: "0;" gives two sections, and the empty second one
    // makes negative numbers show as nothing.
    sections << current;
    return sections;
}

// Tries colour name, colour number, condition, elapsed time, numerals and currency or locale in
// turn, and refuses the code if none fits. Only elapsed units and currency symbols add a token;
// the rest set fields of the section.
void ReadBracket(const QString &code, const QString &content, Section &section)
{
    const QString lower = content.toLower();
    if (ColorNames().contains(lower)) {
        section.Color = ColorNames().value(lower);
        return;
    }
    // [Color1] .. [Color56]: the first eight are the named colours (in the
    // palette's order); the others keep the cell's colour.
    static const QRegularExpression indexed(QStringLiteral("^color(\\d+)$"));
    if (const auto match = indexed.match(lower); match.hasMatch()) {
        static const quint32 palette[] = {F1Rgb(0, 0, 0),     F1Rgb(255, 255, 255), F1Rgb(255, 0, 0),
                                          F1Rgb(0, 255, 0),   F1Rgb(0, 0, 255),     F1Rgb(255, 255, 0),
                                          F1Rgb(255, 0, 255), F1Rgb(0, 255, 255)};
        // toInt gives 0 for a number too long for an int, so the range check refuses that as well.
        const int n = match.captured(1).toInt();
        if (n < 1 || n > 56)
            Invalid(code, QStringLiteral("颜色编号超出范围"));
        if (n <= 8)
            section.Color = palette[n - 1];
        return;
    }
    // The limit takes a sign and decimals but neither an exponent nor a bare leading point, so
    // [>0.5] is a condition and [>.5] is refused.
    static const QRegularExpression condition(QStringLiteral("^(<=|>=|<>|<|>|=)\\s*([-+]?\\d+(\\.\\d*)?)$"));
    if (const auto match = condition.match(content); match.hasMatch()) {
        section.ConditionOp = match.captured(1);
        section.ConditionValue = match.captured(2).toDouble();
        return;
    }
    static const QRegularExpression elapsed(QStringLiteral("^(h+|m+|s+)$"), QRegularExpression::CaseInsensitiveOption);
    if (elapsed.match(content).hasMatch()) {
        // The letter is stored in lower case and the width kept for padding: [HH] becomes "h" with
        // width 2. This token also makes the section a date section.
        section.Tokens.push_back({TokKind::Elapsed, lower.left(1), {}, int(content.size())});
        return;
    }
    // Chinese numerals; [DBNum3] and beyond show Arabic digits.
    if (lower.startsWith(QLatin1String("dbnum"))) {
        // toInt gives 0 when no number follows, which means Arabic digits too.
        const int style = lower.mid(5).toInt();
        section.Numerals = style == 1 || style == 2 ? style : 0;
        return;
    }
    if (content.startsWith(u'$')) {
        // [$￥-804]: a currency symbol with its locale, a Windows language
        // code whose low ten bits 4 are Chinese.
        section.Tokens.push_back({TokKind::Literal, content.mid(1).section(u'-', 0, 0), {}, 0});
        bool ok = false;
        const uint locale = content.section(u'-', 1).toUInt(&ok, 16);
        // 0x804 & 0x3FF is 0x004. With no locale after the symbol toUInt fails, ok is false, and
        // the names stay English.
        section.ChineseNames = ok && (locale & 0x3FF) == 0x04;
        return;
    }
    Invalid(code, QStringLiteral("不支持“[%1]”").arg(content));
}

// Reads one section from left to right. text is that section, while code is the whole format code
// and serves only the error messages. Each case leaves i on the last character it used, because
// the loop steps past it.
Section Tokenize(const QString &code, const QString &text)
{
    Section section;
    auto &tokens = section.Tokens;
    // Adjacent literals join into one token. ResolveNumber depends on this to read a fixed
    // denominator such as 16 from a single token.
    auto literal = [&](const QString &s) {
        if (!tokens.empty() && tokens.back().Kind == TokKind::Literal)
            tokens.back().Text += s;
        else
            tokens.push_back({TokKind::Literal, s, {}, 0});
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const char16_t c = ch.unicode();
        // Counts a run of one letter in either case, the current one included, and leaves i on its
        // last character. The letter passed must be lower case.
        auto run = [&](QChar letter) {
            int n = 1;
            while (i + n < text.size() && text[i + n].toLower() == letter)
                ++n;
            i += n - 1;
            return n;
        };
        switch (c) {
        case u'"': {
            const int end = text.indexOf(u'"', i + 1);
            if (end < 0)
                Invalid(code, QStringLiteral("引号不成对"));
            literal(text.mid(i + 1, end - i - 1));
            i = end;
            break;
        }
        case u'\\':
        case u'_':
        case u'*':
            if (i + 1 >= text.size())
                Invalid(code, QStringLiteral("“%1”后缺少字符").arg(ch));
            // An escape keeps the next character, an underscore replaces it by one plain space
            // whatever its width, and a star stores it in a Fill token that the renderers skip. So
            // "0_)" shows 5 as "5 ".
            if (c == u'\\')
                literal(text.mid(i + 1, 1));
            else if (c == u'_')
                literal(QStringLiteral(" "));
            else
                tokens.push_back({TokKind::Fill, text.mid(i + 1, 1), {}, 0});
            ++i;
            break;
        case u'[': {
            const int end = text.indexOf(u']', i + 1);
            if (end < 0)
                Invalid(code, QStringLiteral("方括号不成对"));
            ReadBracket(code, text.mid(i + 1, end - i - 1), section);
            i = end;
            break;
        }
        case u'0':
        case u'#':
        case u'?': tokens.push_back({TokKind::Digit, {}, ch, 0}); break;
        case u'.': tokens.push_back({TokKind::Point, QStringLiteral("."), {}, 0}); break;
        case u',': tokens.push_back({TokKind::Comma, QStringLiteral(","), {}, 0}); break;
        case u'%': tokens.push_back({TokKind::Percent, {}, {}, 0}); break;
        case u'/': tokens.push_back({TokKind::Slash, QStringLiteral("/"), {}, 0}); break;
        case u'@': tokens.push_back({TokKind::Text, {}, {}, 0}); break;
        case u'E':
        case u'e':
            // E needs its sign directly after it; a bare E is refused and not shown as a letter.
            if (i + 1 < text.size() && (text[i + 1] == u'+' || text[i + 1] == u'-')) {
                tokens.push_back({TokKind::Exp, {}, {}, text[i + 1] == u'+' ? 1 : 0});
                ++i;
            } else {
                Invalid(code, QStringLiteral("指数缺少符号"));
            }
            break;
        case u'G':
        case u'g':
            // Chinese Excel names General "G/通用格式".
            if (text.mid(i, 6) == u"G/通用格式") {
                // The name has six characters; five are skipped here and the loop's own step takes
                // the last. The word "general" works the same way with seven and six.
                i += 5;
            } else if (StartsWithNoCase(text, i, "general")) {
                i += 6;
            } else {
                Invalid(code, QStringLiteral("无法识别“%1”").arg(ch));
            }
            tokens.push_back({TokKind::General, {}, {}, 0});
            break;
        case u'A':
        case u'a':
            if (StartsWithNoCase(text, i, "am/pm")) {
                tokens.push_back({TokKind::AmPm, text.mid(i, 5), {}, 0});
                i += 4;
            } else if (StartsWithNoCase(text, i, "a/p")) {
                tokens.push_back({TokKind::AmPm, text.mid(i, 3), {}, 0});
                i += 2;
            } else {
                // What is left is a run of the letter a: three or more are a weekday, one or two
                // are refused.
                const int n = run(u'a');
                if (n < 3)
                    Invalid(code, QStringLiteral("无法识别“%1”").arg(ch));
                tokens.push_back({TokKind::Weekday, {}, {}, n});
            }
            break;
        case u'Y':
        case u'y': tokens.push_back({TokKind::Year, {}, {}, run(u'y')}); break;
        case u'M':
        case u'm': tokens.push_back({TokKind::Month, {}, {}, run(u'm')}); break;
        case u'D':
        case u'd': tokens.push_back({TokKind::Day, {}, {}, run(u'd')}); break;
        case u'H':
        case u'h': tokens.push_back({TokKind::Hour, {}, {}, run(u'h')}); break;
        case u'S':
        case u's': tokens.push_back({TokKind::Second, {}, {}, run(u's')}); break;
        default:
            if (text.mid(i, 5) == QStringLiteral("上午/下午")) {
                tokens.push_back({TokKind::AmPm, text.mid(i, 5), {}, 0});
                i += 4;
                break;
            }
            // An unquoted ASCII letter without a meaning refuses the code. Other characters, such
            // as 年, a dash or the digit 8, stand for themselves.
            if (c < 128 && ch.isLetter())
                Invalid(code, QStringLiteral("无法识别“%1”").arg(ch));
            literal(QString(ch));
        }
    }
    return section;
}

// "m" after an hour or before a second is minutes; a point and zeros after
// the seconds are their fraction.
void ResolveDate(const QString &code, Section &section)
{
    auto &tokens = section.Tokens;
    // Finds the nearest token in one direction that is not a literal, so the colon of h:mm does
    // not hide the hour. Literal as the answer means there was none.
    auto neighbour = [&](int from, int step) -> TokKind {
        for (int j = from + step; j >= 0 && j < int(tokens.size()); j += step)
            if (tokens[j].Kind != TokKind::Literal)
                return tokens[j].Kind;
        return TokKind::Literal;
    };
    for (int i = 0; i < int(tokens.size()); ++i) {
        Token &t = tokens[i];
        const TokKind before = neighbour(i, -1);
        // In "yyyy-m-d h:mm:ss" the first m lies between a year and a day and stays a month, while
        // the second follows an hour and becomes minutes. Three or more letters stay a month name
        // even next to an hour.
        if (t.Kind == TokKind::Month && t.Width <= 2
            && (before == TokKind::Hour || before == TokKind::Elapsed || neighbour(i, 1) == TokKind::Second))
            t.Kind = TokKind::Minute;
        if (t.Kind == TokKind::AmPm)
            section.Hour12 = true;
    }
    // The list is rebuilt because a point and its zeros shrink to a single token: "ss.000" becomes
    // Second and a SecondFraction of width 3.
    std::vector<Token> resolved;
    for (int i = 0; i < int(tokens.size()); ++i) {
        const Token &t = tokens[i];
        if (t.Kind == TokKind::Point && !resolved.empty() && resolved.back().Kind == TokKind::Second
            && i + 1 < int(tokens.size()) && tokens[i + 1].Kind == TokKind::Digit) {
            int n = 0;
            // Only 0 placeholders are taken. A # or ? after the point stays behind and is refused
            // below as a digit placeholder.
            while (i + 1 < int(tokens.size()) && tokens[i + 1].Kind == TokKind::Digit && tokens[i + 1].Digit == u'0') {
                ++n;
                ++i;
            }
            // The precision is capped but the token keeps the full count: of twelve zeros, nine
            // digits are computed and RenderDate appends three zeros.
            section.SecondDigits = std::min(n, MaxSecondDigits);
            resolved.push_back({TokKind::SecondFraction, {}, {}, n});
            continue;
        }
        if (t.Kind == TokKind::Digit || t.Kind == TokKind::Exp || t.Kind == TokKind::Percent || t.Kind == TokKind::Text
            || t.Kind == TokKind::General)
            Invalid(code, QStringLiteral("日期格式中不能有数字占位符"));
        // These have no numeric meaning in a date, so the slashes of yyyy/m/d print as written.
        if (t.Kind == TokKind::Point || t.Kind == TokKind::Comma || t.Kind == TokKind::Slash)
            resolved.push_back({TokKind::Literal, t.Text, {}, 0});
        else
            resolved.push_back(t);
    }
    tokens = std::move(resolved);
}

// Works in two passes. The first counts points, exponents and percent signs and finds the fraction
// bar; the second needs Exponent from the first to tell which digits are decimals, and settles the
// commas.
void ResolveNumber(const QString &code, Section &section)
{
    auto &tokens = section.Tokens;
    const int n = int(tokens.size());
    // Answers false for an index out of range, so the neighbours of the first and last token can
    // be asked for without a check.
    auto isDigit = [&](int j) { return j >= 0 && j < n && tokens[j].Kind == TokKind::Digit; };
    int points = 0;
    int exps = 0;
    for (int i = 0; i < n; ++i) {
        Token &t = tokens[i];
        switch (t.Kind) {
        case TokKind::Point: ++points; break;
        case TokKind::Exp: ++exps; break;
        case TokKind::Percent: ++section.Percent; break;
        case TokKind::Slash:
            // A slash is a fraction bar only directly after a placeholder and directly before
            // another one or a literal that reads as a positive integer. "?/8" is a fraction; in
            // "0/件" the slash is plain text.
            if (isDigit(i - 1) && i + 1 < n
                && (isDigit(i + 1) || (tokens[i + 1].Kind == TokKind::Literal && tokens[i + 1].Text.toInt() > 0))) {
                if (section.Slash >= 0)
                    Invalid(code, QStringLiteral("分数线重复"));
                section.Slash = i;
                if (!isDigit(i + 1)) {
                    bool ok = false;
                    // The digits are cut from the literal because RenderNumber writes the
                    // denominator back in front of whatever text remains.
                    const QString digits = tokens[i + 1].Text.section(QRegularExpression(QStringLiteral("\\D")), 0, 0);
                    section.FixedDenominator = digits.toInt(&ok);
                    tokens[i + 1].Text = tokens[i + 1].Text.mid(digits.size());
                }
            } else {
                t.Kind = TokKind::Literal;
            }
            break;
        default: break;
        }
    }
    if (points > 1 || exps > 1)
        Invalid(code, QStringLiteral("小数点或指数重复"));
    // A fraction computes its own digits and has no decimals, so the two notations cannot share a
    // section.
    if (section.Slash >= 0 && (points || exps))
        Invalid(code, QStringLiteral("分数中不能有小数点或指数"));
    section.Exponent = exps == 1;
    // Commas: between integer digits a thousands separator, right after the
    // last digit a scaling by 1000, anywhere else a literal.
    bool afterPoint = false;
    for (int i = 0; i < n; ++i) {
        Token &t = tokens[i];
        if (t.Kind == TokKind::Point || t.Kind == TokKind::Exp)
            afterPoint = true;
        if (t.Kind == TokKind::Digit && afterPoint && !section.Exponent)
            ++section.FracDigits;
        // With an exponent, a digit is a decimal only while an E still lies ahead: "0.00E+00" has
        // two decimals, not four.
        if (t.Kind == TokKind::Digit && afterPoint && section.Exponent) {
            bool beforeExp = false;
            for (int j = i + 1; j < n; ++j)
                if (tokens[j].Kind == TokKind::Exp)
                    beforeExp = true;
            if (beforeExp)
                ++section.FracDigits;
        }
        if (t.Kind != TokKind::Comma)
            continue;
        // Adjacent commas, from i to j, are judged as one group.
        int j = i;
        while (j + 1 < n && tokens[j + 1].Kind == TokKind::Comma)
            ++j;
        if (!afterPoint && isDigit(i - 1) && isDigit(j + 1)) {
            section.Thousands = true;
            // The commas turn into empty Fill tokens and are not erased, because erasing would
            // shift the tokens and leave the index in Slash pointing at the wrong one.
            for (int k = i; k <= j; ++k)
                tokens[k].Kind = TokKind::Fill, tokens[k].Text.clear();
        } else if (isDigit(i - 1) && std::none_of(tokens.begin() + j + 1, tokens.end(), [](const Token &t) {
                       return t.Kind == TokKind::Digit;
                   })) {
            // "0,," has Scale 2 and shows 5000000 as 5. Commas after the decimals count as well:
            // "0.0," has Scale 1.
            section.Scale += j - i + 1;
            for (int k = i; k <= j; ++k)
                tokens[k].Kind = TokKind::Fill, tokens[k].Text.clear();
        } else {
            for (int k = i; k <= j; ++k)
                tokens[k].Kind = TokKind::Literal;
        }
        i = j;
    }
}

// Classifies a section by its raw tokens and then runs the matching resolver. One date code is
// enough to make it a date, after which ResolveDate refuses digit placeholders.
Section CompileSection(const QString &code, const QString &text)
{
    Section section = Tokenize(code, text);
    bool date = false, digits = false, textMark = false;
    for (const Token &t : section.Tokens) {
        date = date || IsDateKind(t.Kind);
        digits = digits || t.Kind == TokKind::Digit;
        textMark = textMark || t.Kind == TokKind::Text;
    }
    section.IsDate = date;
    // A section made of literals alone counts as a number section, so it can serve zero as in
    // "0;-0;"-"".
    section.IsTextSection = textMark && !digits && !date;
    if (date)
        ResolveDate(code, section);
    else if (!section.IsTextSection)
        ResolveNumber(code, section);
    return section;
}

// The digits of value / 10^shift, value >= 0 and finite, rounded half up to
// frac decimals, taken from its 15 significant digits (as the grid shows
// numbers). The shift moves the decimal point only: no division can
// overflow or lose a denormal.
void RoundDecimal(double value, int frac, QString &intPart, QString &fracPart, int shift = 0)
{
    intPart.clear();
    fracPart.clear();
    char buf[40];
    // One digit, the point and 14 decimals make 15 significant digits. Rounding their decimal text
    // and not the binary value makes 1.005 to two decimals 1.01.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    QString digits;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits += QChar(*p);
    // 1234.5 prints with exponent 3, so four digits stand before the point; a shift of 3 leaves
    // one.
    int pointAt = std::atoi(p + 1) + 1 - shift; // digits before the decimal point
    const int cut = pointAt + frac;
    // The first digit lies at least one place beyond the rounding digit, so the result is zero.
    if (cut < 0) {
        fracPart = QString(frac, u'0');
        return;
    }
    // cut may be 0 here, and the first digit alone then decides: for 0.006 with two decimals the 6
    // rounds up, all digits are cut, a 1 is put in front, and the padding below makes it .01.
    if (cut < digits.size()) {
        const bool up = digits[cut] >= u'5';
        digits.truncate(cut);
        if (up) {
            // Carries to the left through nines. 9.996 to two decimals goes from 999 to 000 and
            // then to 1000 with the point one place further right, which is 10.00.
            int k = cut - 1;
            while (k >= 0 && digits[k] == u'9')
                digits[k--] = u'0';
            if (k >= 0)
                digits[k] = QChar(digits[k].unicode() + 1);
            else {
                digits.prepend(u'1');
                ++pointAt;
            }
        }
    }
    if (pointAt <= 0) {
        digits.prepend(QString(-pointAt, u'0'));
        pointAt = 0;
    }
    // Numbers longer than 15 digits are filled up with zeros: 1e20 needs 21 digits before the
    // point.
    digits = digits.leftJustified(pointAt + frac, u'0');
    intPart = digits.left(pointAt);
    fracPart = digits.mid(pointAt, frac);
    int lead = 0;
    while (lead < intPart.size() && intPart[lead] == u'0')
        ++lead;
    // Leading zeros go, so an integer part of zero is an empty string. PlaceInteger then decides
    // by the placeholders whether a 0 is shown.
    intPart.remove(0, lead);
}

// Fills integer placeholders right to left; the leftmost takes what is left.
std::vector<QString> PlaceInteger(const std::vector<QChar> &placeholders, const QString &digits, bool thousands)
{
    // Each slot holds the text that replaces the placeholder at the same index, so literals
    // between placeholders keep their place when RenderNumber joins the pieces.
    std::vector<QString> out(placeholders.size());
    int d = int(digits.size());
    int position = 0; // power of ten of the digit being placed
    // The comma is added just before the next higher digit, so it cannot lead the number. For
    // "#,##0" and 1234567 the last three slots take 5, 6 and 7, and the first one collects
    // "1,234,".
    auto put = [&](QString &slot, QChar ch) {
        if (thousands && position > 0 && position % 3 == 0)
            slot.prepend(u',');
        slot.prepend(ch);
        ++position;
    };
    for (int k = int(placeholders.size()) - 1; k >= 0; --k) {
        // Zeros supplied by 0 placeholders go through put as well and count as places, so "0,000"
        // shows 12 as 0,012. A blank for ? does not count.
        if (d > 0)
            put(out[k], digits[--d]);
        else if (placeholders[k] == u'0')
            put(out[k], u'0');
        else if (placeholders[k] == u'?')
            out[k] = QStringLiteral(" ");
        if (k == 0)
            while (d > 0)
                put(out[k], digits[--d]);
    }
    return out;
}

// Fraction placeholders keep a digit for '0'; trailing zeros vanish for '#'
// and turn into blanks for '?'.
std::vector<QString> PlaceFraction(const std::vector<QChar> &placeholders, const QString &digits)
{
    std::vector<QString> out(placeholders.size());
    // Going from right to left, a zero is trailing only until a digit has been kept. A 0
    // placeholder also ends the run, so "0.#0" shows 1 as 1.00.
    bool trailing = true;
    for (int k = int(placeholders.size()) - 1; k >= 0; --k) {
        const QChar digit = k < digits.size() ? digits[k] : QChar(u'0');
        if (trailing && digit == u'0' && placeholders[k] != u'0')
            out[k] = placeholders[k] == u'?' ? QStringLiteral(" ") : QString();
        else {
            trailing = false;
            out[k] = digit;
        }
    }
    return out;
}

// Denominators of a fraction format reach this many digits at most: the
// search below stays exact in 128 bits with them.
constexpr size_t MaxFractionDigits = 9;

// The fraction nearest to value, 0 <= value < 1, with a denominator up to
// maxDen < 2^30 (the smaller denominator on a tie): the last convergent of
// the continued fraction within maxDen, or the semiconvergent after it when
// nearer. The double is taken exactly, as n / d with d a power of two, so
// the search ends after as many steps as the convergents take to pass maxDen.
std::pair<qint64, qint64> BestFraction(double value, qint64 maxDen)
{
    // The products below pass 64 bits: a numerator below 2^30 times a denominator of up to 2^83
    // reaches about 2^113.
    __extension__ typedef __int128 Int;
    // Below 1 / 2^31 nothing is nearer than 0 / 1, and d stays within 2^83.
    if (value < 0x1p-31)
        return {0, 1};
    int exponent = 0;
    // frexp gives a mantissa from 0.5 up to 1, and 2^53 times that is a whole number, so n / d is
    // exactly the double. 0.75 becomes 3 * 2^51 / 2^53, which the loop reduces to 3 / 4.
    const double mantissa = std::frexp(value, &exponent);
    Int n = Int(std::ldexp(mantissa, 53));
    Int d = Int(1) << (53 - exponent);
    while (n % 2 == 0 && d > 1) {
        n /= 2;
        d /= 2;
    }
    // The value is itself a fraction with a small enough denominator, so no search is needed.
    if (d <= maxDen)
        return {qint64(n), qint64(d)};
    const Int valueN = n, valueD = d;
    Int p0 = 0, q0 = 1, p1 = 1, q1 = 0; // the two latest convergents
    // Each round takes the next quotient of the Euclidean algorithm. d cannot become 0 here: that
    // would need q1 to reach the reduced denominator of value, which is above maxDen, and the
    // break comes first.
    for (;;) {
        const Int a = n / d;
        const Int q2 = q0 + a * q1;
        if (q2 > maxDen)
            break;
        const Int p2 = p0 + a * p1;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        const Int r = n - a * d;
        n = d;
        d = r;
    }
    // t is the largest step that keeps the denominator within maxDen. For 0.14159265 and 99 the
    // loop stops at 1/7 because 15/106 is too large; t is (99 - 1) / 7 = 14, and the result 14/99
    // is nearer than 1/7.
    const Int t = (maxDen - q0) / q1;
    const Int semiP = p0 + t * p1, semiQ = q0 + t * q1;
    // |p/q - value| compared across the two as |p d - n q| / q.
    auto distance = [&](Int p, Int q) {
        const Int r = p * valueD - valueN * q;
        return r < 0 ? -r : r;
    };
    if (distance(p1, q1) * semiQ <= distance(semiP, semiQ) * q1)
        return {qint64(p1), qint64(q1)};
    return {qint64(semiP), qint64(semiQ)};
}

// Expects the magnitude, as Format passes fabs and adds the sign. It scales the value, sorts the
// placeholders by part, computes the digit strings, and then joins the pieces in token order.
QString RenderNumber(const Section &s, double value)
{
    const auto &tokens = s.Tokens;
    // One power of ten: 100^percent / 1000^scale taken apart could give
    // inf / inf. Dividing keeps thousands scaling exact, as 0.001 is not.
    const double shift = 2.0 * s.Percent - 3.0 * s.Scale;
    value = shift >= 0 ? value * std::pow(10.0, shift) : value / std::pow(10.0, -shift);
    if (!std::isfinite(value))
        return NotANumberText();

    // Which placeholders belong to which part.
    enum Part { Int, Frac, ExpDigits, Num, Den };
    std::vector<Part> part(tokens.size(), Int);
    std::vector<QChar> intPh, fracPh, expPh, numPh, denPh;
    int numStart = -1;
    if (s.Slash >= 0) {
        numStart = s.Slash;
        while (numStart > 0 && tokens[numStart - 1].Kind == TokKind::Digit)
            --numStart;
    }
    Part current = Int;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (t.Kind == TokKind::Point)
            current = Frac;
        else if (t.Kind == TokKind::Exp)
            current = ExpDigits;
        else if (int(i) == numStart)
            current = Num;
        else if (int(i) == s.Slash)
            current = Den;
        // Recorded for other tokens as well as digits, because the bar must be known as part of
        // the fraction when that is blanked.
        part[i] = current;
        if (t.Kind != TokKind::Digit)
            continue;
        switch (current) {
        case Int: intPh.push_back(t.Digit); break;
        case Frac: fracPh.push_back(t.Digit); break;
        case ExpDigits: expPh.push_back(t.Digit); break;
        case Num: numPh.push_back(t.Digit); break;
        case Den: denPh.push_back(t.Digit); break;
        }
    }

    QString intDigits, fracDigits, expText;
    bool blankFraction = false;
    QString numText, denText;
    if (s.Exponent) {
        int exponent = 0;
        if (value != 0) {
            const int magnitude = int(std::floor(std::log10(value)));
            // Several integer placeholders that begin with # keep the exponent a multiple of their
            // count: "##0.0E+0" shows 12345 as 12.3E+3. Otherwise they are all filled, as
            // "00.0E+0" does with the same number.
            const int step = intPh.size() > 1 && intPh.front() == u'#' ? int(intPh.size()) : 1;
            // floor and not integer division, so that small numbers step down: for 0.5 the
            // magnitude -1 with step 3 gives exponent -3.
            exponent = step > 1 ? int(std::floor(double(magnitude) / step)) * step
                                : magnitude - std::max(0, int(intPh.size()) - 1);
        }
        RoundDecimal(value, s.FracDigits, intDigits, fracDigits, exponent);
        if (intDigits.size() > std::max<qsizetype>(1, qsizetype(intPh.size())) && value != 0) {
            // Rounding reached the next power of ten.
            ++exponent;
            // Computed again from value and not from the rounded digits, so nothing is rounded
            // twice. 9.99 under "0.0E+0" first gives 10.0 and here 1.0 with exponent 1.
            RoundDecimal(value, s.FracDigits, intDigits, fracDigits, exponent);
        }
        QString e = QString::number(std::abs(exponent));
        int minDigits = 0;
        for (QChar ph : expPh)
            minDigits += ph == u'0';
        // Padded before the sign is added, so -5 under two zeros becomes -05 and not 0-5.
        e = e.rightJustified(minDigits, u'0');
        expText = (exponent < 0 ? QStringLiteral("-") : QString()) + e;
    } else if (s.Slash >= 0) {
        double whole = 0;
        double rest = value;
        if (!intPh.empty()) {
            whole = std::floor(value);
            rest = value - whole;
        }
        // The numerator is a double: with no integer part it may pass any
        // integer type.
        double num;
        qint64 den;
        if (s.FixedDenominator > 0) {
            den = s.FixedDenominator;
            // A fixed denominator is not reduced: 0.3 under "# ?/8" is round(2.4) = 2, shown as
            // 2/8.
            num = std::round(rest * double(den));
        } else {
            qint64 maxDen = 1;
            for (size_t k = 0; k < std::min(denPh.size(), MaxFractionDigits); ++k)
                maxDen *= 10;
            // The nearest fraction of a number is its whole part and the nearest of what is left.
            const double restWhole = std::floor(rest);
            qint64 fractionNum;
            std::tie(fractionNum, den) = BestFraction(rest - restWhole, std::max<qint64>(1, maxDen - 1));
            // Without an integer part 2.5 under "?/?" splits into 2 and 1/2, and 2 * 2 + 1 gives
            // 5/2.
            num = restWhole * double(den) + double(fractionNum);
        }
        if (!std::isfinite(num))
            return NotANumberText(); // a numerator past the doubles
        // The fraction was rounded up to a whole: 0.99 under "# ?/8" gives 8/8, which moves into
        // the integer part.
        if (!intPh.empty() && num == double(den)) {
            whole += 1;
            num = 0;
        }
        intDigits = whole > 0 ? QString::number(whole, 'f', 0) : QString();
        // A zero fraction beside an integer part turns into blanks of the same width, which keeps
        // columns aligned: 5 under "# ?/?" is a 5 and four spaces.
        blankFraction = num == 0 && !intPh.empty();
        // With the fraction blanked and no whole part nothing would be visible, so a 0 is forced
        // even under #.
        if (blankFraction && intDigits.isEmpty())
            intDigits = QStringLiteral("0");
        numText = QString::number(num, 'f', 0);
        denText = QString::number(den);
    } else {
        RoundDecimal(value, s.FracDigits, intDigits, fracDigits);
    }

    const std::vector<QString> intSlots = PlaceInteger(intPh, intDigits, s.Thousands);
    const std::vector<QString> fracSlots = PlaceFraction(fracPh, fracDigits);
    // The minus is taken off here because the Exp token writes the sign.
    const std::vector<QString> expSlots =
        PlaceInteger(expPh, expText.startsWith(u'-') ? expText.mid(1) : expText, false);
    const std::vector<QString> numSlots = PlaceInteger(numPh, numText, false);
    // The denominator is aligned left: blanks follow it.
    std::vector<QString> denSlots(denPh.size());
    for (size_t k = 0; k < denPh.size(); ++k)
        denSlots[k] =
            k < size_t(denText.size()) ? QString(denText[k]) : (denPh[k] == u'#' ? QString() : QStringLiteral(" "));
    if (!denSlots.empty() && denText.size() > qsizetype(denPh.size()))
        denSlots.back() += denText.mid(denPh.size());

    QString out;
    // Each counter walks its slots in the order in which the placeholders were collected above, so
    // both loops must sort digits by the same part values.
    size_t intK = 0, fracK = 0, expK = 0, numK = 0, denK = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        const bool inFraction = blankFraction && (part[i] == Num || part[i] == Den);
        QString piece;
        switch (t.Kind) {
        case TokKind::Digit:
            switch (part[i]) {
            case Int: piece = intSlots[intK++]; break;
            case Frac: piece = fracSlots[fracK++]; break;
            case ExpDigits: piece = expSlots[expK++]; break;
            case Num: piece = numSlots[numK++]; break;
            case Den: piece = denSlots[denK++]; break;
            }
            break;
        case TokKind::Point: piece = QStringLiteral("."); break;
        case TokKind::Percent: piece = QStringLiteral("%"); break;
        case TokKind::Exp:
            // A minus shows under E- and E+ alike; only the plus depends on the code.
            piece = QStringLiteral("E")
                + (expText.startsWith(u'-') ? QStringLiteral("-") : (t.Width ? QStringLiteral("+") : QString()));
            break;
        case TokKind::Slash: piece = QStringLiteral("/"); break;
        case TokKind::Literal:
            piece = t.Text;
            // The test of FixedDenominator is needed even for the right index: without a bar Slash
            // is -1, and Slash + 1 would match the first token.
            if (i == size_t(s.Slash + 1) && s.FixedDenominator > 0)
                piece = QString::number(s.FixedDenominator) + t.Text;
            break;
        // Takes the scaled value without rounding it to FracDigits, so "General%" shows 0.5 as
        // 50%.
        case TokKind::General: piece = TF1NumberFormat::GeneralText(value); break;
        default: break;
        }
        out += inFraction ? QString(piece.size(), u' ') : piece;
    }
    return out;
}

const char *const MonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
// Starts with Monday, as WeekdayCn does, to match the weekday index in RenderDate.
const char *const DayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char16_t WeekdayCn[] = u"一二三四五六日";

// An integer of up to 16 digits in Chinese numerals with their units:
// 10305 as 一万〇三百〇五 (style 1) or 壹万零叁佰零伍 (style 2). One zero
// numeral stands for each run of zeros between figures.
QString ChineseInteger(const QString &digits, int style)
{
    // units is indexed by the place within a group of four and groups by the number of the group,
    // with a blank at index 0. ChineseNumerals passes at most 16 digits, so the highest group used
    // is 3.
    const QStringView numerals = style == 2 ? u"零壹贰叁肆伍陆柒捌玖" : u"〇一二三四五六七八九";
    const QStringView units = style == 2 ? u" 拾佰仟" : u" 十百千";
    const QStringView groups = u" 万亿兆";
    QString out;
    bool zeroPending = false;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        const int place = int(n - 1 - i);
        const int digit = digits[i].digitValue();
        if (digit == 0) {
            // A zero is only noted here and written once a later figure follows, so zeros at the
            // end stay silent: 1200 reads 一千二百.
            zeroPending = !out.isEmpty();
        } else {
            if (zeroPending)
                out += numerals[0];
            zeroPending = false;
            out += numerals[digit];
            if (place % 4)
                out += units[place % 4];
        }
        // A group's name follows it unless the whole group is zero.
        if (place % 4 == 0 && place > 0 && place / 4 < groups.size()
            && digits.mid(std::max<qsizetype>(0, i - 3), std::min<qsizetype>(4, i + 1)).toInt() != 0)
            out += groups[place / 4];
    }
    if (out.isEmpty())
        return QString(numerals[0]);
    // Ten to nineteen read 十二, not 一十二, in everyday numerals.
    if (style == 1 && n == 2 && out.startsWith(u"一十"))
        out.remove(0, 1);
    return out;
}

// The digits of a shown number or date in Chinese numerals: whole numbers
// with their units, digits after a decimal point and four-digit years one by one.
QString ChineseNumerals(const QString &shown, int style, bool date)
{
    const QStringView numerals = style == 2 ? u"零壹贰叁肆伍陆柒捌玖" : u"〇一二三四五六七八九";
    QString out;
    for (qsizetype i = 0; i < shown.size();) {
        // isDigit also accepts digits of other scripts; those are copied unchanged.
        if (!shown[i].isDigit() || shown[i].unicode() > 127) {
            out += shown[i++];
            continue;
        }
        QString digits;
        qsizetype end = i;
        // In a number a comma before a digit is grouping and is dropped, so 1,234 reads 一千二百三十四.
        // In a date it ends the run and stays.
        for (; end < shown.size()
             && ((shown[end].isDigit() && shown[end].unicode() < 128)
                 || (!date && shown[end] == u',' && end + 1 < shown.size() && shown[end + 1].isDigit()));
             ++end)
            if (shown[end] != u',')
                digits += shown[end];
        // The year 2024 reads 二〇二四, and 3.05 reads 三.〇五. Runs of more than 16 digits are spelled
        // out too, as there is no group name for them.
        const bool oneByOne = (i > 0 && shown[i - 1] == u'.') || (date && digits.size() == 4) || digits.size() > 16;
        if (oneByOne)
            for (QChar d : digits)
                out += numerals[d.digitValue()];
        else
            out += ChineseInteger(digits, style);
        i = end;
    }
    return out;
}

const char16_t *const MonthNamesCn[] = {u"一月", u"二月", u"三月", u"四月", u"五月",   u"六月",
                                        u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};

QString RenderDate(const Section &s, double value)
{
    constexpr double lastSerial = 2958466;   // 10000-01-01
    if (!(value >= 0 && value < lastSerial)) // NaN too
        return QStringLiteral("########");
    double day = std::floor(value);
    double unitsPerSecond = std::pow(10.0, s.SecondDigits);
    // The time is rounded once, to the finest unit computed, before it is split into hours,
    // minutes and seconds. Without seconds in the code it is still rounded to a second and then
    // cut: 12:30:59 under h:mm shows 12:30.
    double units = std::round((value - day) * 86400 * unitsPerSecond);
    // Rounding may reach midnight: 23:59:59.6 in whole seconds becomes 0:00:00 of the next day,
    // not 23:59:60.
    if (units >= 86400 * unitsPerSecond) {
        day += 1;
        units = 0;
    }
    const int serial = int(day);
    // Not a valid date for serials 0 and 60, which have no calendar day; the lines below supply
    // their parts directly.
    const QDate date = TF1NumberFormat::SerialToDate(serial);
    // Serial 0 is the day before 1900-01-01, 60 the 29th of February 1900.
    const int year = serial < 61 ? 1900 : date.year();
    const int month = serial == 0 ? 1 : serial == 60 ? 2 : date.month();
    const int dayOfMonth = serial == 0 ? 0 : serial == 60 ? 29 : date.day();
    // Serial 45292 is 2024-01-01: 45297 is divisible by 7, which gives 0, a Monday.
    const int weekday = serial == 0 ? 6 : ((serial + 5) % 7); // 0 = Monday; serial 1 was a Sunday in this system
    const qint64 totalSeconds = qint64(units / unitsPerSecond);
    // What is left after the whole seconds, in units of the last digit: with two digits, 123 units
    // are 1 second and 23 hundredths.
    const qint64 fraction = qint64(units) - qint64(totalSeconds * unitsPerSecond);
    const int hour = int(totalSeconds / 3600), minute = int(totalSeconds / 60 % 60), second = int(totalSeconds % 60);

    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    QString out;
    for (const Token &t : s.Tokens) {
        switch (t.Kind) {
        case TokKind::Literal: out += t.Text; break;
        // One y acts as yy, and three or more letters show the full year.
        case TokKind::Year: out += t.Width <= 2 ? two(year % 100) : QString::number(year); break;
        case TokKind::Month:
            // One letter is the bare number, two pad it, three and four are names, and more give
            // the English initial. The locale changes only the names: under [$-804] mmm shows 三月
            // for March.
            if (t.Width == 1)
                out += QString::number(month);
            else if (t.Width == 2)
                out += two(month);
            else if (s.ChineseNames && t.Width <= 4)
                out += QStringView(MonthNamesCn[month - 1]);
            else if (t.Width == 3)
                out += QLatin1String(MonthNames[month - 1]).left(3);
            else if (t.Width == 4)
                out += QLatin1String(MonthNames[month - 1]);
            else
                out += QLatin1String(MonthNames[month - 1]).left(1);
            break;
        case TokKind::Day:
            if (t.Width == 1)
                out += QString::number(dayOfMonth);
            else if (t.Width == 2)
                out += two(dayOfMonth);
            else if (s.ChineseNames)
                out += (t.Width == 3 ? QStringLiteral("周") : QStringLiteral("星期")) + QChar(WeekdayCn[weekday]);
            else if (t.Width == 3)
                out += QLatin1String(DayNames[weekday]).left(3);
            else
                out += QLatin1String(DayNames[weekday]);
            break;
        case TokKind::Weekday:
            // These codes are Chinese whatever the locale: aaa shows 三 and aaaa shows 星期三.
            out += (t.Width >= 4 ? QStringLiteral("星期") : QString()) + QChar(WeekdayCn[weekday]);
            break;
        case TokKind::Hour: {
            // Hour12 holds for the whole section, so an AM/PM mark after the hour works too.
            // Midnight and noon both leave 0 and read 12.
            const int h = s.Hour12 ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            out += t.Width == 1 ? QString::number(h) : two(h);
            break;
        }
        case TokKind::Minute: out += t.Width == 1 ? QString::number(minute) : two(minute); break;
        case TokKind::Second: out += t.Width == 1 ? QString::number(second) : two(second); break;
        case TokKind::SecondFraction:
            // The leading zeros lost in the number are restored first, so 5 thousandths are .005;
            // then places beyond the computed precision are filled with zeros on the right.
            out += u'.' + QString::number(fraction).rightJustified(s.SecondDigits, u'0').leftJustified(t.Width, u'0');
            break;
        case TokKind::AmPm: {
            // AM/PM in capitals; A/P and 上午/下午 as written.
            const bool pm = hour >= 12;
            if (t.Text.compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0)
                out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            else
                out += t.Text.section(u'/', pm ? 1 : 0, pm ? 1 : 0);
            break;
        }
        case TokKind::Elapsed: {
            // Counts from serial 0 and not from the start of the day: 1.5 under [h] is 129600 /
            // 3600 = 36. day already holds a carry from rounding.
            const qint64 all = qint64(day) * 86400 + totalSeconds;
            const qint64 amount = t.Text == u"h" ? all / 3600 : t.Text == u"m" ? all / 60 : all;
            out += QString::number(amount).rightJustified(t.Width, u'0');
            break;
        }
        default: break;
        }
    }
    return out;
}

// Only literals and @ contribute; other tokens in a text section print nothing.
QString RenderText(const Section &s, const QString &text)
{
    QString out;
    for (const Token &t : s.Tokens) {
        if (t.Kind == TokKind::Literal)
            out += t.Text;
        else if (t.Kind == TokKind::Text)
            out += text;
    }
    return out;
}

} // namespace

// A parsed code, or the reason for its refusal. Threads share it through the cache without a lock,
// so it is complete before it is inserted and is handed out as const.
struct TF1NumberFormat::Compiled
{
    QString Code;
    QString Error; // why the code was refused; empty when it compiled
    // Set for a blank code or the word General. Sections then stays empty, and ForNumber returns
    // null.
    bool General = false;
    // Set only for a lone @; literals around it leave this false.
    bool Text = false;
    std::vector<Section> Sections; // number sections
    std::optional<Section> TextSection;

    // Picks the section for a finite value. Null tells the caller to use GeneralText, and negate
    // tells it to add the minus, as the section will see only the magnitude.
    const Section *ForNumber(double value, bool &negate) const
    {
        negate = false;
        if (Sections.empty())
            return nullptr;
        // A single condition switches off the choice by sign for the whole code.
        if (std::any_of(Sections.begin(), Sections.end(), [](const Section &s) { return s.HasCondition(); })) {
            // The first section whose test the number meets, else the first
            // without a test; none of them: shown as General.
            const Section *chosen = nullptr;
            for (const Section &s : Sections)
                if (s.HasCondition() ? s.Meets(value) : true) {
                    chosen = &s;
                    break;
                }
            // "[<0]0.0;0" shows -2 as 2.0, because the section itself implies the sign, while
            // "[<100]0" shows it as -2.
            negate = chosen && value < 0 && !chosen->ForNegativesOnly();
            return chosen;
        }
        // One section serves all numbers; of two, the first also takes zero; of three, it takes
        // only positive numbers.
        if (Sections.size() == 1 || (value >= 0 && Sections.size() == 2) || value > 0) {
            negate = value < 0;
            return &Sections[0];
        }
        // The second section supplies its own sign or brackets, so negate stays false: "0;(0)"
        // shows -5 as (5).
        if (value < 0)
            return &Sections[1];
        // Only zero gets this far.
        return Sections.size() > 2 ? &Sections[2] : &Sections[0];
    }
};

namespace {

// Parses a whole code and throws EF1Error at the first thing it cannot accept; Compile catches
// that and stores the message.
std::shared_ptr<TF1NumberFormat::Compiled> Build(const QString &code)
{
    auto compiled = std::make_shared<TF1NumberFormat::Compiled>();
    compiled->Code = code;
    if (code.trimmed().isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        compiled->General = true;
        return compiled;
    }
    const QStringList parts = SplitSections(code);
    if (parts.size() > 4)
        Invalid(code, QStringLiteral("最多四节"));
    for (int i = 0; i < parts.size(); ++i) {
        Section section = CompileSection(code, parts[i]);
        const bool last = i == parts.size() - 1;
        // The fourth section serves text whatever it holds; an earlier one does so only as an @
        // section at the end. "0;@" therefore has one number section, and negative numbers get a
        // minus from Format.
        if (i == 3 || (section.IsTextSection && last && (i > 0 || parts.size() == 1)))
            compiled->TextSection = std::move(section);
        else if (section.IsTextSection)
            Invalid(code, QStringLiteral("文本节只能是最后一节"));
        else
            compiled->Sections.push_back(std::move(section));
    }
    compiled->Text = compiled->Sections.empty() && compiled->TextSection && compiled->TextSection->Tokens.size() == 1
        && compiled->TextSection->Tokens[0].Kind == TokKind::Text;
    return compiled;
}

} // namespace

// Asks the thread's last code, then the shared cache, and only then builds. Two threads may build
// the same code at once; the later insert replaces the entry, and each keeps a valid object
// through its shared pointer.
TF1NumberFormat TF1NumberFormat::Compile(const QString &code)
{
    // Refused codes are kept too, so showing a stored bad one stays cheap.
    static QMutex mutex;
    // Touched only while the mutex is held, as is cachedChars.
    static QHash<QString, std::shared_ptr<const Compiled>> cache;
    static qsizetype cachedChars = 0; // codes from files may be long: the cache is bounded by their length too
    // Cells are mostly shown in runs of one format: each thread asks its
    // last code first, without the lock.
    thread_local QString lastCode;
    thread_local std::shared_ptr<const Compiled> lastCompiled;
    // The null test matters on a thread's first call, when the empty lastCode would match an empty
    // code.
    if (!lastCompiled || code != lastCode) {
        std::shared_ptr<const Compiled> compiled;
        {
            // The lock ends with this block, so parsing a long code does not hold up other
            // threads.
            QMutexLocker lock(&mutex);
            compiled = cache.value(code);
        }
        if (!compiled) {
            std::shared_ptr<Compiled> built;
            try {
                built = Build(code);
            } catch (const EF1Error &e) {
                built = std::make_shared<Compiled>();
                built->Code = code;
                built->Error = e.Message();
            }
            QMutexLocker lock(&mutex);
            // The cache is emptied as a whole. Formats in use survive because they hold their own
            // shared pointer.
            if (cache.size() > 4096 || cachedChars > 1024 * 1024) {
                cache.clear();
                cachedChars = 0;
            }
            cache.insert(code, built);
            cachedChars += code.size();
            compiled = built;
        }
        lastCode = code;
        lastCompiled = std::move(compiled);
    }
    // A copy, so that moving it into the result does not empty the thread's remembered entry.
    std::shared_ptr<const Compiled> compiled = lastCompiled;
    if (!compiled->Error.isEmpty())
        throw EF1Error(compiled->Error);
    return TF1NumberFormat(std::move(compiled));
}

// The outcome, good or bad, stays in the cache, so compiling the code afterwards costs little.
bool TF1NumberFormat::IsValid(const QString &code)
{
    try {
        Compile(code);
        return true;
    } catch (const EF1Error &) {
        return false;
    }
}

// For showing stored codes without an exception over a bad one. Build accepts General before it
// parses anything, so the fallback is not refused.
TF1NumberFormat TF1NumberFormat::CompileForDisplay(const QString &code)
{
    try {
        return Compile(code);
    } catch (const EF1Error &) {
        return Compile(QStringLiteral("General"));
    }
}

const QString &TF1NumberFormat::Code() const
{
    // After CompileForDisplay has fallen back this is "General", not the code it was given.
    return FCompiled->Code;
}
bool TF1NumberFormat::IsGeneral() const
{
    return FCompiled->General;
}
bool TF1NumberFormat::IsText() const
{
    return FCompiled->Text;
}
bool TF1NumberFormat::IsDate() const
{
    // Judged by the first number section alone, so a date in a later section does not count.
    return !FCompiled->Sections.empty() && FCompiled->Sections.front().IsDate;
}

QString TF1NumberFormat::Format(double value) const
{
    if (!std::isfinite(value))
        return NotANumberText();
    bool negate = false;
    const Section *section = FCompiled->ForNumber(value, negate);
    if (!section)
        return GeneralText(value);
    if (section->IsDate) {
        // A negative number whose sign would be lost is passed on as it is, and RenderDate answers
        // with hash marks. A section meant for negative numbers gets the magnitude and shows it as
        // a date.
        const QString text = RenderDate(*section, negate ? value : std::fabs(value));
        return section->Numerals ? ChineseNumerals(text, section->Numerals, true) : text;
    }
    QString text = RenderNumber(*section, std::fabs(value));
    if (section->Numerals)
        text = ChineseNumerals(text, section->Numerals, false);
    // The minus goes in front of the whole text, literals included: "$0" shows -5 as -$5.
    return negate ? u'-' + text : text;
}

QString TF1NumberFormat::FormatText(const QString &text) const
{
    // Without a text section the text is returned unchanged.
    return FCompiled->TextSection ? RenderText(*FCompiled->TextSection, text) : text;
}

// Chooses the section just as Format does, so colour and text agree. -1 means that the cell keeps
// its own colour.
qint64 TF1NumberFormat::ColorFor(double value) const
{
    if (!std::isfinite(value))
        return -1;
    bool negate = false;
    const Section *section = FCompiled->ForNumber(value, negate);
    return section ? section->Color : -1;
}

QString TF1NumberFormat::GeneralText(double value)
{
    // Negative zero equals 0 and so shows as 0 without a minus.
    if (value == 0 || !std::isfinite(value))
        return value == 0 ? QStringLiteral("0") : QString::number(value);
    // Shortest round-trip digits, at most 15 of them; built on the stack:
    // every figure cell's text is made at each save of a report.
    char sci[64];
    char digits[32];
    int count = 0, exponent = 0;
    // Splits the scientific text in sci into bare digits, their count and the exponent. from_chars
    // does not accept a leading plus, so that is skipped.
    const auto readDigits = [&](const char *end) {
        const char *e = std::find(static_cast<const char *>(sci), end, 'e');
        count = 0;
        for (const char *c = sci; c != e; ++c)
            if (*c >= '0' && *c <= '9')
                digits[count++] = *c;
        std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    };
    readDigits(std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific).ptr);
    // 0.1 + 0.2 needs 17 digits to survive a round trip; written again with 15 it is
    // 3.00000000000000e-01, and without its trailing zeros it shows as 0.3.
    if (count > 15)
        readDigits(std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific, 14).ptr);
    while (count > 1 && digits[count - 1] == '0')
        --count;
    char text[64];
    char *out = text;
    if (value < 0)
        *out++ = '-';
    const double magnitude = std::fabs(value);
    // Plain notation runs from 1e-9 up to but not including 1e15, which shows as 1E+15. These
    // bounds also keep the text well within its buffer.
    if (magnitude >= 1e-9 && magnitude < 1e15) {
        if (exponent >= 0) {
            // Places without a stored digit become zeros: 1200 is kept as "12" with exponent 3.
            for (int i = 0; i <= exponent; ++i)
                *out++ = i < count ? digits[i] : '0';
            if (count > exponent + 1) {
                *out++ = '.';
                out = std::copy(digits + exponent + 1, digits + count, out);
            }
        } else {
            *out++ = '0';
            *out++ = '.';
            // 0.00123 has exponent -3, so two zeros come before its digits.
            out = std::fill_n(out, -exponent - 1, '0');
            out = std::copy(digits, digits + count, out);
        }
    } else {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + count, out);
        }
        out += std::snprintf(out, 16, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    }
    return QString::fromLatin1(text, out - text);
}

std::optional<double> TF1NumberFormat::ParsePlainNumber(const QString &text)
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !plain.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // Input such as 1e999 fits the pattern but not a double, and gives no value.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QDate TF1NumberFormat::SerialToDate(int serial)
{
    if (serial == 60 || serial < 1)
        return QDate();
    // Two starting days step around serial 60, a day no calendar has: 59 is 1900-02-28 and 61 is
    // 1900-03-01.
    return serial < 60 ? QDate(1899, 12, 31).addDays(serial) : QDate(1899, 12, 30).addDays(serial);
}

double TF1NumberFormat::DateToSerial(const QDate &date)
{
    const qint64 days = QDate(1899, 12, 30).daysTo(date);
    // The inverse of SerialToDate: 1900-02-28 lies 60 days after the base and becomes 59, while
    // 1900-03-01 stays 61, so 60 is not produced. An invalid date gives -1, as daysTo then returns
    // 0.
    return double(days < 61 ? days - 1 : days);
}
