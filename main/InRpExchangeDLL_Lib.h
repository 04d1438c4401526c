/*
 * Declares the exchange launchers, each taking one record by const reference and returning
 * nothing, so a caller gets no result from the signature itself.
 */
#pragma once

#include "RpParams.h"

// Launchers of the exchange library.
void CallShowSendDataDlg(const TRpSendDataParam &param);
void CallShowReciveDataDlg(const TRpReciveDataParam &param);
void CallShowSendRangeDlg(const TRpExchangeRangeParam &param);
void CallShowLookDiskDlg(const TRpLookDiskParam &param);
void CallShowReceiveYMReportDlg(const TRpKorpInportParam &param);
void CallShowSendKoRp30Dlg(const TRpKorpExportParam &param);
void CallShowRWinWyk40Dlg(const TRpWyk4Param &param);
void CallShowSWinWyk40Dlg(const TRpWyk4Param &param);
