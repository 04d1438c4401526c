/*
 * Prints, previews and exports the open report through one report object that works on the
 * editor's own grid. Each output goes through RunWithNote, which brings settings, title and bounds
 * up to date, puts the note in the footer, runs the job and empties the footer. The caption macros
 * are set through a callback before drawing, or directly for an Excel export. Page settings are
 * loaded when the sub-table changes and stored after an accepted page setup or any preview.
 */
#include "RpEntryPrint.h"

#include "DBErrorText.h"
#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpEntryMgrInfo.h"
#include "RpEntryNotes.h"
#include "RpKey_Lib.h"
#include "RpTempletDesignPrint.h"
#include "TF1Book.h"
#include "veAttribStrings.h"
#include "veCaptionMacros.h"
#include "veF1BookExcelExport.h"
#include "veHeaderFooter.h"
#include "veReportF1Book.h"
#include "veReportPrinting.h"

TRpEntryMacroDates TRpEntryMacroDates::Current()
{
    const TLoginGlobals &globals = LoginGlobals();
    return {globals.IsMonthType, globals.ReportDate};
}

void SetPrintMacros(TReportMacro &macro, const TRpSelZBDW &report, const TRpEntryMacroDates &dates, int pageNumber,
                    int pageCount)
{
    TveCaptionMacroValues values;
    // In monthly mode the period comes from the report itself, in yearly mode from the year of the
    // login report date; the report's own dates are then not read.
    if (dates.Monthly) {
        values.StartDate = CaptionMonthText(report.StartDate);
        values.EndDate = CaptionMonthText(report.EndDate);
    } else {
        values.StartDate = CaptionYearStartText(dates.ReportDate.year());
        values.EndDate = CaptionYearEndText(dates.ReportDate.year());
    }
    values.ClassID = report.ClassID;
    values.TBID = report.TBID;
    values.ZBID = report.ZBID;
    values.DWID = report.DWID;
    values.ClassName = report.ClassName;
    values.TBName = report.TBName;
    values.ZBName = report.ZBName;
    values.DWName = report.DWName;
    SetCaptionMacros(macro, values, pageNumber, pageCount);
}

namespace {

// The report's figures at full precision, each in its cell's own number
// format: "@" is the mark a "General" figure cell carries while it is
// entered, not a format of the report.
std::vector<TveExportFigure> ExportedFigures(const TRpEntryMgrInfo &info)
{
    std::vector<TveExportFigure> figures;
    for (const TRpEntryFigure &figure : info.Figures()) {
        const int row = figure.Cell.y(), col = figure.Cell.x();
        QString numberFormat = info.Grid->CellXf(row, col).NumberFormat;
        if (numberFormat == QLatin1String("@"))
            numberFormat = QStringLiteral("General");
        figures.push_back({row, col, figure.Value, numberFormat});
    }
    return figures;
}

} // namespace

TRpEntryPrint::TRpEntryPrint(TRpEntryMgrInfo &info, TDMConn &conn)
    : FInfo(info), FConn(conn), FReport(std::make_unique<TveF1BookReport>())
{
    TveF1BookReport &report = *FReport;
    report.F1Book = info.Grid;
    SetTempletPrintDefaults(report);
    // Both callbacks run later and read FInfo at that time, so they follow the report that is open
    // then. They capture this, so the object has to stay at its address.
    report.ExportFigures = [this] { return ExportedFigures(FInfo); };
    report.OnDrawBefore = [this](int pageNumber, TveDrawTarget) {
        SetPrintMacros(FReport->Macro, FInfo, TRpEntryMacroDates::Current(), pageNumber, FReport->GetPageCount());
    };
}

// Defined here because the unique_ptr needs the complete report type to delete it.
TRpEntryPrint::~TRpEntryPrint() = default;

void TRpEntryPrint::PrepareReport()
{
    TveF1BookReport &report = *FReport;
    const TveTempletInfo &templet = FInfo.TempletInfo;
    const int key[3] = {FInfo.ClassID, FInfo.TBID, FInfo.ZBID};
    // Loads only when the sub-table differs from the last one, so settings changed in page setup
    // or preview stay in force for later jobs, even if storing them failed.
    if (!std::equal(key, key + 3, FSettingsZB)) {
        report.LoadSettings(templet.PrintSetup);
        std::copy(key, key + 3, FSettingsZB);
    }
    report.PrinterTitle = FInfo.ZBName;
    report.SetFixedRow(templet.FixedRows);
    report.SetFixedCol(templet.FixedCols);
    report.SetMaxRow(templet.GetRowCount());
    report.SetMaxCol(templet.GetColCount());
    report.PrintGridLineNoFixedRect = templet.IsStandardTable;
}

void TRpEntryPrint::RunWithNote(const std::function<void()> &run)
{
    PrepareReport();
    // Its destructor empties the footer when this method ends, also when run throws, so the note
    // does not stay behind in the report object.
    struct NoteFooter
    {
        THeaderFooter &Footer;
        ~NoteFooter() { Footer.SetText(QString()); }
    } footer{FReport->Footer};
    // The report's note without its brackets (the bare definition when the report has none).
    FReport->Footer.SetText(GetPrintNoteText(FInfo.TempletInfo.NoteInfo, FInfo.Notes.NoteText));
    run();
}

void TRpEntryPrint::StoreSettings()
{
    // The page settings belong to the sub-table, so every unit prints alike.
    const QString sql =
        QStringLiteral("UPDATE Rp_ZB SET sPrintSetup=? WHERE ") + GetZBWhere(FInfo.ClassID, FInfo.TBID, FInfo.ZBID);
    const QString settings = FReport->SaveSettings();
    // The copy in memory follows only a successful update, so it does not run ahead of the
    // database. The settings are bound as a value, so quotes in them need no escaping.
    if (FConn.ExecSQLValues(sql, {settings}))
        FInfo.TempletInfo.PrintSetup = settings;
    else
        ShowMessageBox(nullptr, DatabaseErrorMessage(QStringLiteral("页面设置没有保存"), FConn.LastErrorText()),
                       ErrorCaption, MB_OK | MB_ICONERROR);
}

void TRpEntryPrint::PageSetup()
{
    bool accepted = false;
    RunWithNote([&] { accepted = FReport->PageSetup(); });
    // A cancelled dialog stores nothing. Storing comes after RunWithNote, when the footer no
    // longer holds this report's note.
    if (accepted)
        StoreSettings();
}

void TRpEntryPrint::Preview()
{
    RunWithNote([this] { FReport->Preview(); });
    // Stored whatever happened: the operator may have changed the settings inside the preview.
    StoreSettings();
}

void TRpEntryPrint::Print()
{
    // Unlike Preview, this stores no settings afterwards.
    RunWithNote([this] { FReport->Print(true); });
}

bool TRpEntryPrint::ExportToExcelFile(const QString &fileName)
{
    bool written = false;
    RunWithNote([&] {
        // The macros are filled here directly, as page 1 of 1, before the export starts.
        SetPrintMacros(FReport->Macro, FInfo, TRpEntryMacroDates::Current(), 1, 1);
        written = FReport->ExportToExcelFile(fileName, true);
    });
    return written;
}

bool TRpEntryPrint::PrintOn(TvePrintDevice &device, const QString &title)
{
    bool printed = false;
    RunWithNote([&] {
        // Has to come after PrepareReport, which sets the title to the sub-table's name; the next
        // job puts that name back.
        FReport->PrinterTitle = title;
        // Paginates first, since the page count is the last page to print below.
        FReport->Paginate();
        printed = FReport->PrintPagesOn(device, 1, FReport->GetPageCount(), false) == TvePrintResult::Printed;
    });
    return printed;
}

bool TRpEntryPrint::ExportToExcel(QWidget *parent)
{
    const QString fileName = AskExcelFileName(parent, QStringLiteral("导出到 Excel"), QStringLiteral("SaveDialog1"));
    // An empty name means there is no file to write; this ends as false without a message.
    if (fileName.isEmpty())
        return false;
    const bool written = ExportToExcelFile(fileName);
    if (written)
        ShowMessageBox(parent, QStringLiteral("成功的输出文件到 \n") + fileName, NoticeCaption,
                       MB_OK | MB_ICONINFORMATION);
    else
        ShowMessageBox(parent, QStringLiteral("输出文件失败：\n") + fileName, NoticeCaption, MB_OK | MB_ICONWARNING);
    return written;
}
