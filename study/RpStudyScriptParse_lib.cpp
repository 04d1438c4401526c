/*
 * Turns condition texts into typed values and back, resolves counted-back dates against a given
 * month, and splits and joins quoted lists. A list of date bodies is taken apart by ReadList, each
 * body is parsed, resolved to a period and written as text, and WriteList joins the results. The
 * parsers check field counts and ranges and throw through Refuse on a mismatch, so a caller does
 * not receive a half-filled value. Reading a list is lenient by contrast and refuses no text.
 */
#include "RpStudyScriptParse_lib.h"

#include "DMRpUnt.h"

#include <QRegularExpression>

namespace {

constexpr int MaxYearsBack = 100;
// MonthsBack borrows one year at most, so the count has to stay small: 13 back from January would
// end at month 0.
constexpr int MaxMonthsBack = 11;

[[noreturn]] void Refuse(const QString &what, const QString &text)
{
    // Both values go into one arg call, so a "%1" inside the refused text is not expanded.
    throw EStudyConditionError(QStringLiteral("%1不正确：%2").arg(what, text).toStdString());
}

// A decimal number of digits alone (no sign, blank or prefix) within [low, high].
bool ReadNumber(const QString &text, int64_t low, int64_t high, int64_t &value)
{
    // Ten digits are enough for INT32_MAX, and any ten-digit number fits int64_t, so the loop
    // below cannot overflow before the range is checked.
    if (text.isEmpty() || text.size() > 10)
        return false;
    int64_t number = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        number = number * 10 + (c.unicode() - '0');
    }
    // On failure the caller's value is left untouched.
    if (number < low || number > high)
        return false;
    value = number;
    return true;
}

int32_t ReadId(const QString &text, const QString &what, const QString &body)
{
    int64_t value = 0;
    if (!ReadNumber(text, 0, INT32_MAX, value))
        Refuse(what, body);
    // The upper bound passed to ReadNumber keeps this cast from losing digits.
    return int32_t(value);
}

// The Boolean texts of the standard flag: "-1", "1", "True" and "0", "False".
bool ReadFlag(const QString &text, const QString &body)
{
    if (text == QLatin1String("-1") || text == QLatin1String("1")
        || text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text == QLatin1String("0") || text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    Refuse(QStringLiteral("指标的标准表标记"), body);
}

// "Y0"/"Y1" (or "M0"/"M1"): whether the next field is absolute.
bool ReadKindFlag(const QString &field, QChar letter, const QString &body)
{
    if (field.size() != 2 || field[0] != letter || (field[1] != QLatin1Char('0') && field[1] != QLatin1Char('1')))
        Refuse(QStringLiteral("日期条件"), body);
    return field[1] == QLatin1Char('1');
}

// Reads four fields starting at first; the caller must have checked that they exist.
TStudyDateGroup ReadDateGroup(const QStringList &fields, int first, const QString &body)
{
    TStudyDateGroup group;
    int64_t value = 0;
    group.AbsoluteYear = ReadKindFlag(fields[first], QLatin1Char('Y'), body);
    // The flag just read decides the range: after "Y1" the year 2004 passes and 5 is refused,
    // after "Y0" 5 means five years back and 2004 is refused.
    if (!ReadNumber(fields[first + 1], group.AbsoluteYear ? 1000 : 0, group.AbsoluteYear ? 9999 : MaxYearsBack, value))
        Refuse(QStringLiteral("日期条件的年份"), body);
    group.Year = int(value);
    group.AbsoluteMonth = ReadKindFlag(fields[first + 2], QLatin1Char('M'), body);
    if (!ReadNumber(fields[first + 3], group.AbsoluteMonth ? 1 : 0, group.AbsoluteMonth ? 12 : MaxMonthsBack, value))
        Refuse(QStringLiteral("日期条件的月份"), body);
    group.Month = int(value);
    return group;
}

// An absolute 2004 with a month counted three back gives "Y1,2004,M0,3".
QString GroupText(const TStudyDateGroup &group)
{
    return QStringLiteral("Y%1,%2,M%3,%4")
        .arg(int(group.AbsoluteYear))
        .arg(group.Year)
        .arg(int(group.AbsoluteMonth))
        .arg(group.Month);
}

QString MonthText(const QDate &date)
{
    // The day is written as 01 whatever the date holds: 15 September 2004 gives "2004-9-01".
    return QStringLiteral("%1-%2-01").arg(date.year()).arg(date.month());
}

bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= ' ';
}

} // namespace

QString TStudyDateBody::Text() const
{
    return GroupText(Start) + QLatin1Char(',') + GroupText(End);
}

QString TStudyPeriod::Text() const
{
    return MonthText(Start) + QLatin1Char(',') + MonthText(End);
}

QString TStudyIndicatorBody::Text() const
{
    QString text = QStringLiteral("%1,%2,%3,%4").arg(IsStandardTable ? -1 : 0).arg(ZBID).arg(Row).arg(Col);
    if (HasIds)
        text = QStringLiteral("%1,%2,").arg(ClassID).arg(TBID) + text;
    return text;
}

QString TStudyIndicatorBody::DataTable(int32_t classId, int32_t tbId) const
{
    if (!IsStandardTable)
        return QStringLiteral("Rp_SJ_DataSpecial");
    return HasIds ? GetZBDataTableName(ClassID, TBID, ZBID) : GetZBDataTableName(classId, tbId, ZBID);
}

TStudyDateBody ParseDateBody(const QString &body)
{
    const QStringList fields = body.split(QLatin1Char(','));
    // This check guards the fixed indexes used by ReadDateGroup. The split keeps empty parts, so a
    // trailing comma makes nine fields and the body is refused.
    if (fields.size() != 8)
        Refuse(QStringLiteral("日期条件"), body);
    return {ReadDateGroup(fields, 0, body), ReadDateGroup(fields, 4, body)};
}

int32_t ParseUnitBody(const QString &body)
{
    return ReadId(body, QStringLiteral("单位条件"), body);
}

TStudyIndicatorBody ParseIndicatorBody(const QString &body)
{
    const QStringList fields = body.split(QLatin1Char(','));
    if (fields.size() != 4 && fields.size() != 6)
        Refuse(QStringLiteral("指标条件"), body);
    TStudyIndicatorBody indicator;
    int first = 0;
    const QString what = QStringLiteral("指标条件");
    if (fields.size() == 6) {
        indicator.HasIds = true;
        indicator.ClassID = ReadId(fields[0], what, body);
        indicator.TBID = ReadId(fields[1], what, body);
        // The four common fields move behind the two identifiers: in "3,7,-1,5,2,3" the flag is at
        // index 2.
        first = 2;
    }
    indicator.IsStandardTable = ReadFlag(fields[first], body);
    indicator.ZBID = ReadId(fields[first + 1], what, body);
    indicator.Row = ReadId(fields[first + 2], what, body);
    indicator.Col = ReadId(fields[first + 3], what, body);
    // ReadId lets 0 through, but rows and columns count from 1.
    if (indicator.Row < 1 || indicator.Col < 1)
        Refuse(what, body);
    return indicator;
}

QDate ParseStudyDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = form.match(text);
    const QDate date = match.hasMatch()
        ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt())
        : QDate();
    // The pattern alone would accept "2005-2-30" or month 13; QDate finds them invalid.
    if (!date.isValid())
        Refuse(QStringLiteral("日期"), text);
    return date;
}

TStudyPeriod ParseStudyPeriod(const QString &text)
{
    const QStringList dates = text.split(QLatin1Char(','));
    if (dates.size() != 2)
        Refuse(QStringLiteral("时间范围"), text);
    return {ParseStudyDate(dates[0]), ParseStudyDate(dates[1])};
}

QDate DateGroupMonth(const TStudyDateGroup &group, int curYear, int curMonth)
{
    int year = group.AbsoluteYear ? group.Year : curYear - group.Year;
    int month = group.Month;
    if (!group.AbsoluteMonth) {
        month = curMonth;
        // MonthsBack changes month in place and returns the year's correction. Two months back
        // from January 2005 gives month 11 and year 2004; an absolute year is lowered by the
        // borrow as well.
        year += TItemParase::MonthsBack(month, group.Month);
    }
    return QDate(year, month, 1);
}

TStudyPeriod DateBodyPeriod(const TStudyDateBody &body, int curYear, int curMonth)
{
    return {DateGroupMonth(body.Start, curYear, curMonth), DateGroupMonth(body.End, curYear, curMonth)};
}

bool TScriptParse::SplitHead(const QString &text, QString &head, QString &rest, int count)
{
    const QStringList items = TScriptParses::ReadList(text);
    // A text of exactly count items is not split, since nothing would remain for rest.
    if (items.size() <= count)
        return false;
    head = TScriptParses::WriteList(items.mid(0, count));
    // The length comes from the rewritten head, so the text must be in the form WriteList
    // produces. "1,2,3" with a count of 2 gives "1,2" and, past the comma, "3".
    rest = text.mid(head.size() + 1);
    return true;
}

QString TScriptParses::WriteList(const QStringList &items)
{
    // Joined plainly, one empty item would become an empty text, which ReadList reads as no items
    // at all.
    if (items.size() == 1 && items[0].isEmpty())
        return QStringLiteral("\"\"");
    QStringList written;
    written.reserve(items.size());
    for (const QString &item : items) {
        // An item a"b is written as "a""b", which ReadList turns back into a"b.
        const bool quoted = std::any_of(item.cbegin(), item.cend(), [](QChar c) {
            return c == QLatin1Char(',') || c == QLatin1Char('"') || IsBlankOrControl(c);
        });
        written << (quoted ? QLatin1Char('"') + QString(item).replace(QLatin1String("\""), QLatin1String("\"\""))
                            + QLatin1Char('"')
                           : item);
    }
    return written.join(QLatin1Char(','));
}

QStringList TScriptParses::ReadList(const QString &text)
{
    QStringList items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < n && IsBlankOrControl(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one quote in the item, a single one closes it. If
                    // the closing quote is absent, the item runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            // When the scan starts on a comma the item is empty; the comma is consumed further
            // down, which keeps the outer loop moving.
            while (i < n && !IsBlankOrControl(text[i]) && text[i] != QLatin1Char(','))
                ++i;
            item = text.mid(start, i - start);
        }
        items << item;
        skipBlanks();
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            // Tested before blanks are skipped: "a," gives two items, but "a, " gives one.
            if (i == n)
                items << QString();
            skipBlanks();
        }
    }
    return items;
}

// Calling an empty std::function throws, so the system date stands in when no clock is given.
TItemParase::TItemParase(TStudyClock clock) : FClock(clock ? std::move(clock) : [] { return QDate::currentDate(); })
{}

QString TItemParase::GetDateRanges(const QString &bodies) const
{
    // The clock is read once, so the whole list is resolved against the same month even if the
    // date changes meanwhile.
    const QDate today = FClock();
    return GetDateRanges(bodies, today.year(), today.month());
}

QString TItemParase::GetDateRanges(const QString &bodies, int curYear, int curMonth)
{
    QStringList ranges;
    // One refused body throws out of the loop, and no partial list is returned. Each period text
    // holds a comma, so WriteList puts it in quotes.
    for (const QString &body : TScriptParses::ReadList(bodies))
        ranges << DateBodyPeriod(ParseDateBody(body), curYear, curMonth).Text();
    return TScriptParses::WriteList(ranges);
}

int32_t TItemParase::GetCellRowCol(const QString &body, bool isRow)
{
    const TStudyIndicatorBody indicator = ParseIndicatorBody(body);
    return isRow ? indicator.Row : indicator.Col;
}

int32_t TItemParase::GetZBID(const QString &body)
{
    return ParseIndicatorBody(body).ZBID;
}

QString TItemParase::GetDataTableIds(const QString &body, int32_t &classId, int32_t &tbId)
{
    // Parsing comes first, so a refused body leaves classId and tbId unchanged.
    const TStudyIndicatorBody indicator = ParseIndicatorBody(body);
    if (indicator.HasIds) {
        classId = indicator.ClassID;
        tbId = indicator.TBID;
    }
    return indicator.DataTable(classId, tbId);
}

int TItemParase::MonthsBack(int &month, int count)
{
    month -= count;
    // Zero counts as a borrow too: 3 back from March gives 0, which becomes December of the year
    // before.
    if (month > 0)
        return 0;
    month += 12;
    return -1;
}
