/*
 * Prints, previews and exports the template that is open in the designer. The print object ties a
 * report to the designer's grid and gives it page defaults; Preview, PageSetup and Print then all
 * run through RunWithNote, which first brings the report up to date with the model. Caption macros
 * are refilled from the model and the session while pages are drawn. Export does not use the
 * report: it writes the book itself to a file whose name and format follow the chosen filter.
 */
#include "RpTempletDesignPrint.h"

#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "TF1Book.h"
#include "TempletDesignInfo.h"
#include "veCaptionMacros.h"
#include "veReportF1Book.h"

#include <QFileDialog>
#include <QFileInfo>

void SetTempletPrintDefaults(TveF1BookReport &report)
{
    report.Margin.Top = 350;
    report.Margin.Bottom = 200;
    report.DrawBorder = xdbTop | xdbBottom;
    // Holds only until the first run: RunWithNote sets it again from IsStandard.
    report.PrintGridLineNoFixedRect = true;
    report.SetRowCountPerPage(30);
    report.SetPageOrientation(0);
    report.SetPageWidthMM(210);
    report.SetPaperHeightMM(297);
    report.PreviewButtons = kAllPreviewButtons & ~xpbPrintOffSet;
    AddCaptionMacros(report.Macro.Strings);
}

TRpTempletMacroDates TRpTempletMacroDates::Current()
{
    const TLoginGlobals &globals = LoginGlobals();
    return {globals.IsMonthType, QDate::currentDate(), globals.ReportDate};
}

void SetTempletMacros(TReportMacro &macro, const TempletDesignInfo &info, const TRpTempletMacroDates &dates,
                      int pageNumber, int pageCount)
{
    TveCaptionMacroValues values;
    // Monthly mode takes the current month for both ends and leaves ReportDate aside; yearly mode
    // takes the start and end captions of one year.
    if (dates.Monthly) {
        values.StartDate = CaptionMonthText(dates.Today);
        values.EndDate = values.StartDate;
    } else {
        // The report year, when the session has one; else this year.
        const int year = dates.ReportDate.isValid() ? dates.ReportDate.year() : dates.Today.year();
        values.StartDate = CaptionYearStartText(year);
        values.EndDate = CaptionYearEndText(year);
    }
    values.ClassID = info.ClassID;
    values.TBID = info.TBID;
    values.ZBID = info.ZBID;
    values.ClassName = info.ClassName;
    values.TBName = info.TBName;
    values.ZBName = info.Name;
    SetCaptionMacros(macro, values, pageNumber, pageCount);
}

TRpTempletDesignPrint::TRpTempletDesignPrint(TF1Book &book, const TempletDesignInfo &info)
    : FInfo(info), FReport(std::make_unique<TveF1BookReport>())
{
    TveF1BookReport &report = *FReport;
    // Only the address is kept, so the book has to outlive this object.
    report.F1Book = &book;
    SetTempletPrintDefaults(report);
    // Dates and page count are read at each call, as neither is settled when the object is made.
    report.OnDrawBefore = [this](int pageNumber, TveDrawTarget) {
        SetTempletMacros(FReport->Macro, FInfo, TRpTempletMacroDates::Current(), pageNumber, FReport->GetPageCount());
    };
}

TRpTempletDesignPrint::~TRpTempletDesignPrint() = default;

void TRpTempletDesignPrint::LoadSettings(const QString &text)
{
    FReport->LoadSettings(text);
}

QString TRpTempletDesignPrint::SaveSettings() const
{
    return FReport->SaveSettings();
}

void TRpTempletDesignPrint::StartNewTemplet()
{
    FReport->Title.SetText(QStringLiteral("&[子表名称]"));
    FReport->Title.Font.Name = QStringLiteral("宋体");
    FReport->Title.Font.Size = 16;
}

void TRpTempletDesignPrint::RunWithNote(const std::function<void()> &run)
{
    TveF1BookReport &report = *FReport;
    report.SetFixedRow(FInfo.FixedRows);
    report.SetFixedCol(FInfo.FixedCols);
    report.SetMaxRow(FInfo.RowCount());
    report.SetMaxCol(FInfo.ColCount());
    report.PrintGridLineNoFixedRect = FInfo.IsStandard;
    // An unnamed template keeps the report's previous title.
    if (!FInfo.Name.isEmpty())
        report.PrinterTitle = FInfo.Name;
    // The note is the footer of the printed template only: it is not one of
    // the stored page settings.
    struct NoteFooter
    {
        THeaderFooter &Footer;
        // A destructor does the clearing, so the note also goes when run throws, and it is gone
        // before Preview and PageSetup compare the settings.
        ~NoteFooter() { Footer.SetText(QString()); }
    } footer{report.Footer};
    report.Footer.SetText(FInfo.NoteText);
    run();
}

bool TRpTempletDesignPrint::Preview()
{
    // True tells that the page settings were changed, not that anything was printed: the settings
    // text from before is compared with that from after.
    const QString before = SaveSettings();
    RunWithNote([this] { FReport->Preview(); });
    return SaveSettings() != before;
}

bool TRpTempletDesignPrint::PageSetup()
{
    const QString before = SaveSettings();
    RunWithNote([this] { FReport->PageSetup(); });
    return SaveSettings() != before;
}

void TRpTempletDesignPrint::Print()
{
    RunWithNote([this] { FReport->Print(true); });
}

TRpTempletExportFile TempletExportFile(const QString &chosen, int filterIndex)
{
    // Index 1 is the second filter of ExportTemplet. Any other value, also the -1 of a filter not
    // found, means Excel.
    const bool ownBook = filterIndex == 1;
    const QString extension = ownBook ? QStringLiteral("vts") : QStringLiteral("xlsx");
    const QFileInfo file(chosen);
    QString fileName = chosen;
    if (file.suffix().compare(extension, Qt::CaseInsensitive) != 0) {
        // Another extension is replaced, a missing one added: with the Excel filter, a.vts and a
        // both become a.xlsx, while a.XLSX stays as typed.
        const QString base = file.suffix().isEmpty() ? file.fileName() : file.completeBaseName();
        fileName = file.dir().filePath(base + QLatin1Char('.') + extension);
    }
    return {fileName, ownBook ? F1FileBook : F1FileExcel};
}

bool ExportTemplet(QWidget *parent, const TF1Book &book, const QString &name)
{
    const QStringList filters = {QStringLiteral("Excel 文件(*.xlsx)"), QStringLiteral("VTS 格式(*.vts)")};
    QFileDialog dialog(parent, QStringLiteral("导出"));
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.selectFile(name.isEmpty() ? QStringLiteral("未命名表") : name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const TRpTempletExportFile target =
        TempletExportFile(dialog.selectedFiles().first(), int(filters.indexOf(dialog.selectedNameFilter())));
    // The dialog asked about the name as typed; a name it did not show is asked here.
    if (target.FileName != dialog.selectedFiles().first() && QFileInfo::exists(target.FileName)
        && ShowMessageBox(parent, QStringLiteral("%1 已经存在，要替换吗?").arg(target.FileName), NoticeCaption,
                          MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return false;
    // Only EF1Error is turned into a message and false; other exceptions go on to the caller. The
    // caller gets the same false for a cancelled dialog, a refused replacement and a failed write.
    try {
        book.Write(target.FileName, target.Type);
    } catch (const EF1Error &error) {
        ShowMessageBox(parent, QStringLiteral("导出文件失败\n%1").arg(error.Message()), NoticeCaption,
                       MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}
