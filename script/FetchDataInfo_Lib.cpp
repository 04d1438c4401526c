/*
 * Builds a fetch request with default periods and moves it to and from one parameter text. The two
 * list members and the request's own fields share that text: saving starts from the lists' text
 * and adds the other keys, and loading hands the whole text to both lists before reading its own
 * keys. Loading ends by dropping blank unit codes, so codes and names must both be read by then.
 */
#include "FetchDataInfo_Lib.h"

#include "KoClasses.h"
#include "PublicVar_Lib.h"
#include "veStringVar.h"

TFetchDataInfo::TFetchDataInfo()
{
    const QDate today = QDate::currentDate();
    const TLoginGlobals &globals = LoginGlobals();
    // An invalid report date falls back to the monthly defaults, where both ends of the report
    // period are the first of the current month.
    if (globals.IsMonthType || !globals.ReportDate.isValid()) {
        StartDate = today.addYears(-1);
        EndDate = today;
        DataStartDate = DataEndDate = QDate(today.year(), today.month(), 1);
    } else {
        DataStartDate = DataEndDate = globals.ReportDate;
        StartDate = QDate(globals.ReportDate.year(), 1, 1);
        EndDate = QDate(globals.ReportDate.year(), 12, 31);
    }
}

QString TFetchDataInfo::GetPClassIDsSQL() const
{
    if (PClassDB.IDs.isEmpty())
        return QStringLiteral("''");
    QStringList quoted;
    // id is a copy because replace changes it in place; doubling inner quotes keeps a quote in an
    // id from ending the literal.
    for (QString id : PClassDB.IDs)
        quoted << u'\'' + id.replace(u'\'', QStringLiteral("''")) + u'\'';
    return quoted.join(u',');
}

QString TFetchDataInfo::SaveToParams() const
{
    TveStringVar values(ZBs.GetText() + PClassDB.GetText());
    values.SetBool(QStringLiteral("IncludeCondition"), IncludeCondition);
    values.SetDate(QStringLiteral("StartDate"), StartDate);
    values.SetDate(QStringLiteral("EndDate"), EndDate);
    values.SetValue(QStringLiteral("DWIDs"), DelimitedText(DWIDs));
    values.SetValue(QStringLiteral("DWNames"), DelimitedText(DWNames));
    values.SetBool(QStringLiteral("IsIncChild"), IsIncChild);
    values.SetBool(QStringLiteral("IsHighMode"), IsHighMode);
    values.SetBool(QStringLiteral("IsSumMode"), IsSumMode);
    values.SetValue(QStringLiteral("SumNameStr"), SumNameStr);
    values.SetDate(QStringLiteral("DataStartDate"), DataStartDate);
    values.SetDate(QStringLiteral("DataEndDate"), DataEndDate);
    return values.Text;
}

void TFetchDataInfo::LoadFromParams(const QString &params)
{
    const TveStringVar values(params);
    ZBs.SetText(params);
    PClassDB.SetText(params);
    const QDate today = QDate::currentDate();
    IncludeCondition = values.GetBool(QStringLiteral("IncludeCondition"), false);
    StartDate = values.GetDate(QStringLiteral("StartDate"), today);
    EndDate = values.GetDate(QStringLiteral("EndDate"), today);
    DWIDs = SplitDelimitedText(values.GetValue(QStringLiteral("DWIDs"), QString()));
    DWNames = SplitDelimitedText(values.GetValue(QStringLiteral("DWNames"), QString()));
    IsIncChild = values.GetBool(QStringLiteral("IsIncChild"), true);
    IsHighMode = values.GetBool(QStringLiteral("IsHighMode"), false);
    IsSumMode = values.GetBool(QStringLiteral("IsSumMode"), false);
    SumNameStr = values.GetValue(QStringLiteral("SumNameStr"), QString());
    DataStartDate = values.GetDate(QStringLiteral("DataStartDate"), DataStartDate);
    DataEndDate = values.GetDate(QStringLiteral("DataEndDate"), DataEndDate);
    // A unit's name stays beside its code.
    for (qsizetype i = DWIDs.size() - 1; i >= 0; --i)
        if (DWIDs[i].isEmpty() || DWIDs[i] == QLatin1String(",")) {
            // Walking from the end keeps the lower indexes valid after a removal: codes A, empty,
            // B with names a, x, b become A, B with a, b. The names may be fewer than the codes,
            // hence the check.
            DWIDs.removeAt(i);
            if (i < DWNames.size())
                DWNames.removeAt(i);
        }
}
