// The exports of the exchange library, each the frame of RpExchangeExports:
// the caller's record is applied, the data modules live for the call, and
// nothing escapes. The windows take the caller's window as parent.
#include "RpExchangeExports.h"

KORP_EXPORT void ShowSendDataDlg(const TRpSendDataParam *param)
{
    ExchangeShowSendDataDlg(param);
}

KORP_EXPORT void ShowSendDataDlgEx(const TRpSendDataParam *param, const QString *extra)
{
    ExchangeShowSendDataDlgEx(param, extra ? *extra : QString());
}

KORP_EXPORT void ShowReciveDataDlg(const TRpReciveDataParam *param)
{
    ExchangeShowReciveDataDlg(param);
}

KORP_EXPORT void ShowSendRangeDlg(const TRpExchangeRangeParam *param)
{
    ExchangeShowSendRangeDlg(param);
}

KORP_EXPORT void ShowLookDiskDlg(const TRpLookDiskParam *param)
{
    ExchangeShowLookDiskDlg(param);
}

KORP_EXPORT void ShowLookDiskExDlg(const TRpLookDiskParam *param, bool packed)
{
    ExchangeShowLookDiskExDlg(param, packed);
}

KORP_EXPORT void ShowLookDiskEx2Dlg(const TRpLookDiskParam *param, bool packed, bool useGivenDatabase)
{
    ExchangeShowLookDiskEx2Dlg(param, packed, useGivenDatabase);
}

KORP_EXPORT void ShowReceiveYMReportDlg(const TRpKorpInportParam *param)
{
    ExchangeShowReceiveYMReportDlg(param);
}

KORP_EXPORT void ShowRWinWyk40Dlg(const TRpWyk4Param *param)
{
    ExchangeShowRWinWyk40Dlg(param);
}

KORP_EXPORT void ShowSWinWyk40Dlg(const TRpWyk4Param *param)
{
    ExchangeShowSWinWyk40Dlg(param);
}

KORP_EXPORT void ShowSendKoRp30Dlg(const TRpKorpExportParam *param)
{
    ExchangeShowSendKoRp30Dlg(param);
}
