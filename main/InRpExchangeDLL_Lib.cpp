#include "InRpExchangeDLL_Lib.h"

#include "RpLibraryCall.h"

namespace {
const QString Library = QStringLiteral("RpExchange");
}

void CallShowSendDataDlg(const TRpSendDataParam &param)
{
    CallRpRecordExport(Library, "ShowSendDataDlg", param);
}

void CallShowReciveDataDlg(const TRpReciveDataParam &param)
{
    CallRpRecordExport(Library, "ShowReciveDataDlg", param);
}

void CallShowSendRangeDlg(const TRpExchangeRangeParam &param)
{
    CallRpRecordExport(Library, "ShowSendRangeDlg", param);
}

void CallShowLookDiskDlg(const TRpLookDiskParam &param)
{
    CallRpRecordExport(Library, "ShowLookDiskDlg", param);
}

void CallShowReceiveYMReportDlg(const TRpKorpInportParam &param)
{
    CallRpRecordExport(Library, "ShowReceiveYMReportDlg", param);
}

void CallShowSendKoRp30Dlg(const TRpKorpExportParam &param)
{
    CallRpRecordExport(Library, "ShowSendKoRp30Dlg", param);
}

void CallShowRWinWyk40Dlg(const TRpWyk4Param &param)
{
    CallRpRecordExport(Library, "ShowRWinWyk40Dlg", param);
}

void CallShowSWinWyk40Dlg(const TRpWyk4Param &param)
{
    CallRpRecordExport(Library, "ShowSWinWyk40Dlg", param);
}
