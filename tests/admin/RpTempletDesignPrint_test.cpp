// The designer's printing and files, driven through its commands: pages
// printed into a PDF file and read back with pdftotext, the preview and the
// page setup looked at, workbooks exported and read back by python3-openpyxl
// and our grid, and a statistical form of another program imported whole.

#include "AdminCatalogTest.h"
#include "ModalWatcher.h"
#include "PdfText.h"
#include "RpTempletDesignPrint.h"
#include "RpTempletLayout.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "frmRpTempletDesignNewUnt.h"
#include "frmRpTempletDesignUnt.h"
#include "frmRpTempletSaveAsUnt.h"
#include "frmVeCellSettingUnt.h"
#include "frmVeF1BookPreviewUnt.h"
#include "veAttribStrings.h"
#include "veEdit.h"
#include "veReportF1Book.h"
#include "veReportInfo.h"

#include <QAction>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// SetTempletMacros fills a macro table from the template's ids and names, the dates and the page
// position. The cases vary the dates and pages; the expansion at the end covers the ids and names.
TEST(TempletMacros, DatesIdsNamesAndPageNumbers)
{
    TempletDesignInfo info;
    info.ClassID = 1;
    info.TBID = 2;
    info.ZBID = 12;
    info.ClassName = QStringLiteral("工资统计");
    info.TBName = QStringLiteral("月报");
    info.Name = QStringLiteral("工资表");
    const QDate today(2026, 3, 9);
    struct Case
    {
        TRpTempletMacroDates Dates;
        int Page, Pages;
        const char *Start, *End, *PageDigits, *PageWords;
    };
    // A true flag gives the month of today for both ends, so 9 March 2026 prints 2026年3月 even when
    // a report year of 2020 is set. A false flag gives 1 January to 31 December of the report
    // year. With a page count of 0 both page macros are empty, whatever the page.
    const Case cases[] = {
        {{true, today, QDate(2020, 1, 1)}, 2, 3, "2026年3月", "2026年3月", "2", "二"},
        {{false, today, QDate(2020, 1, 1)}, 1, 1, "2020年1月1日", "2020年12月31日", "1", "一"},
        // A session without a report year prints this year's.
        {{false, today, QDate()}, 11, 12, "2026年1月1日", "2026年12月31日", "11", "十一"},
        {{true, today, QDate()}, 1, 0, "2026年3月", "2026年3月", "", ""},
    };
    for (const Case &c : cases) {
        // A new table for every case keeps a value left by the case before from hiding one that
        // was not set.
        TReportMacro macro;
        SetTempletMacros(macro, info, c.Dates, c.Page, c.Pages);
        // The fallback "?" separates a macro that is missing from one set to an empty text, which
        // the last case expects.
        const auto value = [&macro](const char *name) { return macro.GetValue(QString::fromUtf8(name), "?"); };
        EXPECT_EQ(value("[起始日期]"), QString::fromUtf8(c.Start)) << c.Start;
        EXPECT_EQ(value("[截止日期]"), QString::fromUtf8(c.End)) << c.Start;
        EXPECT_EQ(value("[子表页号,数字]"), QString::fromUtf8(c.PageDigits)) << c.Pages;
        EXPECT_EQ(value("[子表页号,汉字]"), QString::fromUtf8(c.PageWords)) << c.Pages;
    }
    TReportMacro macro;
    SetTempletMacros(macro, info, {true, today, {}}, 1, 1);
    // No unit is given in info, so its number expands to 0 and its name to nothing, which leaves
    // the text ending in a slash. The 12 of ZBID appears once in digits and once as 十二.
    EXPECT_EQ(macro.Expand(QStringLiteral("&[系统编号]/&[套表编号]/&[子表编号,数字]/&[子表编号,汉字]/&[单位编号]/"
                                          "&[系统名称]/&[套表名称]/&[子表名称]/&[单位名称]")),
              QStringLiteral("1/2/12/十二/0/工资统计/月报/工资表/"));
}

TEST(TempletExportFile, TheChosenFilterGivesTheExtensionAndTheType)
{
    struct Case
    {
        const char *Chosen;
        int Filter;
        const char *Written;
        TF1FileType Type;
    };
    // Filter 0 asks for .xlsx and filter 1 for .vts. A fitting extension stays as typed in any
    // case, another one is replaced, and a missing one is added. Just the last extension counts,
    // so 表.v1.xlsx becomes 表.v1.vts, and the dot in the folder a.b is not taken for one.
    const Case cases[] = {
        {"/tmp/a.b/表.xlsx", 0, "/tmp/a.b/表.xlsx", F1FileExcel},
        {"/tmp/a.b/表.XLSX", 0, "/tmp/a.b/表.XLSX", F1FileExcel},
        {"/tmp/a.b/表.txt", 0, "/tmp/a.b/表.xlsx", F1FileExcel},
        {"/tmp/a.b/表", 0, "/tmp/a.b/表.xlsx", F1FileExcel},
        {"/tmp/a.b/表.v1.xlsx", 1, "/tmp/a.b/表.v1.vts", F1FileBook},
        {"/tmp/表.Vts", 1, "/tmp/表.Vts", F1FileBook},
    };
    for (const Case &c : cases) {
        const TRpTempletExportFile file = TempletExportFile(QString::fromUtf8(c.Chosen), c.Filter);
        EXPECT_EQ(file.FileName, QString::fromUtf8(c.Written)) << c.Chosen;
        EXPECT_EQ(file.Type, c.Type) << c.Chosen;
    }
}

// A standard template 工资表 of system 1, table set 1, with a note, a few
// texts and a page break: two pages.
class TempletDesignPrint : public AdminCatalogTest
{
protected:
    void SetUp() override
    {
        AdminCatalogTest::SetUp();
        // The window is built on the connection, so it must not be created when the base set-up
        // failed or skipped.
        if (HasFatalFailure() || IsSkipped())
            return;
        window = std::make_unique<TfrmRpTempletDesign>(Conn());
        window->resize(1000, 700);
        ShowActive(window.get());
        {
            // Creating a template asks for its kind first; accepting the dialog unchanged gives
            // the standard one.
            ModalWatcher watcher([](QWidget *modal) {
                if (auto *kind = qobject_cast<TfrmRpTempletDesignNew *>(modal))
                    kind->accept();
            });
            window->actFileNew->trigger();
        }
        TempletDesignInfo &info = window->Info();
        info.ClassID = 1;
        info.TBID = 1;
        info.ZBID = 7;
        info.Name = QStringLiteral("职工工资表");
        info.NoteText = QStringLiteral("注：金额单位为元");
        // The names are read after the ids are set, because they depend on them: the print test
        // expects 工资统计 and 月报, which are not assigned in this fixture.
        window->ReadNames();
        TF1Book &book = window->Book();
        ChangeTempletSizes(book, info, 2, 2, 10, 2); // as wide as a portrait page
        window->RefreshLayout(true);
        book.SetText(1, 3, QStringLiteral("职工人数"));
        book.SetText(3, 1, QStringLiteral("第一分公司"));
        book.SetText(9, 1, QStringLiteral("第二分公司"));
        // The break falls above row 9, so 第一分公司 in row 3 prints on the first page and 第二分公司 on the
        // second.
        book.AddRowPageBreak(9);
        // Filling the template is not to count as an edit, so that a test can tell whether a
        // command itself marks it dirty.
        info.Dirty = false;
    }
    void TearDown() override
    {
        if (window)
            window->Info().Dirty = false;
        // The window works on the fixture's connection and therefore has to be destroyed before
        // the base class tears down.
        window.reset();
        AdminCatalogTest::TearDown();
    }
    // The reference leads into the window's print object: changes made through it take effect in
    // the next print, and it is valid while the window lives.
    TveF1BookReport &report() { return window->PrintObject().Report(); }

    std::unique_ptr<TfrmRpTempletDesign> window;
    // The folder is deleted with the fixture, and the printed and exported files go with it.
    QTemporaryDir dir;
};

TEST_P(TempletDesignPrint, PrintedPagesCarryTheTitleTheNoteAndThePageMacros)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    if (GetReportInfo().PrinterInstalled())
        GTEST_SKIP() << "a printer is installed here: printing would not write a PDF file";
    // The three texts below mix fixed words with macros, and the page numbers must come out anew
    // on every page while the total stays 2.
    report().TitleLeft.SetText(QStringLiteral("&[系统名称] &[套表名称] 表号&[子表编号,汉字]"));
    report().FooterCenter.SetText(QStringLiteral("第&[子表页号,汉字]张 共&[总页数]张"));
    report().FooterRight.SetText(QStringLiteral("P&[子表页号,数字]/&[总页数]")); // Latin text and digits only
    const QString pdf = dir.filePath(QStringLiteral("工资.pdf"));
    {
        QStringList titles;
        // ChooseFile answers the file dialog and notes its title, so the check below also shows
        // that no second dialog was asked for.
        ModalWatcher watcher(ChooseFile(pdf, &titles));
        window->actFilePrint->trigger();
        EXPECT_EQ(titles, QStringList{QStringLiteral("打印到 PDF 文件")});
    }
    // Setting this variable keeps a copy of the PDF for viewing, as the original vanishes with the
    // temporary folder.
    if (qEnvironmentVariableIsSet("KORP_KEEP_PRINT_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("KORP_KEEP_PRINT_PDF"));
    const QStringList pages = PdfPages(pdf);
    // The count must be right before going on, because the loop and the last checks index both
    // pages.
    ASSERT_EQ(pages.size(), 2) << pages.join(QLatin1Char('\f')).toStdString();
    const QString words[] = {QStringLiteral("一"), QStringLiteral("二")};
    for (int page = 0; page < 2; ++page) {
        const QString &text = pages[page];
        EXPECT_TRUE(text.contains(QStringLiteral("职工工资表"))) << text.toStdString();
        EXPECT_TRUE(text.contains(Readable(QStringLiteral("工资统计 月报 表号七")))) << text.toStdString();
        EXPECT_TRUE(text.contains(Readable(QStringLiteral("注：金额单位为元")))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("第%1张 共2张").arg(words[page]))) << text.toStdString();
        // The loop counts from 0 and the print from 1, so the pages must read P1/2 and P2/2.
        EXPECT_TRUE(text.contains(QStringLiteral("P%1/2").arg(page + 1))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("职工人数"))) << text.toStdString(); // the title rows repeat
        // Macros begin with an ampersand, so one left in the output would mean a macro was printed
        // unexpanded.
        EXPECT_FALSE(text.contains(QLatin1Char('&'))) << text.toStdString();
    }
    EXPECT_TRUE(pages[0].contains(QStringLiteral("第一分公司")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("第二分公司")));
    // The note was the footer of this print only; the job carried the template's name.
    EXPECT_TRUE(report().Footer.Strings.isEmpty());
    EXPECT_EQ(report().PrinterTitle, QStringLiteral("职工工资表"));
    EXPECT_FALSE(window->Info().Dirty);
}

TEST_P(TempletDesignPrint, PreviewAndPageSetupShowTheTemplateAndItsSettingsAreSaved)
{
    // The texts are taken while the preview is open and checked after it has closed, so they are
    // declared outside the watcher's scope.
    QString caption, status;
    {
        ModalWatcher watcher([&](QWidget *modal) {
            auto *preview = dynamic_cast<TfrmVeF1BookPreview *>(modal);
            ASSERT_TRUE(preview) << modal->metaObject()->className();
            caption = preview->windowTitle();
            status = preview->StatusText();
            preview->resize(900, 700);
            SaveGrab(preview, QStringLiteral("RpTempletDesignPreview"));
            // Closing the preview is required here, since the key press below does not return
            // while it is open.
            preview->Action("tbtClose")->trigger();
        });
        window->activateWindow();
        // A key shortcut works in the active window, and activation by the window system takes
        // time, so the test waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window->F1, Qt::Key_P, Qt::ControlModifier);
        // Exactly one window proves that the key press reached the preview command, which a silent
        // miss would otherwise hide.
        EXPECT_EQ(watcher.Seen(), 1);
    }
    EXPECT_EQ(caption, QStringLiteral("打印预览"));
    // The second page comes from the row break set in SetUp.
    EXPECT_EQ(status, QStringLiteral("第 1 页，共 2 页"));
    EXPECT_FALSE(window->Info().Dirty); // only looked at
    EXPECT_TRUE(report().Footer.Strings.isEmpty());

    QString footerShown;
    {
        ModalWatcher watcher([&](QWidget *modal) {
            auto *setup = dynamic_cast<TfrmVeCellSetting *>(modal);
            ASSERT_TRUE(setup) << modal->metaObject()->className();
            // Block 4 is the footer. The setup shows the note there although the report's own
            // footer is empty before and after.
            footerShown = setup->BlockEdits[4]->toPlainText();
            setup->PCMain->setCurrentIndex(1);
            setup->edtLeftMargin->setValue(25);
            SaveGrab(setup, QStringLiteral("RpTempletDesignPageSetup"));
            setup->accept();
        });
        window->actFilePageSetup->trigger();
    }
    EXPECT_EQ(footerShown, QStringLiteral("注：金额单位为元"));
    // The margin is stored in tenths of the unit entered: 25 in the field becomes 250.
    EXPECT_EQ(report().Margin.Left, 250);
    EXPECT_TRUE(report().Footer.Strings.isEmpty());
    EXPECT_TRUE(window->Info().Dirty); // the settings are kept with the next save

    {
        // Saving brings up the save-as dialog and may bring up a message box, so the watcher
        // handles both kinds. The id 7 entered here is the one loaded again below.
        ModalWatcher watcher([](QWidget *modal) {
            if (auto *saveAs = qobject_cast<TfrmRpTempletSaveAs *>(modal)) {
                saveAs->edtID->setText(QStringLiteral("7"));
                saveAs->edtName->setText(QStringLiteral("职工工资表"));
                saveAs->btOK->click();
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                box->accept();
            }
        });
        ASSERT_TRUE(window->FileSave());
    }
    // Margin and title are spoiled in memory first, so that the right values afterwards can only
    // have come from the stored template.
    report().Margin.Left = 100;
    report().Title.SetText(QString());
    window->LoadTemplet(1, 1, 7);
    EXPECT_EQ(report().Margin.Left, 250);
    // The title is kept as a macro rather than as 职工工资表, so it follows the template's name when it
    // is expanded.
    EXPECT_EQ(report().Title.JoinedLines(), QStringLiteral("&[子表名称]"));
    EXPECT_EQ(report().Title.Font.Size, 16);
    EXPECT_TRUE(report().Footer.Strings.isEmpty()); // the note is not stored as a footer
}

// Answers the export dialog with a file and a filter, a question with 否.
ModalWatcher::Answer ExportAnswer(const QString &file, const QString &filter, QStringList *messages = nullptr)
{
    // The returned answer outlives this call and copies file and filter, but messages stays a
    // pointer, so the caller's list must exist as long as the watcher.
    return [file, filter, messages, choose = ChooseFile(file)](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("导出"));
            // The filter is set before the file is chosen, because it decides the extension and
            // the type that are written.
            dialog->selectNameFilter(filter);
            choose(modal);
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            if (messages)
                *messages << box->text();
            // A box with a 否 button is a question and is declined; the rest, which just inform,
            // fall through to the accept below.
            for (QAbstractButton *button : box->buttons()) {
                if (button->text().startsWith(QStringLiteral("否"))) {
                    button->click();
                    return;
                }
            }
            box->accept();
        }
    };
}

TEST_P(TempletDesignPrint, ExportWritesWorkbooksOtherProgramsRead)
{
    // The format applies to the selection, here rows 1 to 2 of column 1, which a spreadsheet calls
    // A1:A2.
    window->Book().SetSelection(1, 1, 2, 1);
    TF1CellFormat merged;
    merged.SetMergeCells(true);
    window->Book().SetCellFormat(merged);
    {
        // The file is named .txt on purpose: the Excel filter must turn it into .xlsx, and nothing
        // may be written under the typed name.
        ModalWatcher watcher(
            ExportAnswer(dir.filePath(QStringLiteral("模板.txt")), QStringLiteral("Excel 文件(*.xlsx)")));
        window->actFileExport->trigger();
    }
    const QString xlsx = dir.filePath(QStringLiteral("模板.xlsx"));
    ASSERT_TRUE(QFile::exists(xlsx));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("模板.txt"))));
    // A file under the name the extension was changed to is replaced only when the user says so.
    const auto bytes = [&xlsx] {
        QFile file(xlsx);
        // A file that cannot be opened gives an empty array, so a vanished workbook would not
        // equal the bytes written before.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray written = bytes();
    // A changed cell makes a new export differ from the first, so equal bytes afterwards prove
    // that the file was not replaced.
    window->Book().SetText(3, 2, QStringLiteral("改"));
    {
        QStringList asked;
        ModalWatcher watcher(
            ExportAnswer(dir.filePath(QStringLiteral("模板.txt")), QStringLiteral("Excel 文件(*.xlsx)"), &asked));
        window->actFileExport->trigger();
        // The question names the final .xlsx path, not the .txt that was typed, since that is the
        // file at stake.
        EXPECT_EQ(asked, QStringList{QStringLiteral("%1 已经存在，要替换吗?").arg(xlsx)});
    }
    EXPECT_EQ(bytes(), written);
    QProcess python;
    // The script prints the workbook as JSON, which gives a reading by a library independent of
    // the grid that wrote it.
    python.start(QStringLiteral(KORP_PYTHON3), {QStringLiteral(KORP_XLSX_FIXTURES), QStringLiteral("dump"), xlsx});
    if (python.waitForFinished(60'000) && python.exitCode() == 0) {
        const QJsonObject sheet =
            QJsonDocument::fromJson(python.readAllStandardOutput()).object()["sheets"].toArray()[0].toObject();
        const QJsonObject cells = sheet["cells"].toObject();
        // Cells are keyed by spreadsheet address: the text set at row 1, column 3 is C1, and row
        // 9, column 1 is A9.
        EXPECT_EQ(cells["C1"].toObject()["value"].toString(), QStringLiteral("职工人数"));
        EXPECT_EQ(cells["A9"].toObject()["value"].toString(), QStringLiteral("第二分公司"));
        EXPECT_TRUE(sheet["merges"].toArray().contains(QStringLiteral("A1:A2")));
    } else {
        ADD_FAILURE() << "openpyxl did not read the workbook: " << python.readAllStandardError().toStdString();
    }

    {
        // No extension is typed, so the second filter has to supply .vts; the import at the end
        // opens the file under that name.
        ModalWatcher watcher(ExportAnswer(dir.filePath(QStringLiteral("模板")), QStringLiteral("VTS 格式(*.vts)")));
        window->actFileExport->trigger();
    }

    // A folder that is not there: told, nothing else changes.
    QStringList messages;
    {
        ModalWatcher watcher(ExportAnswer(dir.filePath(QStringLiteral("无/模板.xlsx")),
                                          QStringLiteral("Excel 文件(*.xlsx)"), &messages));
        window->actFileExport->trigger();
    }
    // An empty list must stop the test here, because last() needs at least one element.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("导出文件失败")));
    // Exporting, whether it succeeds, is declined or fails, does not mark the template as changed.
    EXPECT_FALSE(window->Info().Dirty);

    // The grid's own workbook comes back through the VTS import.
    window->Book().SetText(3, 1, QString());
    {
        ModalWatcher watcher(ChooseFile(dir.filePath(QStringLiteral("模板.vts"))));
        // Row 3 was blanked just before, so its text can return only from the file. The merged
        // cells must survive the round trip as well.
        window->actFileInPortVTS->trigger();
    }
    EXPECT_EQ(window->Book().Text(3, 1), QStringLiteral("第一分公司"));
    EXPECT_EQ(window->Book().MergedAreaAt(1, 1), (TF1Range{1, 1, 2, 1}));
}

TEST_P(TempletDesignPrint, AnAdvancedTemplateTakesAStatisticalFormOfAnotherProgramWhole)
{
    QProcess python;
    // The script writes the sample workbooks into the temporary folder, and statistical_form.xlsx
    // is among them.
    python.start(QStringLiteral(KORP_PYTHON3),
                 {QStringLiteral(KORP_XLSX_FIXTURES), QStringLiteral("write"), dir.path()});
    if (!python.waitForFinished(60'000) || python.exitCode() != 0)
        GTEST_SKIP() << "python3 with openpyxl is not installed: " << python.readAllStandardError().toStdString();
    {
        ModalWatcher watcher([](QWidget *modal) {
            if (auto *kind = qobject_cast<TfrmRpTempletDesignNew *>(modal)) {
                // The kind is switched from the standard one that SetUp accepted, and the
                // assertion below confirms it before the import starts.
                kind->rbAdvanced->setChecked(true);
                kind->accept();
            }
        });
        window->actFileNew->trigger();
    }
    ASSERT_FALSE(window->Info().IsStandard);
    {
        ModalWatcher watcher(ChooseFile(dir.filePath(QStringLiteral("statistical_form.xlsx"))));
        window->actFileInPortExcel->trigger();
    }
    const TF1Book &book = window->Book();
    EXPECT_EQ(book.Text(1, 1), QStringLiteral("2024年工资统计表"));
    EXPECT_EQ(book.CellXf(1, 1).Font.Name, QStringLiteral("黑体"));
    EXPECT_EQ(book.CellXf(1, 1).Font.Size, 14);
    // A range is given as first row, first column, last row, last column. The cell asked about
    // lies inside the merge, not at its start, so the lookup must find the area from a covered
    // cell.
    EXPECT_EQ(book.MergedAreaAt(1, 3), (TF1Range{1, 1, 1, 4}));
    EXPECT_EQ(book.MergedAreaAt(3, 1), (TF1Range{2, 1, 3, 1}));
    EXPECT_EQ(book.MergedAreaAt(2, 3), (TF1Range{2, 2, 2, 3}));
    EXPECT_EQ(book.MergedAreaAt(3, 4), (TF1Range{2, 4, 3, 4}));
    EXPECT_EQ(book.Text(2, 2), QStringLiteral("工资总额"));
    EXPECT_EQ(book.Text(3, 3), QStringLiteral("上年"));
    // The samples are a merged heading, a lower heading and a body cell at the table's edge, so
    // borders, centring and wrapping are checked in different parts of the form.
    for (const auto &[row, col] : {std::pair{2, 1}, {3, 3}, {5, 4}}) {
        const TF1CellFormat format = book.CellFormatAt(row, col);
        for (int side : {F1BorderTop, F1BorderLeft, F1BorderBottom, F1BorderRight})
            EXPECT_EQ(format.BorderStyle(side), F1LineThin) << row << "," << col << " side " << side;
        EXPECT_EQ(format.AlignHorizontal(), F1HAlignCenter) << row << "," << col;
        EXPECT_TRUE(format.WordWrap()) << row << "," << col;
    }
    // FormattedText gives the value as displayed, so these lines check that number, percent and
    // date formats were taken over with the values.
    EXPECT_EQ(book.FormattedText(4, 2), QStringLiteral("12,345.68"));
    EXPECT_EQ(book.FormattedText(4, 4), QStringLiteral("12.5%"));
    EXPECT_EQ(book.FormattedText(5, 2), QStringLiteral("2024年3月5日"));
    // Widths are in 1/256 of a character, so column A is about 16 characters wide and the
    // tolerance is one character.
    EXPECT_NEAR(book.ColWidth(1), 16 * 256, 256);
    EXPECT_NEAR(book.ColWidth(2), 14 * 256, 256);
    EXPECT_EQ(book.ColWidth(3), book.ColWidth(2)); // one width over a range of columns
    // Heights are in twentieths of a point, so 18 points give 360.
    EXPECT_EQ(book.RowHeight(5), 360);             // the sheet's default of 18 points
    // The number 7 set in SetUp must be gone, so the imported form does not pass for that
    // template.
    EXPECT_EQ(window->Info().ZBID, -1);
    EXPECT_TRUE(window->Info().Dirty);
    SaveGrab(window.get(), QStringLiteral("RpTempletDesignFormImport"));
}

// The macro and export file tests stand outside this suite and run once, as they need no database.
KORP_DB_TEST_ENGINES(TempletDesignPrint);

} // namespace
