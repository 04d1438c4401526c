/*
 * Builds the SQL conditions that pick rows by class, table, unit, cell, flag and period, and holds
 * the small lists and helpers that go with them. The condition functions return bare fragments
 * without the word where, and longer ones are made by appending to shorter ones, so a change to a
 * basic one reaches all those built on it. Ids go in as plain numbers and dates through
 * SqlDialect. Further down, TveZBs and TPClassDB turn themselves into named-value text and back,
 * and TRpTBFields reads its field descriptions from the database.
 */
#include "RpKey_Lib.h"

#include "DMConnUnt.h"
#include "IniFile.h"
#include "KoClasses.h"
#include "KoMessageBox.h"
#include "ProgramFolder.h"
#include "PublicVar_Lib.h"
#include "SqlDialect.h"
#include "veFunCalc.h"
#include "veStringVar.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>
#include <QUrl>
#include <QtDebug>

namespace {

// The result is just digits with perhaps a minus sign, whatever the locale, so it can stand in SQL
// without quotes.
QString Num(int32_t value)
{
    return QString::number(value);
}

bool IsIdentChar(QChar ch)
{
    // The limit to 128 matters because isLetterOrNumber also accepts Chinese characters; here they
    // count as a boundary, so a field name directly after one is still recognised.
    return ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == QLatin1Char('_'));
}

} // namespace

// The stored dates carry no time, so a text with a midnight time, or without
// leading zeros, names the same day; any other time names no stored day.
QDate PeriodDateFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    const int cut = trimmed.indexOf(QRegularExpression(QStringLiteral("[ T]")));
    // For "2024-1-31 00:00:00" the cut is at 9 and the rest reads as midnight, so the date is
    // kept. With "08:30:00", or nothing readable after the separator, the result is an invalid
    // date.
    if (cut >= 0 && QTime::fromString(trimmed.mid(cut + 1).trimmed(), Qt::ISODateWithMs) != QTime(0, 0))
        return QDate();
    return QDate::fromString(cut < 0 ? trimmed : trimmed.left(cut), QStringLiteral("yyyy-M-d"));
}

// Terms are joined by "and" alone, with no outer brackets or spaces, so the caller adds whatever
// comes between fragments.
QString GetRowColWhere(int32_t row, int32_t col)
{
    return QStringLiteral("sRow=") + Num(row) + QStringLiteral(" and sCol=") + Num(col);
}

QString GetClassWhere(int32_t classId)
{
    return QStringLiteral("sClassID=") + Num(classId);
}

QString GetTBWhere(int32_t classId, int32_t tbId)
{
    // Class 3 and table 12 give "sClassID=3 and sTBID=12".
    return GetClassWhere(classId) + QStringLiteral(" and sTBID=") + Num(tbId);
}

QString GetTBFlagWhere(int32_t classId, int32_t tbId, int32_t flag)
{
    return GetTBWhere(classId, tbId) + QStringLiteral(" and sFlag=") + Num(flag);
}

QString GetZBWhere(int32_t classId, int32_t tbId, int32_t zbId)
{
    return GetTBWhere(classId, tbId) + QStringLiteral(" and sZBID=") + Num(zbId);
}

// The condition of GetZBWhere with placeholders, so one prepared statement can serve many rows.
// Values have to be bound in the order class, table, sub-table id.
QString GetZBKeyWhere()
{
    return QStringLiteral("sClassID=? and sTBID=? and sZBID=?");
}

QString GetTBDWWhere(int32_t classId, int32_t tbId, int32_t dwId)
{
    return GetTBWhere(classId, tbId) + QStringLiteral(" and sDWID=") + Num(dwId);
}

QString GetTBDWFlagWhere(int32_t classId, int32_t tbId, int32_t dwId, int32_t flag)
{
    return GetTBDWWhere(classId, tbId, dwId) + QStringLiteral(" and sFlag=") + Num(flag);
}

QString GetDWFlagWhere(int32_t dwId, int32_t flag)
{
    return QStringLiteral("sDWID=") + Num(dwId) + QStringLiteral(" AND sFlag=") + Num(flag);
}

// Both dates must match exactly; this picks one stored period, not the rows lying between two
// days. Validity is not checked here, GetDateTextWhere does that for dates that arrive as text.
QString GetDateWhere(const QDate &startDate, const QDate &endDate)
{
    return QStringLiteral("sStartDate=") + SqlDialect::DateLiteral(startDate) + QStringLiteral(" and sEndDate=")
        + SqlDialect::DateLiteral(endDate);
}

QString GetDateTextWhere(const QString &startText, const QString &endText)
{
    const QDate start = PeriodDateFromText(startText);
    const QDate end = PeriodDateFromText(endText);
    if (!start.isValid() || !end.isValid()) {
        qWarning().noquote() << "not a period date, no row selected:" << startText << endText;
        // A condition that is true for no row: the statement stays well formed and touches
        // nothing, where an empty fragment would break it or drop the restriction.
        return QStringLiteral("1=0");
    }
    return GetDateWhere(start, end);
}

QString GetDWDateWhere(int32_t dwId, const QDate &startDate, const QDate &endDate)
{
    return QStringLiteral("sDWID=") + Num(dwId) + QStringLiteral(" and ") + GetDateWhere(startDate, endDate);
}

QString GetDWDateRowWhere(int32_t dwId, int32_t row, const QDate &startDate, const QDate &endDate)
{
    return GetDWDateWhere(dwId, startDate, endDate) + QStringLiteral(" and sRow=") + Num(row);
}

QString GetDWDateCellWhere(int32_t dwId, int32_t row, int32_t col, const QDate &startDate, const QDate &endDate)
{
    // Unit 7, row 2, column 5 gives "sDWID=7", the two dates, then "sRow=2 and sCol=5";
    // GetDWDateCellFlagWhere adds the flag at the end.
    return GetDWDateRowWhere(dwId, row, startDate, endDate) + QStringLiteral(" and sCol=") + Num(col);
}

QString GetDWDateCellFlagWhere(int32_t dwId, int32_t row, int32_t col, int32_t flag, const QDate &startDate,
                               const QDate &endDate)
{
    return GetDWDateCellWhere(dwId, row, col, startDate, endDate) + QStringLiteral(" and sFlag=") + Num(flag);
}

// Names no column, so it covers the flagged entries of the whole row.
QString GetDWDateRowFlagWhere(int32_t dwId, int32_t row, int32_t flag, const QDate &startDate, const QDate &endDate)
{
    return GetDWDateRowWhere(dwId, row, startDate, endDate) + QStringLiteral(" and sFlag=") + Num(flag);
}

QString GetDWDateFlagWhere(int32_t dwId, int32_t flag, const QDate &startDate, const QDate &endDate)
{
    return GetDWDateWhere(dwId, startDate, endDate) + QStringLiteral(" and sFlag=") + Num(flag);
}

QString GetZBDWDateWhere(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, const QDate &startDate,
                         const QDate &endDate)
{
    return GetZBWhere(classId, tbId, zbId) + QStringLiteral(" and sDWID=") + Num(dwId) + QStringLiteral(" and ")
        + GetDateWhere(startDate, endDate);
}

QString GetZBDWFlagDateWhere(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, int32_t flag,
                             const QDate &startDate, const QDate &endDate)
{
    return GetZBWhere(classId, tbId, zbId) + QStringLiteral(" and sDWID=") + Num(dwId) + QStringLiteral(" and sFlag=")
        + Num(flag) + QStringLiteral(" and ") + GetDateWhere(startDate, endDate);
}

QString GetZBDWFlagDateIndexWhere(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, int32_t flag,
                                  int32_t index, const QDate &startDate, const QDate &endDate)
{
    // The index narrows the rows of one flag further; without it GetZBDWFlagDateWhere matches all
    // of them.
    return GetZBDWFlagDateWhere(classId, tbId, zbId, dwId, flag, startDate, endDate) + QStringLiteral(" and sIndex=")
        + Num(index);
}

QString GetZBDWCellDateWhere(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, int32_t row, int32_t col,
                             const QDate &startDate, const QDate &endDate)
{
    return GetZBWhere(classId, tbId, zbId) + QStringLiteral(" and sDWID=") + Num(dwId) + QStringLiteral(" and ")
        + GetRowColWhere(row, col) + QStringLiteral(" and ") + GetDateWhere(startDate, endDate);
}

QString GetZBDWCellFlagDateWhere(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, int32_t row, int32_t col,
                                 int32_t flag, const QDate &startDate, const QDate &endDate)
{
    return GetZBDWCellDateWhere(classId, tbId, zbId, dwId, row, col, startDate, endDate) + QStringLiteral(" and sFlag=")
        + Num(flag);
}

// An invalid date has year and month 0, so the result is invalid as well.
QDate GetMonthFirstDay(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate GetYearFirstDay(const QDate &date)
{
    return QDate(date.year(), 1, 1);
}

QString GetYearMonthText(bool chinese, const QDate &date)
{
    if (chinese)
        return QStringLiteral("%1年%2月").arg(date.year()).arg(date.month());
    // The month has no leading zero: March 2024 becomes "2024-3", unlike the "2024-03" of
    // GetMonthRangeText.
    return QStringLiteral("%1-%2").arg(date.year()).arg(date.month());
}

namespace {

// The months from startDate while not after endDate. Each step is counted
// from the start date, so a start on the 31st stays on the 31st (or the
// month's last day) and does not drift to the 28th after February.
QList<QDate> MonthSteps(const QDate &startDate, const QDate &endDate)
{
    QList<QDate> months;
    // Needed for the loop to end: an invalid start sorts before every valid date, and addMonths
    // leaves it invalid.
    if (!startDate.isValid() || !endDate.isValid())
        return months;
    // The size already includes the date just added, so it is the number of months to the next
    // one. From 15 January to 14 March this gives 15 January and 15 February; 15 March is past the
    // end. A start after the end gives an empty list.
    for (QDate date = startDate; date <= endDate; date = startDate.addMonths(months.size()))
        months << date;
    return months;
}

} // namespace

void GetMonthDateLists(QStringList &startList, QStringList &endList, const QDate &startDate, const QDate &endDate)
{
    // Cleared even when the dates yield no month, so no entries of an earlier call remain.
    startList.clear();
    endList.clear();
    for (const QDate &month : MonthSteps(startDate, endDate)) {
        const QString text = SqlDialect::DateText(GetMonthFirstDay(month));
        startList << text;
        endList << text;
    }
}

QString GetMonthRangeText(int maxLength, const QDate &startDate, const QDate &endDate)
{
    QString text;
    for (const QDate &month : MonthSteps(startDate, endDate))
        text += month.toString(QStringLiteral("yyyy-MM")) + QLatin1Char(' ');
    // Each month takes 8 characters with its space, and the cut may fall inside one: a limit of 20
    // leaves "2024-01 2024-02 2024". A negative limit gives an empty text.
    if (text.size() > maxLength)
        text.truncate(qMax(0, maxLength));
    return text;
}

void AddCaptionMacros(QStringList &strings)
{
    static const char *const macros[] = {
        "-",
        "[起始日期]",
        "[截止日期]",
        "-",
        "[系统编号]",
        "[套表编号]",
        "[子表编号,汉字]",
        "[子表编号,数字]",
        "[单位编号]",
        "-",
        "[系统名称]",
        "[套表名称]",
        "[子表名称]",
        "[单位名称]",
        "-",
        "[子表页号,汉字]",
        "[子表页号,数字]",
    };
    // Appends to what the list already holds. Every entry gets an equals sign, the dashes too,
    // which become "-=". The names are read as UTF-8, so this source has to be saved in that
    // encoding.
    for (const char *macro : macros)
        strings << QString::fromUtf8(macro) + QLatin1Char('=');
}

void ShowRpHelp()
{
    // fromLocalFile is needed because a plain Windows path would have its drive letter taken for a
    // URL scheme.
    QDesktopServices::openUrl(QUrl::fromLocalFile(ProgramPath(QStringLiteral("RpHelp.chm"))));
}

void OpenRpHelpDocument(QWidget *owner, const QString &name)
{
    // The order is the preference: the first existing file is opened and the rest are ignored. The
    // name has to come without its extension.
    for (const char *suffix : {".chm", ".doc", ".htm", ".html"}) {
        const QString document = ProgramPath(name + QLatin1String(suffix));
        if (QFileInfo::exists(document)) {
            TveFunctionCalc::ShellOpen(owner, document, QString());
            return;
        }
    }
    ShowMessageBox(owner, QStringLiteral("未找到") + name, QApplication::applicationDisplayName(), MB_OK);
}

bool IsPmDMode()
{
    // The setting is read from the file on each call, so an edit takes effect without a restart; a
    // missing entry counts as false.
    return IniFile(TvePublicVar::GetConfigFile()).ReadBool(QStringLiteral("KoRp"), QStringLiteral("IsPmDMode"), false);
}

// Walks the text once, copying quoted strings unchanged and replacing the field names B0001 and
// B0002, in either case, by UnitID where they stand as whole words. "b0001=5" becomes "UnitID=5",
// while "B00012" and "XB0001" stay as they are.
QString ConvertUnitFieldsToUnitID(const QString &expr)
{
    QString result;
    const int n = expr.size();
    int i = 0;
    while (i < n) {
        const QChar ch = expr.at(i);
        if (ch == QLatin1Char('\'')) {
            // Quoted text is copied as it stands, up to its closing quote.
            result += ch;
            ++i;
            if (i < n && expr.at(i) == QLatin1Char('\'')) {
                result += expr.at(i++);
                continue;
            }
            // A doubled quote inside a string ends this run and at once starts another, so
            // 'a''B0001' is still copied untouched. If the closing quote is absent, the rest of
            // the text counts as quoted.
            while (i < n) {
                const QChar quoted = expr.at(i++);
                result += quoted;
                if (quoted == QLatin1Char('\''))
                    break;
            }
            continue;
        }
        // The neighbour is taken from the source text, not from the result, so an earlier
        // replacement cannot affect the test. The 5 here and below is the length of both field
        // names.
        const bool boundaryBefore = i == 0 || !IsIdentChar(expr.at(i - 1));
        const bool boundaryAfter = i + 5 >= n || !IsIdentChar(expr.at(i + 5));
        const QString word = expr.mid(i, 5);
        if (boundaryBefore && boundaryAfter
            && (word.compare(QLatin1String("B0001"), Qt::CaseInsensitive) == 0
                || word.compare(QLatin1String("B0002"), Qt::CaseInsensitive) == 0)) {
            result += QLatin1String("UnitID");
            i += 5;
            continue;
        }
        result += ch;
        ++i;
    }
    return result;
}

TveZB *TveZBs::Add()
{
    // The list owns the new item; the pointer returned is for filling it in and must not be
    // deleted.
    return Append(std::make_unique<TveZB>());
}

TveZB *TveZBs::Find(int32_t classId, int32_t tbId, int32_t zbId) const
{
    for (int i = 0; i < Count(); ++i) {
        TveZB *zb = GetItem(i);
        if (zb->ClsID == classId && zb->TBID == tbId && zb->ZBID == zbId)
            return zb;
    }
    return nullptr;
}

// Adding the same three ids twice returns the existing item with its name unchanged. A new item
// starts with an empty name, which the caller sets.
TveZB *TveZBs::AddZB(int32_t classId, int32_t tbId, int32_t zbId)
{
    if (TveZB *found = Find(classId, tbId, zbId))
        return found;
    return Append(std::make_unique<TveZB>(TveZB{classId, tbId, zbId, QString()}));
}

void TveZBs::Assign(const TveZBs &source)
{
    // The items are copied one by one, so later changes in one list do not show in the other. The
    // source must be a different list, because this one is emptied first.
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        Append(std::make_unique<TveZB>(*source.GetItem(i)));
}

void TveZBs::SetText(const QString &text)
{
    Clear();
    const TveStringVar values(text);
    const int64_t count = values.GetCount(QStringLiteral("ZBCount"));
    // Item 0 is read from ZBClsID0, ZBTBID0, ZBZBID0 and ZBName0, and an absent id becomes -1.
    // Items go in through Add, not AddZB, so the order and any repeated ids of the text are kept.
    for (int64_t n = 0; n < count; ++n) {
        const QString index = QString::number(n);
        TveZB *zb = Add();
        zb->ClsID = int32_t(values.GetInt64(QStringLiteral("ZBClsID") + index, -1));
        zb->TBID = int32_t(values.GetInt64(QStringLiteral("ZBTBID") + index, -1));
        zb->ZBID = int32_t(values.GetInt64(QStringLiteral("ZBZBID") + index, -1));
        zb->ZBName = values.GetValue(QStringLiteral("ZBName") + index, QString());
    }
}

QString TveZBs::GetText() const
{
    TveStringVar values;
    // The key names and the numbering from 0 have to match those SetText reads, or stored texts no
    // longer load.
    values.SetInt64(QStringLiteral("ZBCount"), Count());
    for (int n = 0; n < Count(); ++n) {
        const QString index = QString::number(n);
        const TveZB *zb = GetItem(n);
        values.SetInt64(QStringLiteral("ZBClsID") + index, zb->ClsID);
        values.SetInt64(QStringLiteral("ZBTBID") + index, zb->TBID);
        values.SetInt64(QStringLiteral("ZBZBID") + index, zb->ZBID);
        values.SetValue(QStringLiteral("ZBName") + index, zb->ZBName);
    }
    return values.Text;
}

void TPClassDB::SetText(const QString &text)
{
    const TveStringVar values(text);
    IDs = SplitDelimitedText(values.GetValue(QStringLiteral("PClassDBID"), QString()));
    Names = SplitDelimitedText(values.GetValue(QStringLiteral("PClassDBName"), QString()));
}

QString TPClassDB::GetText() const
{
    // Without ids the text is empty, even if names are present, instead of two keys with nothing
    // in them.
    if (IDs.isEmpty())
        return QString();
    TveStringVar values;
    values.SetValue(QStringLiteral("PClassDBID"), DelimitedText(IDs));
    values.SetValue(QStringLiteral("PClassDBName"), DelimitedText(Names));
    return values.Text;
}

void TRpTBFields::LoadFromDB(int32_t classId, int32_t tbId, TDMConn &conn)
{
    FClassID = classId;
    FTBID = tbId;
    // Emptied before the query, so a reload replaces the old fields and a table without rows ends
    // with none.
    FItems.clear();
    QSqlQuery query = conn.OpenQuery(
        QStringLiteral("SELECT ItemID,ItemName,ItemType,ItemLen,ItemInputMask,ItemInputLen,CodeID,ItemAllowEmpty "
                       "FROM Rp_TBItems WHERE sClassID=%1 AND sTBID=%2 ORDER BY ItemOrder")
            .arg(classId)
            .arg(tbId));
    // Values are fetched by position, so the numbers must follow the column order of the SELECT. A
    // NULL number reads as 0, hence a NULL ItemAllowEmpty means that empty is not allowed.
    while (query.next()) {
        TRpTBField field;
        field.ItemID = query.value(0).toString();
        field.ItemName = query.value(1).toString();
        field.ItemType = query.value(2).toString().toUpper();
        field.ItemLen = query.value(3).toInt();
        field.ItemInputMask = query.value(4).toString();
        field.ItemInputLen = query.value(5).toInt();
        field.CodeID = query.value(6).toString();
        field.ItemAllowEmpty = query.value(7).toInt() != 0;
        FItems.append(field);
    }
}

// Ignores case and returns the first match, or null if there is none. The pointer leads into
// FItems, so it must not be kept across another LoadFromDB.
const TRpTBField *TRpTBFields::FindByID(const QString &itemId) const
{
    for (const TRpTBField &field : FItems) {
        if (field.ItemID.compare(itemId, Qt::CaseInsensitive) == 0)
            return &field;
    }
    return nullptr;
}
