/*
 * Forwards each launcher's record to the RpExchange export named like the function without its
 * Call prefix; no launcher here returns a value or takes a selection pair.
 */
#include "InRpExchangeDLL_Lib.h"

#include "RpLibraryCall.h"

namespace {
const QString ExchangeLibrary = QStringLiteral("RpExchange");
}

void CallShowSendDataDlg(const TRpSendDataParam &param)
{
    CallRpRecordExport(ExchangeLibrary, "ShowSendDataDlg", param);
}

// The export name is plain text, so its spelling must stay as the library has it, "Recive"
// included.
void CallShowReciveDataDlg(const TRpReciveDataParam &param)
{
    CallRpRecordExport(ExchangeLibrary, "ShowReciveDataDlg", param);
}

void CallShowSendRangeDlg(const TRpExchangeRangeParam &param)
{
    CallRpRecordExport(ExchangeLibrary, "ShowSendRangeDlg", param);
}

void CallShowLookDiskDlg(const TRpLookDiskParam &param)
{
    CallRpRecordExport(ExchangeLibrary, "ShowLookDiskDlg", param);
}

void CallShowReceiveYMReportDlg(const TRpKorpInportParam &param)
{
    CallRpRecordExport(ExchangeLibrary, "ShowReceiveYMReportDlg", param);
}

void CallShowSendKoRp30Dlg(const TRpKorpExportParam &param)
{
    CallRpRecordExport(ExchangeLibrary, "ShowSendKoRp30Dlg", param);
}

void CallShowRWinWyk40Dlg(const TRpWyk4Param &param)
{
    CallRpRecordExport(ExchangeLibrary, "ShowRWinWyk40Dlg", param);
}

// Same record type as ShowRWinWyk40Dlg: one letter of the export name picks the dialog.
void CallShowSWinWyk40Dlg(const TRpWyk4Param &param)
{
    CallRpRecordExport(ExchangeLibrary, "ShowSWinWyk40Dlg", param);
}
