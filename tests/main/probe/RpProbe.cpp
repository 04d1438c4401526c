// A stand-in library for the launcher tests. Copied into a test program folder
// under the names of the real libraries, it runs its exports in the export
// frame and appends one JSON line per call to $KORP_PROBE_LOG: the export's
// name, the record it received, the selection pair it was given, what its
// login globals hold after the entry step and what it would hand on to a
// further library. $KORP_PROBE_PAIR ("class,tb") becomes its current
// selection; the export named by $KORP_PROBE_THROW raises.
#include "PublicVar_Lib.h"
#include "RpExportFrame.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>
#include <stdexcept>

namespace {

QJsonObject Describe(const TRpPublicParam &p)
{
    return {{"DataBase", p.DataBase},
            {"DBPassWord", p.DBPassWord},
            {"DBCatalog", p.DBCatalog},
            {"DBUser", p.DBUser},
            {"AppWindow", p.AppWindowHandle ? p.AppWindowHandle->objectName() : QStringLiteral("<none>")},
            {"CurrentUser", p.CurrentUser},
            {"IsYearType", p.IsYearType},
            {"CurClassID", p.CurClassID},
            {"CurTBID", p.CurTBID}};
}

QJsonObject Describe(const TRpDWMgrParam &p)
{
    // The cast selects the overload for the base record. Without it the call would pick this same
    // function and recurse without end.
    QJsonObject o = Describe(static_cast<const TRpPublicParam &>(p));
    o["DWFlag"] = p.DWFlag;
    return o;
}

// Shared step for records with a StartDate and an EndDate, written in ISO form such as 2009-01-07;
// an invalid date gives an empty string. It has a name of its own because a template called
// Describe would match derived records exactly and win over the conversion to the base record.
template <class Record>
QJsonObject DescribeDated(const Record &p)
{
    QJsonObject o = Describe(static_cast<const TRpPublicParam &>(p));
    o["StartDate"] = p.StartDate.toString(Qt::ISODate);
    o["EndDate"] = p.EndDate.toString(Qt::ISODate);
    return o;
}

QJsonObject Describe(const TRpPeriodParam &p)
{
    QJsonObject o = DescribeDated(p);
    o["DWFlag"] = p.DWFlag;
    return o;
}

QJsonObject Describe(const TRpSendDataParam &p)
{
    QJsonObject o = DescribeDated(p);
    o["DWFlag"] = p.DWFlag;
    return o;
}

QJsonObject Describe(const TRpReciveDataParam &p)
{
    QJsonObject o = DescribeDated(p);
    o["FileName"] = p.FileName;
    return o;
}

QJsonObject Describe(const TRpLookDiskParam &p)
{
    QJsonObject o = Describe(static_cast<const TRpPublicParam &>(p));
    o["FileName"] = p.FileName;
    return o;
}

// IsSend is logged beside the file name so that a test can tell the two directions of the one
// record type apart.
QJsonObject Describe(const TRpExchangeRangeParam &p)
{
    QJsonObject o = Describe(static_cast<const TRpPublicParam &>(p));
    o["FileName"] = p.FileName;
    o["IsSend"] = p.IsSend;
    return o;
}

// Reads the globals at the moment of the call. "next" is a fresh record filled by FillPublicParam,
// so it shows what a further library would be handed now, not what this one received.
QJsonObject DescribeSession()
{
    const TLoginGlobals &globals = LoginGlobals();
    TRpPublicParam next;
    FillPublicParam(next);
    return {{"user", globals.CurrentUser}, {"monthly", globals.IsMonthType}, {"next", Describe(next)}};
}

// Takes the object by value, so the two keys added here do not reach the caller's copy.
void Log(const char *exportName, QJsonObject call)
{
    call["export"] = QString::fromLatin1(exportName);
    call["applied"] = DescribeSession();
    // With KORP_PROBE_LOG unset the name is empty, open() fails and nothing is logged.
    QFile log(qEnvironmentVariable("KORP_PROBE_LOG"));
    // Append mode keeps the lines of earlier calls, and the compact form has no line breaks, so
    // one line stays one call.
    if (log.open(QIODevice::Append))
        log.write(QJsonDocument(call).toJson(QJsonDocument::Compact) + '\n');
    // Raised after the write, so even a failing export leaves its line; the file is closed as the
    // exception unwinds the stack.
    if (qEnvironmentVariable("KORP_PROBE_THROW") == QLatin1String(exportName))
        throw std::runtime_error("probe failure");
}

// The user's choice in the library's windows: a new current selection.
void ChangeSelection()
{
    // "3,7" sets CurClassID to 3 and CurTBID to 7. An unset variable splits into one empty part,
    // so the selection stays as it was. A part that is no number becomes 0.
    const QStringList ids = qEnvironmentVariable("KORP_PROBE_PAIR").split(QLatin1Char(','));
    if (ids.size() == 2) {
        LoginGlobals().CurClassID = ids[0].toInt();
        LoginGlobals().CurTBID = ids[1].toInt();
    }
}

// Runs an export that has no selection pair, hence the nullptr. The record logged is the copy the
// frame passes in, not the caller's own, and the access level is left for RunRpExport to judge.
template <class Record>
void Note(const char *exportName, const Record *param, TRpExportAccess access = TRpExportAccess::AnyUser)
{
    RunRpExport(exportName, param, nullptr, access,
                [&](const Record &copy, TRpExportModules &) { Log(exportName, Describe(copy)); });
}

template <class Record>
void RecordWithPair(const char *exportName, const Record *param, TRpSelectionPair *pair)
{
    // Taken before the frame runs, so the log shows the caller's values even if the pair is
    // written to later. The pair is dereferenced here and must not be null.
    const QString pairIn = QStringLiteral("%1,%2").arg(pair->ClassID).arg(pair->TBID);
    RunRpExport(exportName, param, pair, TRpExportAccess::AnyUser, [&](const Record &copy, TRpExportModules &) {
        QJsonObject call = Describe(copy);
        call["pairIn"] = pairIn;
        // The record is described before the selection changes and the session after it, as Log
        // reads the globals. One line thus holds the old and the new state.
        ChangeSelection();
        Log(exportName, call);
    });
}

} // namespace

// #Name turns the function name into the logged name, so the two cannot drift apart. The access
// level stays at its default, AnyUser.
#define PROBE_RECORD(Name, Type)                                                                                       \
    KORP_EXPORT void Name(const Type *param)                                                                           \
    {                                                                                                                  \
        Note(#Name, param);                                                                                            \
    }
// As above for exports that also take a selection pair, which RecordWithPair needs to be present.
#define PROBE_PAIR(Name, Type)                                                                                         \
    KORP_EXPORT void Name(const Type *param, TRpSelectionPair *pair)                                                   \
    {                                                                                                                  \
        RecordWithPair(#Name, param, pair);                                                                            \
    }

// The exports stand outside the unnamed namespace, because names inside it have internal linkage
// and a launcher could not look them up.
PROBE_PAIR(ShowRpEntryMgr, TRpEntryParam)
PROBE_RECORD(ShowRpExportIt, TRpExportItParam)
PROBE_PAIR(ShowRpDWMgr, TRpDWMgrParam)
KORP_EXPORT void ShowRpAdminMgr(const TRpAdminMgrParam *param)
{
    // Written out by hand because PROBE_RECORD has no way to pass an access level.
    Note("ShowRpAdminMgr", param, TRpExportAccess::AdministratorOnly);
}
KORP_EXPORT void ShowRpTempletPrivSetup(const TRpPublicParam *param)
{
    Note("ShowRpTempletPrivSetup", param, TRpExportAccess::AdministratorOnly);
}
KORP_EXPORT void ShowRpDWPrivSetup(const TRpPublicParam *param)
{
    Note("ShowRpDWPrivSetup", param, TRpExportAccess::AdministratorOnly);
}
PROBE_PAIR(ShowRpCheckWiz, TRpCheckParam)
PROBE_PAIR(ShowRpCalcWiz, TRpCalcParam)
PROBE_PAIR(ShowRpSumWiz, TRpSumParam)
PROBE_PAIR(ShowRpSumDateWiz, TRpSumParam)
PROBE_PAIR(ShowRpStudyMgr, TRpStudyParam)
PROBE_RECORD(ShowSendDataDlg, TRpSendDataParam)
PROBE_RECORD(ShowReciveDataDlg, TRpReciveDataParam)
PROBE_RECORD(ShowSendRangeDlg, TRpExchangeRangeParam)
PROBE_RECORD(ShowLookDiskDlg, TRpLookDiskParam)
PROBE_RECORD(ShowReceiveYMReportDlg, TRpKorpInportParam)
PROBE_RECORD(ShowSendKoRp30Dlg, TRpKorpExportParam)
PROBE_RECORD(ShowRWinWyk40Dlg, TRpWyk4Param)
PROBE_RECORD(ShowSWinWyk40Dlg, TRpWyk4Param)

// The row and column analysis library opens its own connection.
void Cross(const char *exportName, const TRpCrossParam *param, bool server)
{
    // Logs directly, without RunRpExport: no entry step comes first, so "applied" shows the
    // globals as this library already holds them, and an exception from Log leaves the export. The
    // record is dereferenced and must not be null.
    QJsonObject call = Describe(*param);
    call["server"] = server;
    Log(exportName, call);
}

KORP_EXPORT void RpShowStandardRowAnalyzeDialog(const TRpCrossParam *param, bool server)
{
    Cross("RpShowStandardRowAnalyzeDialog", param, server);
}

KORP_EXPORT void RpShowStandardColAnalyzeDialog(const TRpCrossParam *param, bool server)
{
    Cross("RpShowStandardColAnalyzeDialog", param, server);
}

// The audit library takes plain arguments and runs without the frame: an
// error it raises reaches the caller's launcher.
KORP_EXPORT void ShowRpCheckNormal(QWidget *appWindow, const QString *user, const QString *connection, int32_t kind)
{
    // The window may be null, but both strings are dereferenced and must be there.
    Log("ShowRpCheckNormal",
        {{"AppWindow", appWindow ? appWindow->objectName() : QStringLiteral("<none>")},
         {"user", *user},
         {"connection", *connection},
         {"kind", kind}});
}
