/*
 * Keeps a list of "name=value" entries and converts it to and from one line of comma-separated
 * text. Lookups compare names without regard to case and take the first match. The typed getters
 * and setters go through GetValue and SetValue, so every value is held as text and parsed again on
 * each read. DelimitedText and SplitDelimitedText are the two directions of the text form: what
 * one quotes, the other must unquote.
 */
#include "KoClasses.h"

#include "FunStr_Lib.h"
#include "TextConvert.h"

#include <algorithm>

namespace {

const QChar Delimiter = QLatin1Char(',');
const QChar Quote = QLatin1Char('"');

// Takes in tab and line breaks as well as the space, but not wider Unicode spaces such as U+3000.
bool IsBlankOrControl(QChar ch)
{
    return ch.unicode() <= ' ';
}

bool NeedsQuotes(const QString &line)
{
    return std::any_of(line.begin(), line.end(),
                       [](QChar ch) { return IsBlankOrControl(ch) || ch == Quote || ch == Delimiter; });
}

// Empty both for an entry without "=" and for one that starts with it; a value may hold further
// "=" signs, as only the first one splits.
QString NameOf(const QString &entry)
{
    const int p = entry.indexOf(QLatin1Char('='));
    return p < 0 ? QString() : entry.left(p);
}

} // namespace

QString DelimitedText(const QStringList &lines)
{
    // Without the quotes a single empty line would give empty text, which reads back as no lines
    // at all.
    if (lines.size() == 1 && lines[0].isEmpty())
        return QString(2, Quote);
    QStringList written;
    for (const QString &line : lines) {
        if (NeedsQuotes(line))
            written << Quote + QString(line).replace(Quote, QString(2, Quote)) + Quote;
        else
            written << line;
    }
    return written.join(Delimiter);
}

// Blanks separate lines just as commas do: "a b" gives a and b, while "a,,b" gives a, an empty
// line and b. A quote counts only at the start of a line; inside an unquoted one it is ordinary
// text.
QStringList SplitDelimitedText(const QString &text)
{
    QStringList lines;
    const int nul = text.indexOf(QChar(0)); // a null character ends the text
    const int n = nul < 0 ? text.size() : nul;
    int i = 0;
    auto skipBlanks = [&] {
        while (i < n && text[i].unicode() >= 1 && IsBlankOrControl(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString line;
        if (text[i] == Quote) {
            // Up to the closing quote (or the end), doubled quotes made single.
            for (++i; i < n; ++i) {
                if (text[i] != Quote) {
                    line += text[i];
                } else if (i + 1 < n && text[i + 1] == Quote) {
                    line += Quote;
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            const int start = i;
            while (i < n && !IsBlankOrControl(text[i]) && text[i] != Delimiter)
                ++i;
            line = text.mid(start, i - start);
        }
        lines << line;
        skipBlanks();
        if (i < n && text[i] == Delimiter) {
            if (i + 1 == n)
                lines << QString(); // a trailing comma ends with an empty line
            ++i;
            skipBlanks();
        }
    }
    return lines;
}

// Refills the member list and returns a reference to it, so the next call changes what an earlier
// caller still holds. Duplicate names stay.
const QStringList &TKoParamStringList::GetNames()
{
    NameList.clear();
    for (const QString &entry : Items) {
        const QString name = NameOf(entry);
        if (!name.isEmpty())
            NameList << name;
    }
    if (NameList.size() > 1)
        SortIgnoringCase(NameList);
    return NameList;
}

QString TKoParamStringList::GetText() const
{
    return DelimitedText(Items);
}

void TKoParamStringList::SetText(const QString &text)
{
    Items = SplitDelimitedText(text);
    // Entries without a name are dropped, but "a=" stays, with an empty value.
    Items.removeIf([](const QString &entry) { return NameOf(entry).isEmpty(); });
}

int TKoParamStringList::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Items.size(); ++i)
        if (NameOf(Items[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TKoParamStringList::GetValue(const QString &name, const QString &defaultValue) const
{
    const int i = IndexOfName(name);
    // The default stands in only for a missing name; "a=" gives an empty string.
    return i < 0 ? defaultValue : Items[i].mid(Items[i].indexOf(QLatin1Char('=')) + 1);
}

QStringList TKoParamStringList::GetIndexedValues(const QString &countName, const QString &prefix) const
{
    // The stored count is limited to the number of entries, so a huge or negative one cannot size
    // the list.
    const int count = std::clamp(GetInt(countName, 0), 0, int(Items.size()));
    QStringList values(count);
    std::vector<bool> found(size_t(count), false);
    // One pass over the entries; as GetValue, the first of a name counts.
    for (const QString &entry : Items) {
        const QString name = NameOf(entry);
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QStringView digits = QStringView(name).sliced(prefix.size());
        bool isNumber = false;
        const int index = digits.toInt(&isNumber);
        // Comparing with the number written back refuses forms such as "01" or "+1". With count 3,
        // prefix "v", v0=a and v2=b, the result is a, empty, b.
        if (!isNumber || index < 0 || index >= count || found[size_t(index)] || digits != QString::number(index))
            continue;
        found[size_t(index)] = true;
        values[index] = entry.mid(name.size() + 1);
    }
    return values;
}

int32_t TKoParamStringList::GetInt(const QString &name, int32_t defaultValue) const
{
    return StrToIntDef(GetValue(name, QString()), defaultValue);
}

bool TKoParamStringList::GetBool(const QString &name, bool defaultValue) const
{
    bool value = false;
    return TryStrToBool(GetValue(name, QString()), value) ? value : defaultValue;
}

QDateTime TKoParamStringList::GetDateTime(const QString &name, const QDateTime &defaultValue) const
{
    QDateTime value;
    return TryStrToDateTime(GetValue(name, QString()), value) ? value : defaultValue;
}

double TKoParamStringList::GetFloat(const QString &name, double defaultValue) const
{
    double value = 0;
    return TryStrToFloat(GetValue(name, QString()), value) ? value : defaultValue;
}

void TKoParamStringList::SetValue(const QString &name, const QString &value)
{
    // The name would be cut at its first "=" when read back; the check comes before any change to
    // the list.
    if (name.contains(QLatin1Char('=')))
        throw ParamNameError((name + QStringLiteral(" 中包含了 = 号")).toStdString());
    const int i = IndexOfName(name);
    // An empty value deletes the entry instead of storing "name=".
    if (value.isEmpty()) {
        if (i >= 0)
            Items.removeAt(i);
    } else if (i < 0) {
        Items << name + QLatin1Char('=') + value;
    } else {
        // The entry keeps its place but takes the letter case of the name passed in.
        Items[i] = name + QLatin1Char('=') + value;
    }
}

void TKoParamStringList::SetDateTime(const QString &name, const QDateTime &value)
{
    // An invalid time formats as empty text, so setting one removes the entry.
    SetValue(name, value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss:zzz")));
}

void TKoParamStringList::SetInt(const QString &name, int32_t value)
{
    SetValue(name, QString::number(value));
}

void TKoParamStringList::SetFloat(const QString &name, double value)
{
    SetValue(name, FloatToStr(value));
}

void TKoParamStringList::SetBool(const QString &name, bool value)
{
    SetValue(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TKoParamStringList::HasName(const QString &name) const
{
    return IndexOfName(name) >= 0;
}

void TKoParamStringList::DeleteName(const QString &name)
{
    // Removes the first match only; a later duplicate is then the one found.
    const int i = IndexOfName(name);
    if (i >= 0)
        Items.removeAt(i);
}

void TKoParamStringList::RemoveEmpty()
{
    Items.removeAll(QString());
}

void TKoParamStringList::Clear()
{
    Items.clear();
}
