/*
 * Cuts the script text into tokens, of which one at a time is current in the public fields.
 * ReadToken skips blanks and comments, finds the end of the token by its first character, and then
 * turns the text into a keyword kind, a number or a date. PrevKind feeds back into this, since the
 * token before decides whether a minus belongs to a number. Expect checks the current token and
 * moves on; TryNext looks one token ahead and restores the whole object when the kind does not
 * fit.
 */
#include "ZnParse_Lib.h"

#include "ZnUtils_Lib.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// ASCII digits only: other Unicode digits lie above 0x80 and count as letters of a name in
// IsNameStart.
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

// Letters of a name: ASCII letters, "_" and every code point above ASCII
// (Chinese keywords and names are ordinary identifiers).
bool IsNameStart(char16_t c)
{
    // Both halves of a surrogate pair are above 0x80, so a character outside the basic plane stays
    // whole within a name.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0x80;
}

// After these a "-" directly before a digit or "$" starts a signed number.
bool ExpectsValue(TZnTokenType kind)
{
    switch (kind) {
    case ttComma:
    case ttOpenRound:
    case ttAssign:
    case ttEQ:
    case ttNE:
    case ttLT:
    case ttGT:
    case ttLE:
    case ttGE:
    case ttAnd:
    case ttOR:
    case ttNot:
    case ttIF:
    case ttElse:
    case ttCase:
    case ttWhen: return true;
    default: return false;
    }
}

// An integer text with an optional sign and "$" prefix; hexadecimal spans
// 32 bits (as unsigned), decimal the signed range.
bool ToInt32(QStringView text, int32_t &value)
{
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    const bool hex = text.startsWith(u'$');
    if (hex)
        text = text.mid(1);
    if (text.isEmpty())
        return false;
    // A negative decimal may reach one further than a positive one: -2147483648 passes, 2147483648
    // does not.
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    uint64_t magnitude = 0;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        int digit;
        if (IsDigit(c))
            digit = c - u'0';
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            return false;
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        // Tested after every digit, so magnitude is at most 32 bits wide before the next
        // multiplication and cannot overflow, however long the text is.
        if (magnitude > limit)
            return false;
    }
    // The sign is applied in unsigned arithmetic, which wraps: $FFFFFFFF becomes -1, and the
    // magnitude 0x80000000 with a minus becomes the lowest int32_t.
    const uint32_t bits = static_cast<uint32_t>(magnitude);
    value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
}

} // namespace

void TZnParse::SetText(const QString &text)
{
    FText = text;
    FPos = 0;
    Line = 1;
    Column = 0;
    // Makes PrevKind ttEOF for the first token, so a minus at the very start is an operator and
    // not a sign.
    TokenKind = ttEOF;
    PrevKind = ttEOF;
    TokenText.clear();
    Identifier.clear();
}

char16_t TZnParse::Peek(qsizetype ahead) const
{
    // Past the end the answer is 0, so callers may look ahead without testing the length.
    // ReadToken takes 0 at the start of a token as the end of the script.
    const qsizetype at = FPos + ahead;
    return at < FText.size() ? FText[at].unicode() : 0;
}

void TZnParse::Next()
{
    ReadToken(true);
}

bool TZnParse::Expect(TZnTokenType kind)
{
    if (TokenKind != kind) {
        // Only kinds from ttIS to tttFloat have an entry in the keyword table; the index is taken
        // from ZnFirstKeyword on. Other kinds get the general message.
        if (kind >= ttIS && kind <= tttFloat)
            ZnRaiseError(Line, ZnMsg::StatementMissing.arg(ZnEnglishKeywords[kind - ZnFirstKeyword]), TokenText);
        ZnRaiseError(Line, ZnMsg::OperatorInvalid, TokenText);
    }
    Next();
    return true;
}

bool TZnParse::TryNext(TZnTokenType kind)
{
    // The copy holds position, line, column and token, so assigning it back undoes the read
    // completely. A malformed token raises from here before anything is restored.
    const TZnParse saved = *this;
    // The look-ahead never joins further: "Not Not Not ..." stays one step deep.
    ReadToken(false);
    if (TokenKind == kind)
        return true;
    *this = saved;
    return false;
}

void TZnParse::ReadDigits()
{
    while (IsDigit(Peek()))
        ++FPos;
}

// Called with the "." as the current character. An exponent is read only here, so 1.5e3 is one
// number while 1e3 is the integer 1 followed by the name e3. An exponent without digits is left to
// the conversion in ReadToken.
void TZnParse::ReadFraction()
{
    ++FPos; // the "."
    ReadDigits();
    if (Peek() == u'E' || Peek() == u'e') {
        ++FPos;
        if (Peek() == u'+' || Peek() == u'-')
            ++FPos;
        ReadDigits();
    }
}

void TZnParse::ReadHexDigits()
{
    // At least one digit must follow the "$"; whether the value fits 32 bits is checked later by
    // ToInt32.
    if (!IsHexDigit(Peek()))
        ZnRaiseError(Line, ZnMsg::HexInvalid);
    while (IsHexDigit(Peek()))
        ++FPos;
}

void TZnParse::ReadToken(bool joinNotNull)
{
    PrevKind = TokenKind;
    for (;;) {
        // Blanks and control characters; a line feed starts a line.
        while (FPos < FText.size() && Peek() >= 1 && Peek() <= 32) {
            if (Peek() == u'\n') {
                ++Line;
                Column = 0;
            } else
                ++Column;
            ++FPos;
        }
        const char16_t c = Peek();
        // The line feed is left in place, so the loop for blanks counts the line on the next
        // round. A single "/" falls through to the division below.
        if (c == u'/' && Peek(1) == u'/') {
            while (FPos < FText.size() && Peek() != u'\n')
                ++FPos;
            continue;
        }
        if (c == u'{') {
            // Such a comment may span lines, which are counted here, and ends at the first "}", so
            // it does not nest. One left open runs to the end of the text.
            while (FPos < FText.size() && Peek() != u'}') {
                if (Peek() == u'\n')
                    ++Line;
                ++FPos;
            }
            if (FPos < FText.size())
                ++FPos;
            continue;
        }
        break;
    }

    const qsizetype start = FPos;
    const char16_t c = Peek();
    TokenKind = ttID;
    switch (c) {
    case 0: TokenKind = ttEOF; break;
    case u'"':
        TokenKind = ttString;
        ++FPos;
        for (;;) {
            const char16_t s = Peek();
            if (s == 0 || s == u'\r' || s == u'\n')
                ZnRaiseError(Line, ZnMsg::StringCrossLine);
            ++FPos;
            // A doubled quote stands for one inside the string: "a""b" is a single token.
            // TokenText keeps the outer quotes and the doubling.
            if (s == u'"') {
                if (Peek() != u'"')
                    break;
                ++FPos;
            }
        }
        break;
    case u'#':
        TokenKind = ttDate;
        ++FPos;
        // Takes digits and hyphens in any arrangement; the form and the calendar are checked in
        // the second switch.
        while (IsDigit(Peek()) || Peek() == u'-')
            ++FPos;
        if (Peek() != u'#')
            ZnRaiseError(Line, ZnMsg::DateInvalid);
        ++FPos;
        break;
    case u'$':
        TokenKind = ttInteger;
        ++FPos;
        ReadHexDigits();
        break;
    case u'%':
        TokenKind = ttMod;
        ++FPos;
        break;
    case u'(':
        TokenKind = ttOpenRound;
        ++FPos;
        break;
    case u')':
        TokenKind = ttCloseRound;
        ++FPos;
        break;
    case u'*':
        TokenKind = ttMul;
        ++FPos;
        break;
    case u'+':
        TokenKind = ttAdd;
        ++FPos;
        break;
    case u',':
        TokenKind = ttComma;
        ++FPos;
        break;
    case u'=':
        TokenKind = ttEQ;
        ++FPos;
        break;
    case u'-':
        TokenKind = ttSub;
        ++FPos;
        // In (-5 the minus follows a bracket and -5 is one integer; in a-5 it follows a name and
        // stays ttSub, with 5 as the next token.
        if (ExpectsValue(PrevKind) && IsDigit(Peek())) {
            TokenKind = ttInteger;
            ReadDigits();
            if (Peek() == u'.') {
                TokenKind = ttFloat;
                ReadFraction();
            }
        } else if (ExpectsValue(PrevKind) && Peek() == u'$') {
            TokenKind = ttInteger;
            ++FPos;
            ReadHexDigits();
        }
        break;
    case u'/':
        TokenKind = ttDiv;
        ++FPos;
        break;
    case u':':
        ++FPos;
        if (Peek() != u'=')
            ZnRaiseError(Line, ZnMsg::AssignInvalid);
        ++FPos;
        TokenKind = ttAssign;
        break;
    case u'<':
        TokenKind = ttLT;
        ++FPos;
        if (Peek() == u'=') {
            TokenKind = ttLE;
            ++FPos;
        } else if (Peek() == u'>') {
            TokenKind = ttNE;
            ++FPos;
        }
        break;
    case u'>':
        TokenKind = ttGT;
        ++FPos;
        if (Peek() == u'=') {
            TokenKind = ttGE;
            ++FPos;
        }
        break;
    case u'[':
        TokenKind = ttField;
        ++FPos;
        // Anything up to the "]" on the same line belongs to the field name, blanks and operators
        // included. The brackets stay in TokenText.
        for (;;) {
            const char16_t s = Peek();
            if (s == 0 || s == u'\r' || s == u'\n')
                ZnRaiseError(Line, ZnMsg::FieldInvalid);
            ++FPos;
            if (s == u']')
                break;
        }
        break;
    case u']': ZnRaiseError(Line, ZnMsg::FieldBracketInvalid);
    case u'}': ZnRaiseError(Line, ZnMsg::CommentInvalid);
    default:
        if (IsDigit(c)) {
            TokenKind = ttInteger;
            ReadDigits();
            if (Peek() == u'.') {
                TokenKind = ttFloat;
                ReadFraction();
            }
        } else if (IsNameStart(c)) {
            ++FPos;
            while (IsNameStart(Peek()) || IsDigit(Peek()))
                ++FPos;
        } else
            ZnRaiseError(Line, ZnMsg::OperatorInvalid);
    }
    Column += static_cast<int>(FPos - start);
    TokenText = FText.mid(start, FPos - start);

    switch (TokenKind) {
    case ttID:
        TokenKind = ZnKeywordKind(TokenText);
        // "Not Null" becomes one token, whatever blanks or comments stand between the words. If
        // another token follows, TryNext has restored the state and plain Not remains.
        if (TokenKind == ttNot && joinNotNull && TryNext(ttNull)) {
            TokenKind = ttNotNull;
            TokenText = QStringLiteral("Not Null");
        }
        Identifier = TokenText;
        break;
    case ttInteger:
        if (!ToInt32(TokenText, IntValue))
            ZnRaiseError(Line, ZnMsg::IntegerInvalid.arg(TokenText));
        // Hexadecimal is replaced by its decimal value: $FF becomes 255 and -$10 becomes -16.
        if (TokenText.contains(u'$'))
            TokenText = QString::number(IntValue);
        break;
    case ttFloat: {
        bool ok = false;
        // The C locale keeps "." as the decimal point whatever the settings of the system.
        FloatValue = QLocale::c().toDouble(TokenText, &ok);
        if (!ok)
            ZnRaiseError(Line, ZnMsg::FloatInvalid.arg(TokenText));
        break;
    }
    case ttDate: {
        const QString inner = TokenText.mid(1, TokenText.size() - 2);
        // A four-digit year, then month and day of one or two digits.
        static const QRegularExpression form(QStringLiteral("^[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}$"));
        // Form and calendar are tested apart: #2024-2-5# becomes '2024-02-05', while #2024-2-30#
        // has the right form but no such day and is refused.
        DateValue = form.match(inner).hasMatch() ? QDate::fromString(inner, QStringLiteral("yyyy-M-d")) : QDate();
        if (!DateValue.isValid())
            ZnRaiseError(Line, ZnMsg::DateValueInvalid.arg(TokenText));
        TokenText = QLatin1Char('\'') + DateValue.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
        break;
    }
    default: break;
    }
}
