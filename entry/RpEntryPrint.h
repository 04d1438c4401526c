#pragma once
// The editor's print object: the open report's page setup, preview, printing
// and Excel output through a grid report bound to the editor's grid, with the
// report's note as the footer and its caption macros filled from the open
// report before each page is drawn.

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TDMConn;
class TReportMacro;
class TRpEntryMgrInfo;
class TvePrintDevice;
class TveF1BookReport;
struct TRpSelZBDW;

// Where the date macros come from: monthly, the report's start and end
// months; yearly, the session's report year.
struct TRpEntryMacroDates
{
    bool Monthly = true;
    QDate ReportDate;

    // From the login globals.
    static TRpEntryMacroDates Current();
};

// Fills the caption macros from the report, and the page number of
// pageCount pages (empty when there are none).
void SetPrintMacros(TReportMacro &macro, const TRpSelZBDW &report, const TRpEntryMacroDates &dates, int pageNumber,
                    int pageCount);

class TRpEntryPrint
{
public:
    TRpEntryPrint(TRpEntryMgrInfo &info, TDMConn &conn);
    ~TRpEntryPrint();
    TRpEntryPrint(const TRpEntryPrint &) = delete;
    TRpEntryPrint &operator=(const TRpEntryPrint &) = delete;

    TveF1BookReport &Report() { return *FReport; }

    // Binds the printed range to the open sub-table; its stored page settings
    // are taken when the sub-table changed since the last time.
    void PrepareReport();
    // 页面设置 and 预览 store the page settings with the sub-table (a
    // cancelled page setup stores nothing); 打印 does not.
    void PageSetup();
    void Preview();
    void Print();
    // 输出到 Excel: asks for the file, writes the open report as printed, and
    // tells whether the file was written. False when nothing was written.
    bool ExportToExcel(QWidget *parent);
    bool ExportToExcelFile(const QString &fileName);
    // The open report's pages on the device as one job named title, without
    // the progress window; false when not all were printed.
    bool PrintOn(TvePrintDevice &device, const QString &title);

private:
    // Prepares the report and lays the note into the footer while run works;
    // the footer is emptied again afterwards.
    void RunWithNote(const std::function<void()> &run);
    void StoreSettings();

    TRpEntryMgrInfo &FInfo;
    TDMConn &FConn;
    std::unique_ptr<TveF1BookReport> FReport;
    // The sub-table whose stored settings the report holds.
    int FSettingsZB[3] = {-1, -1, -1};
};
