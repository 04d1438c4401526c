/*
 * Turns the choices of a total into one key and value text and back, and stores that text through
 * TRpSchemeStore for the user in LoginGlobals(). GetText writes each list as parallel texts, names
 * beside ids and start dates beside end dates. SetText parses those lists into locals first and
 * assigns fields only when all of them read. Neither GetText nor SaveScheme calls
 * NameBreakingText, so the caller has to ask it before saving.
 */
#include "RpSumWizInfo.h"

#include "KoClasses.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "RpSchemeStore.h"
#include "TextConvert.h"
#include "veStringVar.h"

#include <algorithm>

namespace {

QString ItemNames(const TRpCheckItems &items)
{
    QStringList names;
    for (const TRpCheckItem &item : items)
        names << item.Name;
    return DelimitedText(names);
}

QString ItemIds(const TRpCheckItems &items)
{
    QStringList ids;
    for (const TRpCheckItem &item : items)
        ids << QString::number(item.ID);
    return DelimitedText(ids);
}

// Names and ids paired by position; none when an id is no integer or the
// counts differ.
std::optional<TRpCheckItems> PairedItems(const QString &names, const QString &ids)
{
    const QStringList nameList = SplitDelimitedText(names);
    // Ids are matched to names by position alone, so two names with the ids 3, 5 and 8 (2 against
    // 3) are refused rather than paired up to the shorter list.
    const auto numbers = AssistListIds(SplitDelimitedText(ids));
    if (!numbers || numbers->size() != static_cast<size_t>(nameList.size()))
        return std::nullopt;
    TRpCheckItems items;
    // One index serves both lists; the size check above is what keeps it inside numbers.
    for (int i = 0; i < nameList.size(); ++i)
        items.push_back({(*numbers)[i], nameList[i]});
    return items;
}

// GetText calls this twice over the same periods, so the nth start and the nth end belong
// together.
QString DatesText(const TRpCheckPeriods &periods, bool starts)
{
    QStringList dates;
    for (const TRpCheckPeriod &period : periods)
        dates << DateToStr(starts ? period.StartDate : period.EndDate);
    return DelimitedText(dates);
}

} // namespace

TRpSumWizInfo::TRpSumWizInfo()
{
    // The base has already set Flag to 1 and filled the dates from the login globals, so the kind
    // is replaced here and the target starts out equal to the source range.
    Flag = 2;
    TargeStartDate = StartDate;
    TargeEndDate = EndDate;
}

void TRpSumWizInfo::BuildPeriods()
{
    // The base call fills only Periods. For 2004-01-01 to 2004-03-01, monthly and not as one date,
    // it makes three source periods while the target stays one range over all three months. Target
    // dates read from a scheme are overwritten here.
    TRpWizardInfo::BuildPeriods();
    TargeStartDate = StartDate;
    TargeEndDate = EndDate;
}

bool TRpSumWizInfo::TargetAmongSources() const
{
    // Units are compared by id, not by name; with no units chosen the answer is false.
    return std::any_of(DWs.begin(), DWs.end(), [this](const TRpCheckItem &dw) { return dw.ID == TargeDWID; });
}

QString TRpSumWizInfo::GetText() const
{
    TveStringVar text;
    // These keys are the stored format. SetText looks up the same spellings, so a key changed on
    // one side only would make it fall back to its default.
    text.SetInt64(QStringLiteral("ClsID"), ClsID);
    text.SetInt64(QStringLiteral("TBID"), TBID);
    text.SetInt64(QStringLiteral("Flag"), Flag);
    text.SetValue(QStringLiteral("ClsName"), ClsName);
    text.SetValue(QStringLiteral("TBName"), TBName);
    text.SetValue(QStringLiteral("SelZBName"), ItemNames(ZBs));
    text.SetValue(QStringLiteral("SelZBID"), ItemIds(ZBs));
    text.SetValue(QStringLiteral("SelDWName"), ItemNames(DWs));
    text.SetValue(QStringLiteral("SelDWID"), ItemIds(DWs));
    text.SetValue(QStringLiteral("StartDates"), DatesText(Periods, true));
    text.SetValue(QStringLiteral("EndDates"), DatesText(Periods, false));
    text.SetDate(QStringLiteral("StartDate"), StartDate);
    text.SetDate(QStringLiteral("EndDate"), EndDate);
    text.SetBool(QStringLiteral("IsOneDate"), IsOneDate);
    text.SetDate(QStringLiteral("TargeStartDate"), TargeStartDate);
    text.SetDate(QStringLiteral("TargeEndDate"), TargeEndDate);
    text.SetInt64(QStringLiteral("TargeDWID"), TargeDWID);
    text.SetValue(QStringLiteral("TargeDWName"), TargeDWName);
    return text.Text;
}

QString TRpSumWizInfo::NameBreakingText() const
{
    // Only the names are checked, in the order system, table set, target unit, sub-tables, units;
    // that order decides which one is reported when several are bad.
    QStringList names{ClsName, TBName, TargeDWName};
    for (const TRpCheckItems *items : {&ZBs, &DWs})
        for (const TRpCheckItem &item : *items)
            names << item.Name;
    const auto found = std::find_if(names.begin(), names.end(), SchemeValueBreaksText);
    return found == names.end() ? QString() : *found;
}

bool TRpSumWizInfo::SetText(const QString &source)
{
    const TveStringVar text(source);
    const auto zbs = PairedItems(text.GetValue(QStringLiteral("SelZBName"), QString()),
                                 text.GetValue(QStringLiteral("SelZBID"), QString()));
    const auto dws = PairedItems(text.GetValue(QStringLiteral("SelDWName"), QString()),
                                 text.GetValue(QStringLiteral("SelDWID"), QString()));
    const QString starts = text.GetValue(QStringLiteral("StartDates"), QString());
    const QString ends = text.GetValue(QStringLiteral("EndDates"), QString());
    // Both texts empty means a scheme without periods, which is accepted. If only one is empty,
    // ReadCheckPeriods decides.
    const auto periods = starts.isEmpty() && ends.isEmpty() ? TRpCheckPeriods() : ReadCheckPeriods(starts, ends);
    if (!zbs || !dws || !periods)
        return false;
    // From here on nothing returns false. An absent id becomes -1, the value a new object has.
    ClsID = static_cast<int32_t>(text.GetInt64(QStringLiteral("ClsID"), -1));
    TBID = static_cast<int32_t>(text.GetInt64(QStringLiteral("TBID"), -1));
    Flag = static_cast<int32_t>(text.GetInt64(QStringLiteral("Flag"), 2));
    ClsName = text.GetValue(QStringLiteral("ClsName"), QString());
    TBName = text.GetValue(QStringLiteral("TBName"), QString());
    ZBs = *zbs;
    DWs = *dws;
    Periods = *periods;
    // Dates fall back to the ones already held, unlike the ids and names, which are reset when
    // their key is absent.
    StartDate = text.GetDate(QStringLiteral("StartDate"), StartDate);
    EndDate = text.GetDate(QStringLiteral("EndDate"), EndDate);
    IsOneDate = text.GetBool(QStringLiteral("IsOneDate"), false);
    TargeStartDate = text.GetDate(QStringLiteral("TargeStartDate"), TargeStartDate);
    TargeEndDate = text.GetDate(QStringLiteral("TargeEndDate"), TargeEndDate);
    TargeDWID = static_cast<int32_t>(text.GetInt64(QStringLiteral("TargeDWID"), -1));
    TargeDWName = text.GetValue(QStringLiteral("TargeDWName"), QString());
    // Monthly comes from the login and is not in the text, so a scheme saved in monthly mode can
    // be read in yearly mode. The dates just read are then replaced: a report date of 2004-05-20
    // makes all four 2004-01-01.
    if (!Monthly) {
        const QDate &report = LoginGlobals().ReportDate;
        StartDate = EndDate = TargeStartDate = TargeEndDate =
            GetYearFirstDay(report.isValid() ? report : QDate::currentDate());
    }
    return true;
}

bool TRpSumWizInfo::LoadScheme(TDMConn &conn, int32_t schemeId)
{
    const auto row = TRpSchemeStore(conn, TRpSchemeTable::Total, LoginGlobals().CurrentUser).Read(schemeId);
    if (!row || !SetText(row->Setup))
        return false;
    // SetText took Flag from the stored text; the total wizard works on kind 2 whatever was saved.
    Flag = 2;
    return true;
}

bool TRpSumWizInfo::SaveScheme(TDMConn &conn, const QString &name) const
{
    // Condition is left empty because Save does not write it for the total table.
    return TRpSchemeStore(conn, TRpSchemeTable::Total, LoginGlobals().CurrentUser).Save(name, {GetText(), {}});
}
