/*
 * Previews, prints and exports the template open in the designer. The constructor connects a
 * report to the grid's book and gives it a draw callback that refills the macros for the page
 * number it receives. Preview, PageSetup and Print all go through RunWithNote, which brings the
 * report up to date with FInfo and lends its footer to the note for the length of the run. The
 * report keeps a pointer to the book, so the book must outlive this object. Export does not use
 * the report: TempletExportFile settles name and format, and ExportTemplet asks the user and
 * writes the book.
 */
#include "RpTempletDesignPrint.h"

#include "FunStr_Lib.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"
#include "TF1Book.h"
#include "TempletDesignInfo.h"
#include "veReportF1Book.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

// The designer's page defaults where they differ from the report's own; in
// force until a sub-table's settings are loaded.
void SetDesignDefaults(TveF1BookReport &report)
{
    report.Margin.Top = 350;
    report.Margin.Bottom = 200;
    report.DrawBorder = xdbTop | xdbBottom;
    report.PrintGridLineNoFixedRect = true;
    report.SetRowCountPerPage(30);
    report.SetPageOrientation(0);
    // 210 by 297 mm is an A4 sheet.
    report.SetPageWidthMM(210);
    report.SetPaperHeightMM(297);
    report.PreviewButtons = kAllPreviewButtons & ~xpbPrintOffSet;
    AddCaptionMacros(report.Macro.Strings);
}

// The day is dropped and the month has no leading zero: 5 March 2024 gives 2024年3月.
QString DateText(const QDate &date)
{
    return QStringLiteral("%1年%2月").arg(date.year()).arg(date.month());
}

// Without a page count the text is empty, not a page number that would mean nothing.
QString PageText(int pageNumber, int pageCount, bool chinese)
{
    if (pageCount <= 0)
        return QString();
    return chinese ? TveFunctionStr::NumberToChinese(pageNumber) : QString::number(pageNumber);
}

} // namespace

TRpTempletMacroDates TRpTempletMacroDates::Current()
{
    const TLoginGlobals &globals = LoginGlobals();
    return {globals.IsMonthType, QDate::currentDate(), globals.ReportDate};
}

// Dates and page numbers come in as arguments, so the result does not depend on the clock or the
// session. A template has no unit of its own here: the unit number is filled with 0 and the unit
// name left empty.
void SetTempletMacros(TReportMacro &macro, const TempletDesignInfo &info, const TRpTempletMacroDates &dates,
                      int pageNumber, int pageCount)
{
    const auto set = [&macro](const char *name, const QString &value) {
        macro.SetValue(QString::fromUtf8(name), value);
    };
    // Monthly sessions get the current month for both dates. Otherwise the range is a whole year:
    // a ReportDate in 2023 gives 2023年1月1日 to 2023年12月31日, even when today is in 2024.
    if (dates.Monthly) {
        set("[起始日期]", DateText(dates.Today));
        set("[截止日期]", DateText(dates.Today));
    } else {
        // The report year, when the session has one; else this year.
        const int year = dates.ReportDate.isValid() ? dates.ReportDate.year() : dates.Today.year();
        set("[起始日期]", QStringLiteral("%1年1月1日").arg(year));
        set("[截止日期]", QStringLiteral("%1年12月31日").arg(year));
    }
    set("[系统编号]", QString::number(info.ClassID));
    set("[套表编号]", QString::number(info.TBID));
    set("[子表编号,数字]", QString::number(info.ZBID));
    set("[子表编号,汉字]", TveFunctionStr::NumberToChinese(info.ZBID));
    set("[单位编号]", QStringLiteral("0"));
    set("[系统名称]", info.ClassName);
    set("[套表名称]", info.TBName);
    set("[子表名称]", info.Name);
    set("[单位名称]", QString());
    set("[子表页号,数字]", PageText(pageNumber, pageCount, false));
    set("[子表页号,汉字]", PageText(pageNumber, pageCount, true));
}

TRpTempletDesignPrint::TRpTempletDesignPrint(TF1Book &book, const TempletDesignInfo &info)
    : FInfo(info), FReport(std::make_unique<TveF1BookReport>())
{
    TveF1BookReport &report = *FReport;
    report.F1Book = &book;
    SetDesignDefaults(report);
    // Capturing this is sound because the report holding the callback belongs to this object and
    // ends with it. The session's dates are read anew at each draw, so a changed report date takes
    // effect without a new report.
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
    // The title holds the macro and not the name itself, so it follows the value SetTempletMacros
    // fills in.
    FReport->Title.SetText(QStringLiteral("&[子表名称]"));
    FReport->Title.Font.Name = QStringLiteral("宋体");
    FReport->Title.Font.Size = 16;
}

// The fixed rows and columns and the extent are set again before each run, because the report does
// not follow FInfo by itself. An empty name leaves the previous PrinterTitle in place.
void TRpTempletDesignPrint::RunWithNote(const std::function<void()> &run)
{
    TveF1BookReport &report = *FReport;
    report.SetFixedRow(FInfo.FixedRows);
    report.SetFixedCol(FInfo.FixedCols);
    report.SetMaxRow(FInfo.RowCount());
    report.SetMaxCol(FInfo.ColCount());
    report.PrintGridLineNoFixedRect = FInfo.IsStandard;
    if (!FInfo.Name.isEmpty())
        report.PrinterTitle = FInfo.Name;
    // The note is the footer of the printed template only: it is not one of
    // the stored page settings.
    struct NoteFooter
    {
        THeaderFooter &Footer;
        // Clearing in a destructor also covers a run that throws; otherwise the note would stay
        // behind in the report's footer.
        ~NoteFooter() { Footer.SetText(QString()); }
    } footer{report.Footer};
    report.Footer.SetText(FInfo.NoteText);
    run();
}

// True means the settings text differs after the preview. The second text is taken once
// RunWithNote has cleared the footer, so the note itself cannot appear as a change.
bool TRpTempletDesignPrint::Preview()
{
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

// Filter index 1 selects the VTS format; any other value, including the -1 of an unknown filter,
// selects xlsx. With xlsx chosen, "plan" becomes "plan.xlsx" and "plan.vts" becomes "plan.xlsx",
// while "plan.XLSX" is kept as typed.
TRpTempletExportFile TempletExportFile(const QString &chosen, int filterIndex)
{
    const bool ownBook = filterIndex == 1;
    const QString extension = ownBook ? QStringLiteral("vts") : QStringLiteral("xlsx");
    const QFileInfo file(chosen);
    QString fileName = chosen;
    if (file.suffix().compare(extension, Qt::CaseInsensitive) != 0) {
        // completeBaseName removes just the last suffix, so "a.b.vts" becomes "a.b.xlsx".
        const QString base = file.suffix().isEmpty() ? file.fileName() : file.completeBaseName();
        fileName = file.dir().filePath(base + QLatin1Char('.') + extension);
    }
    return {fileName, ownBook ? F1FileBook : F1FileExcel};
}

bool ExportTemplet(QWidget *parent, const TF1Book &book, const QString &name)
{
    // The order matters: the index of the chosen filter goes to TempletExportFile, which takes 1
    // as VTS.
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
    try {
        book.Write(target.FileName, target.Type);
    } catch (const EF1Error &error) {
        // The user has been told by the time false is returned, so a caller need not report it
        // again; a cancelled dialog returns false as well. Exceptions other than EF1Error pass
        // through.
        ShowMessageBox(parent, QStringLiteral("导出文件失败\n%1").arg(error.Message()), NoticeCaption,
                       MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}
