/*
 * Runs single exports of libraries found by name, with a check in front that turns a missing
 * library or export into a message instead of a failed call. Each call wrapper first asks
 * ExportAvailable, with the record's AppWindowHandle as the owner of the message, and goes on only
 * when it returns true. The check loads the library for itself and the call helper is given the
 * library's name again, so no handle passes between the two steps. UqSendLibraryPresent looks for
 * the file alone and tells the user nothing.
 */
#include "RpEntrySiblingCalls.h"

#include "KoMessageBox.h"
#include "RpLibraryCall.h"

#include <QFileInfo>

namespace RpEntryCalls {

namespace {
const QString AssistLibrary = QStringLiteral("RpAssist");
const QString ExchangeLibrary = QStringLiteral("RpExchange");
const QString AdminLibrary = QStringLiteral("RpAdmin");
} // namespace

// Stops at the first obstacle: a file that is not there is reported by its path, and only an
// existing file is loaded and asked for the export. Resolve gives one answer for a failed load and
// an absent export, so one text covers both.
bool ExportAvailable(QWidget *owner, const QString &library, const char *exportName)
{
    const QString file = RpLibraryFile(library);
    QString missing;
    if (!QFileInfo::exists(file)) {
        missing = QStringLiteral("找不到程序库 %1，无法执行此功能。").arg(file);
    } else {
        TRpLoadedLibrary loaded(library);
        if (!loaded.Resolve(exportName))
            missing = QStringLiteral("程序库 %1 无法装入或缺少功能 %2，无法执行此功能。")
                          .arg(file, QString::fromLatin1(exportName));
    }
    if (missing.isEmpty())
        return true;
    qWarning("%s", qPrintable(missing));
    ShowMessageBox(owner, missing, NoticeCaption, MB_OK | MB_ICONWARNING);
    return false;
}

void CallShowRpCheckWiz(const TRpCheckParam &param, TRpSelectionPair &pair)
{
    if (ExportAvailable(param.AppWindowHandle, AssistLibrary, "ShowRpCheckWiz"))
        CallRpSelectionExport(AssistLibrary, "ShowRpCheckWiz", param, pair);
}

bool CallShowRpCalcWiz(const TRpCalcParam &param, TRpSelectionPair &pair)
{
    if (!ExportAvailable(param.AppWindowHandle, AssistLibrary, "ShowRpCalcWiz"))
        return false;
    CallRpSelectionExport(AssistLibrary, "ShowRpCalcWiz", param, pair);
    return true;
}

bool CallFuncRpCheckZBs(const TRpCheckZBsParam &param)
{
    if (!ExportAvailable(param.AppWindowHandle, AssistLibrary, "FuncRpCheckZBs"))
        return false;
    TRpCheckZBsParam copy = param;
    return CallRpLibraryExport<bool(const TRpCheckZBsParam *)>(AssistLibrary, "FuncRpCheckZBs", &copy);
}

void CallShowSendDataDlg(const TRpSendDataParam &param)
{
    if (ExportAvailable(param.AppWindowHandle, ExchangeLibrary, "ShowSendDataDlg"))
        CallRpRecordExport(ExchangeLibrary, "ShowSendDataDlg", param);
}

void CallShowLookDiskDlg(const TRpLookDiskParam &param)
{
    if (ExportAvailable(param.AppWindowHandle, ExchangeLibrary, "ShowLookDiskDlg"))
        CallRpRecordExport(ExchangeLibrary, "ShowLookDiskDlg", param);
}

void CallShowRpDWInfoEdit(const TRpPublicParam &param, int32_t dwId, int32_t dwFlag, const QString &name)
{
    if (!ExportAvailable(param.AppWindowHandle, AdminLibrary, "ShowRpDWInfoEdit"))
        return;
    TRpPublicParam copy = param;
    QString nameCopy = name;
    CallRpLibraryExport<void(const TRpPublicParam *, int32_t, int32_t, const QString *)>(
        AdminLibrary, "ShowRpDWInfoEdit", &copy, dwId, dwFlag, &nameCopy);
}

bool UqSendLibraryPresent()
{
    return QFileInfo::exists(RpLibraryFile(UqSendLibrary));
}

// When the library or its export is missing, output keeps what the caller put into it.
void CallOutputData(const TUqInputParams &input, TUqOutputParams &output)
{
    if (!ExportAvailable(input.AppWindowHandle, UqSendLibrary, "OutputData"))
        return;
    TUqInputParams copy = input;
    CallRpLibraryExport<void(const TUqInputParams *, TUqOutputParams *)>(UqSendLibrary, "OutputData", &copy, &output);
}

} // namespace RpEntryCalls
