#pragma once

#include "RpParams.h"

#include <QString>
#include <cstdint>
#include <functional>

class TDMRpExchange;

// What a send export hands to the send wizard.
struct TSendDataParam
{
    int32_t DWFlag = 0; // kind of the units offered
    // 0 own package (.QZP), 1 yearly and 2 monthly disk of the 2001 version,
    // 3 disk of the outside statistics program 4.0.
    int32_t Format = 0;
    QString Extra; // a unit name to preselect
};

// The window each export opens, as the routine that shows it modally and
// returns when it is closed; the library's data module of the call is handed
// to those that read the database. A window this library does not hold yet
// is an empty routine: its export runs the frame and opens nothing. Tests
// put their own routines here.
struct TRpExchangeWindows
{
    std::function<void(TDMRpExchange &, const TSendDataParam &)> SendWizard;
    std::function<void(const QString &fileName)> ReceiveWizard;
    // mode 0 sends templates, 1 receives them from fileName.
    std::function<void(const QString &fileName, int mode)> TemplateDialog;
    std::function<void(TDMRpExchange &, const QString &fileName, bool packed, bool useGivenDatabase)> DiskViewer;
    std::function<void()> ReceiveYMWizard;
    std::function<void()> ReceiveWyk40Wizard;
};
// The windows this library holds.
TRpExchangeWindows DefaultExchangeWindows();
// The windows the exports open; DefaultExchangeWindows() at first.
TRpExchangeWindows &RpExchangeWindows();

// The eleven exports' work, each in the export frame of
// common/RpExportFrame.h. Where a row of the table says so, the report date
// becomes 1 January of the year of the record's StartDate (left as it is
// when StartDate is no date).
void ExchangeShowSendDataDlg(const TRpSendDataParam *param);
void ExchangeShowSendDataDlgEx(const TRpSendDataParam *param, const QString &extra);
void ExchangeShowReciveDataDlg(const TRpReciveDataParam *param);
void ExchangeShowSendRangeDlg(const TRpExchangeRangeParam *param);
void ExchangeShowLookDiskDlg(const TRpLookDiskParam *param);
void ExchangeShowLookDiskExDlg(const TRpLookDiskParam *param, bool packed);
void ExchangeShowLookDiskEx2Dlg(const TRpLookDiskParam *param, bool packed, bool useGivenDatabase);
void ExchangeShowReceiveYMReportDlg(const TRpKorpInportParam *param);
void ExchangeShowRWinWyk40Dlg(const TRpWyk4Param *param);
void ExchangeShowSWinWyk40Dlg(const TRpWyk4Param *param);
void ExchangeShowSendKoRp30Dlg(const TRpKorpExportParam *param);
