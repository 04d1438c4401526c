/*
 * Holds a wizard's choices and moves them between the login globals, the settings file and the
 * periods of a run. The constructor takes system, table set and dates from LoginGlobals().
 * ApplyCaller then sets the data kind, which LoadSettings needs to look up the units. BuildPeriods
 * derives Periods from the dates and has to be called again after they change. Dates are held as
 * first days: of a month in monthly mode, of a year in yearly mode.
 */
#include "RpWizardInfo.h"

#include "DMConnUnt.h"
#include "IniFile.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "RpUserRights.h"

#include <QDebug>

namespace {

// The ids of a saved list that are still among the entries, in saved order.
TRpCheckItems KeptItems(const QString &savedIds, const QList<TRpCatalogEntry> &entries)
{
    TRpCheckItems items;
    // Names come from the entries, so an item renamed since the save shows its present name. With
    // "7,3,9" saved and only 3 and 7 among the entries, the result is 7, 3; text that is no
    // integer is skipped.
    for (const QString &text : SplitAssistList(savedIds)) {
        bool ok = false;
        const int32_t id = text.toInt(&ok);
        for (const TRpCatalogEntry &entry : entries)
            if (ok && entry.ID == id)
                items.push_back({id, entry.Name});
    }
    return items;
}

QString IdsText(const TRpCheckItems &items)
{
    QStringList ids;
    for (const TRpCheckItem &item : items)
        ids << QString::number(item.ID);
    return ids.join(QLatin1Char(','));
}

QString MonthText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM"));
}

} // namespace

TRpWizardInfo::TRpWizardInfo()
{
    const TLoginGlobals &globals = LoginGlobals();
    Monthly = globals.IsMonthType;
    ClsID = globals.CurClassID;
    TBID = globals.CurTBID;
    // Without a valid report date the yearly mode uses the current year.
    StartDate = EndDate = Monthly
        ? GetMonthFirstDay(QDate::currentDate())
        : GetYearFirstDay(globals.ReportDate.isValid() ? globals.ReportDate : QDate::currentDate());
}

void TRpWizardInfo::ApplyCaller(int32_t dataKind, const QDate &startDate, const QDate &endDate)
{
    Flag = dataKind;
    if (!Monthly) {
        StartDate = startDate;
        EndDate = endDate;
    }
}

void TRpWizardInfo::ReadNames(TDMConn &conn)
{
    QSqlQuery query =
        conn.OpenQuery(QStringLiteral("Select sTBName, sClassName from View_Rp_TB where ") + GetTBWhere(ClsID, TBID));
    // When no row matches, both names are cleared, so names from an earlier call cannot keep
    // HasTB() true.
    const bool found = query.next();
    TBName = found ? query.value(0).toString() : QString();
    ClsName = found ? query.value(1).toString() : QString();
}

void TRpWizardInfo::BuildPeriods()
{
    // Cleared first, so that building twice does not double the periods.
    Periods.clear();
    // In the month loop a month counts when its first day is not after EndDate: 2004-01-15 to
    // 2004-03-01 gives January, February and March. A start month later than EndDate gives no
    // period.
    if (!Monthly)
        Periods.push_back({GetYearFirstDay(StartDate), GetYearFirstDay(EndDate)});
    else if (IsOneDate)
        Periods.push_back({GetMonthFirstDay(StartDate), GetMonthFirstDay(EndDate)});
    else
        for (QDate month = GetMonthFirstDay(StartDate); month <= EndDate; month = month.addMonths(1))
            Periods.push_back({month, month});
}

QString TRpWizardInfo::PeriodText() const
{
    // Tested before IsOneDate, since a single month would otherwise read "2004-01 <==> 2004-01".
    if (StartDate == EndDate)
        return MonthText(StartDate);
    if (IsOneDate)
        return MonthText(StartDate) + QStringLiteral(" <==> ") + MonthText(EndDate);
    return GetMonthRangeText(200, StartDate, EndDate);
}

bool TRpWizardInfo::LoadSettings(TDMConn &conn, const QString &section)
{
    const IniFile ini(TvePublicVar::GetConfigFile());
    // Checked before any field is assigned, so a false result leaves the object as it was.
    if (ini.ReadInteger(section, QStringLiteral("ClsID"), -1) != ClsID
        || ini.ReadInteger(section, QStringLiteral("TBID"), -1) != TBID)
        return false;
    const QString &user = LoginGlobals().CurrentUser;
    ZBs = KeptItems(ini.ReadString(section, QStringLiteral("ZBID"), QString()),
                    ReadGrantedRpZBs(conn, user, ClsID, TBID));
    // The granted units depend on Flag, unlike the sub-tables, so Flag must be set before this
    // call.
    DWs = KeptItems(ini.ReadString(section, QStringLiteral("DWID"), QString()),
                    ReadGrantedRpDWs(conn, user, ClsID, TBID, Flag));
    // Saved dates are used in monthly mode only; the yearly period follows the report date.
    if (Monthly) {
        StartDate = GetMonthFirstDay(ini.ReadDate(section, QStringLiteral("StartDate"), QDate::currentDate()));
        EndDate = GetMonthFirstDay(ini.ReadDate(section, QStringLiteral("EndDate"), QDate::currentDate()));
    } else {
        StartDate = EndDate =
            GetYearFirstDay(LoginGlobals().ReportDate.isValid() ? LoginGlobals().ReportDate : QDate::currentDate());
    }
    // A reversed range shrinks to its start: 2004-05 to 2004-03 becomes May alone.
    if (StartDate > EndDate)
        EndDate = StartDate;
    IsOneDate = ini.ReadBool(section, QStringLiteral("IsOneDate"), false);
    return true;
}

void TRpWizardInfo::SaveSettings(const QString &section) const
{
    // A failed write ends in a warning in the log, so the wizard's own work goes on.
    try {
        IniFile ini(TvePublicVar::GetConfigFile());
        ini.WriteInteger(section, QStringLiteral("ClsID"), ClsID);
        ini.WriteInteger(section, QStringLiteral("TBID"), TBID);
        ini.WriteString(section, QStringLiteral("ZBID"), IdsText(ZBs));
        ini.WriteString(section, QStringLiteral("DWID"), IdsText(DWs));
        ini.WriteDate(section, QStringLiteral("StartDate"), StartDate);
        ini.WriteDate(section, QStringLiteral("EndDate"), EndDate);
        ini.WriteBool(section, QStringLiteral("IsOneDate"), IsOneDate);
    } catch (const std::exception &error) {
        qWarning().noquote() << "wizard settings not saved:" << error.what();
    }
}
