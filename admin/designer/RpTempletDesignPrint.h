#pragma once
// The template designer's print object and its file export: the report bound
// to the designer's grid with the designer's page defaults, the macro values of
// a template's pages, preview, page setup and printing with the table note as
// the footer, and the grid written out as a workbook.

#include "F1Types.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TF1Book;
class TReportMacro;
class TveF1BookReport;
class TempletDesignInfo;

// The page defaults of a sub-table's report where they differ from the
// report's own (A4 portrait, 30 rows a page, a frame at top and bottom, the
// caption macros), in force until the sub-table's stored settings are loaded.
// The editor prints its reports with them too.
void SetTempletPrintDefaults(TveF1BookReport &report);

// Where the page macros' dates come from: the session's mode, today, and in
// yearly mode the report year's first day (today's year when it is not set).
struct TRpTempletMacroDates
{
    bool Monthly = true;
    QDate Today;
    QDate ReportDate;

    // From the login globals and the clock.
    static TRpTempletMacroDates Current();
};

// Sets the template's macros: dates, ids, names, and the page number in digits
// and Chinese words (both empty when the report has no pages).
void SetTempletMacros(TReportMacro &macro, const TempletDesignInfo &info, const TRpTempletMacroDates &dates,
                      int pageNumber, int pageCount);

// The designer's print object. It keeps its page settings from one template
// to the next until a sub-table's stored settings are loaded over them.
class TRpTempletDesignPrint
{
public:
    TRpTempletDesignPrint(TF1Book &book, const TempletDesignInfo &info);
    ~TRpTempletDesignPrint();

    TveF1BookReport &Report() { return *FReport; }

    // The stored settings text of a sub-table (Rp_ZB.sPrintSetup).
    void LoadSettings(const QString &text);
    QString SaveSettings() const;
    // A new template's title: the sub-table's name.
    void StartNewTemplet();

    // Preview and page setup return whether the page settings changed.
    bool Preview();
    bool PageSetup();
    void Print();

private:
    // Binds the printed range to the template and lays the note into the
    // footer while run works; the footer is emptied again afterwards.
    void RunWithNote(const std::function<void()> &run);

    const TempletDesignInfo &FInfo;
    std::unique_ptr<TveF1BookReport> FReport;
};

// The file an export writes: the chosen name with the extension of the chosen
// filter (0 Excel workbook, 1 the grid's own workbook), and its type.
struct TRpTempletExportFile
{
    QString FileName;
    TF1FileType Type = F1FileExcel;
};
TRpTempletExportFile TempletExportFile(const QString &chosen, int filterIndex);

// Asks for the file and writes the whole grid to it; tells a file that cannot
// be written. False when nothing was written.
bool ExportTemplet(QWidget *parent, const TF1Book &book, const QString &name);
