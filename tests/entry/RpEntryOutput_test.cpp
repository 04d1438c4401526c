// Printing, Excel output and the engine and library commands of the editor,
// through its window and its print object: pages printed into a PDF file
// and read back with pdftotext, workbooks read back with python3-openpyxl,
// the page settings stored with the sub-table, a library that is not there,
// and an aggregation that fails or succeeds.

#include "DMConnUnt.h"
#include "ModalWatcher.h"
#include "PdfText.h"
#include "ProgramFolderFixture.h"
#include "PublicVar_Lib.h"
#include "RpEntryCommands.h"
#include "RpEntryFixture.h"
#include "RpEntryPrint.h"
#include "TF1Book6.h"
#include "TF1Clipboard.h"
#include "WidgetHelpers.h"
#include "WorkbookCells.h"
#include "frmRpEntryMgrUnt.h"
#include "frmRpSumFCUnt.h"
#include "frmVeCellSettingUnt.h"
#include "frmVeF1BookPreviewUnt.h"
#include "veAttribStrings.h"
#include "veReportF1Book.h"
#include "veReportInfo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A report over March to May 2024, shared by the tests that need no database. Sub-table number 12
// has two digits, so its form in Chinese numerals, 十二, is tested too.
TRpSelZBDW Report()
{
    TRpSelZBDW report;
    report.ClassID = 1;
    report.TBID = 2;
    report.ZBID = 12;
    report.DWID = 9;
    report.StartDate = QDate(2024, 3, 1);
    report.EndDate = QDate(2024, 5, 1);
    report.ClassName = QStringLiteral("人事");
    report.TBName = QStringLiteral("月报");
    report.ZBName = QStringLiteral("收入情况表");
    report.DWName = QStringLiteral("第一分厂");
    return report;
}

// Checks the values that SetPrintMacros puts behind the macro names, first one by one for dates
// and page numbers, then through a text with all the names and numbers of the report.
TEST(RpEntryPrintMacros, MonthlyAndYearlyReports)
{
    struct Case
    {
        TRpEntryMacroDates Dates;
        int Page, Pages;
        const char *Start, *End, *PageDigits, *PageWords;
    };
    // A monthly report prints the months of its own period. A yearly one ignores that period and
    // prints the whole year of the date handed in, so 2003-01-01 gives January 1 to December 31,
    // 2003. With a page count of 0 both page macros are empty.
    const Case cases[] = {
        {{true, QDate(2003, 1, 1)}, 2, 3, "2024年3月", "2024年5月", "2", "二"},
        {{false, QDate(2003, 1, 1)}, 1, 1, "2003年1月1日", "2003年12月31日", "1", "一"},
        {{true, QDate()}, 1, 0, "2024年3月", "2024年5月", "", ""},
    };
    for (const Case &c : cases) {
        TReportMacro macro;
        SetPrintMacros(macro, Report(), c.Dates, c.Page, c.Pages);
        // The fallback "?" tells a macro that was not set from one set to an empty text, which the
        // last case expects.
        const auto value = [&macro](const char *name) { return macro.GetValue(QString::fromUtf8(name), "?"); };
        EXPECT_EQ(value("[起始日期]"), QString::fromUtf8(c.Start)) << c.Start;
        EXPECT_EQ(value("[截止日期]"), QString::fromUtf8(c.End)) << c.Start;
        EXPECT_EQ(value("[子表页号,数字]"), QString::fromUtf8(c.PageDigits)) << c.Pages;
        EXPECT_EQ(value("[子表页号,汉字]"), QString::fromUtf8(c.PageWords)) << c.Pages;
    }
    TReportMacro macro;
    SetPrintMacros(macro, Report(), {true, {}}, 1, 1);
    // In a text a macro is written with a leading &, while GetValue takes the bracketed name
    // alone. The sub-table number 12 comes out once as digits and once as 十二.
    EXPECT_EQ(macro.Expand(QStringLiteral("&[系统编号]/&[套表编号]/&[子表编号,数字]/&[子表编号,汉字]/&[单位编号]/"
                                          "&[系统名称]/&[套表名称]/&[子表名称]/&[单位名称]")),
              QStringLiteral("1/2/12/十二/9/人事/月报/收入情况表/第一分厂"));
}

// Both records are built from the open report alone. The check names one sub-table and one unit in
// fields that hold lists as text, and the send period depends on monthly or yearly mode.
TEST(RpEntryCommandRecords, CheckOfTheOpenSubTableAndTheSendDiskPeriod)
{
    TRpSelZBDW report = Report();
    report.Flag = 2;
    // The names are joined with commas, so a name that contains one must be quoted or it would
    // read as two. The unit name has no comma and stays unquoted.
    report.ZBName = QStringLiteral("收入,支出表");
    const TRpCheckZBsParam check = MakeCheckZBsParam(report);
    EXPECT_EQ(check.DWFlag, 2);
    EXPECT_EQ(check.TBID, 2);
    EXPECT_EQ(check.ZBIDs, "12");
    EXPECT_EQ(check.DWIDs, "9");
    EXPECT_EQ(check.StartDates, "2024-03-01");
    EXPECT_EQ(check.EndDates, "2024-05-01");
    EXPECT_EQ(check.ZBNames, QStringLiteral("\"收入,支出表\""));
    EXPECT_EQ(check.DWNames, QStringLiteral("第一分厂"));
    EXPECT_TRUE(check.ErrorFile);

    // A start in the middle of a month must go back to its first day: March 15 becomes March 1.
    report.StartDate = QDate(2024, 3, 15);
    const TRpSendDataParam monthly = MakeSendDataParam(report, true, QDate(2003, 1, 1));
    EXPECT_EQ(monthly.StartDate, QDate(2024, 3, 1));
    EXPECT_EQ(monthly.EndDate, QDate(2024, 5, 1));
    EXPECT_EQ(monthly.DWFlag, 2);
    // Yearly: the report date, whatever period the window shows.
    const TRpSendDataParam yearly = MakeSendDataParam(report, false, QDate(2003, 1, 1));
    EXPECT_EQ(yearly.StartDate, QDate(2003, 1, 1));
    EXPECT_EQ(yearly.EndDate, QDate(2003, 1, 1));
}

// Opens sub-table 5 with a one-mark note, in monthly mode. The tests work on real windows whose
// modal dialogs are answered by a ModalWatcher, since a dialog stops the calling code until it is
// closed.
class RpEntryOutputTest : public RpEntryFixture
{
protected:
    void SetUp() override
    {
        RpEntryFixture::SetUp();
        // A skip or a failed assertion in the base SetUp only leaves that function, so it has to
        // be asked for here before the database is used.
        if (HasFatalFailure() || IsSkipped())
            return;
        AddCatalogue();
        AddZB(5, true);
        // The definition has a single number mark, ①, which is filled from the row with index 1
        // inserted below.
        ASSERT_TRUE(
            Conn().ExecSQLValues("UPDATE Rp_ZB SET sNoteInfo=? WHERE sZBID=5", {QStringLiteral("注：金额单位为元①")}));
        // Unit 9's note number of January: the printed note shows it without brackets.
        ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_SJ_NoteFloat (sClassID, sTBID, sZBID, sDWID, sStartDate, "
                                         "sEndDate, sIndex, sFlag, sData) VALUES (1, 2, 5, 9, ?, ?, 1, 1, 8)",
                                         {Jan, Jan}));
        LoginGlobals().IsMonthType = true;
    }
    void TearDown() override
    {
        // The login globals are shared by the whole process, so the monthly mode set above must
        // not reach the next test.
        ResetLoginGlobals();
        RpEntryFixture::TearDown();
    }
    // The names are set by hand because OpenReport is given numbers only, and the print macros and
    // the title need them. Unit 9 is the ordinary unit; any other number gets the name of the
    // total unit.
    void Open(TRpEntryMgrInfo &info, int flag = 1, int dwId = 9)
    {
        info.Flag = flag;
        info.ClassName = QStringLiteral("人事");
        info.TBName = QStringLiteral("月报");
        info.ZBName = QStringLiteral("收入情况表");
        info.DWName = dwId == 9 ? QStringLiteral("第一分厂") : QStringLiteral("汇总单位");
        info.OpenReport(1, 2, 5, dwId, Jan, Jan);
    }
    QString StoredSettings()
    {
        QSqlQuery query = Conn().OpenQuery(QStringLiteral("SELECT sPrintSetup FROM Rp_ZB WHERE sZBID=5"), {});
        // "?" stands for a missing row, so an empty result really means that the row is there
        // without settings.
        return query.next() ? query.value(0).toString() : QStringLiteral("?");
    }
    // Gives null when the window has no such action, which the upload test relies on.
    static QAction *Action(QWidget &window, const char *name) { return window.findChild<QAction *>(name); }
    // 输出到 Excel of the window into file, chosen in its dialog: the messages shown.
    static QStringList ExportToExcel(QWidget &window, const QString &file)
    {
        QStringList messages;
        // One export can raise two kinds of modal window. A message box is noted and accepted, and
        // anything else is taken for the file dialog and given the path. The watcher must exist
        // before the trigger, which returns after the dialogs are closed.
        ModalWatcher watcher([&, choose = ChooseFile(file)](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                messages << box->text();
                box->accept();
            } else {
                choose(modal);
            }
        });
        Action(window, "actFileToExcel")->trigger();
        return messages;
    }
    QTemporaryDir dir;
};

// Prints to a PDF through the file dialog and looks for each part in the text read back: title and
// footer with their macros replaced, the note with its number, a label and a figure.
TEST_P(RpEntryOutputTest, PrintedPagesCarryTheReportTheNoteAndItsMacros)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    // With a printer present the pages would go to it and there would be no file to read.
    if (GetReportInfo().PrinterInstalled())
        GTEST_SKIP() << "a printer is installed here: printing would not write a PDF file";
    TF1Book grid;
    TRpEntryMgrInfo info(Rp(), &grid);
    Open(info);
    StoreRow(1, {1250, 2, 3});
    // StoreRow writes to the database behind the back of info, so the figures reach the grid only
    // by reloading.
    info.ReloadData();
    TRpEntryPrint print(info, Conn());
    print.PrepareReport(); // the sub-table's settings, which the blocks below change
    print.Report().TitleLeft.SetText(QStringLiteral("&[单位名称] &[起始日期] 表号&[子表编号,汉字]"));
    print.Report().FooterCenter.SetText(QStringLiteral("第&[子表页号,汉字]页"));
    const QString pdf = dir.filePath(QStringLiteral("收入.pdf"));
    {
        // Print asks for the file name in a dialog, so the answer has to be waiting before the
        // call.
        ModalWatcher watcher(ChooseFile(pdf));
        print.Print();
    }
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString &text = pages[0];
    // The sub-table is number 5, so the macro for its number in Chinese numerals gives 五.
    EXPECT_TRUE(text.contains(Readable(QStringLiteral("第一分厂 2024年1月 表号五")))) << text.toStdString();
    EXPECT_TRUE(text.contains(Readable(QStringLiteral("注：金额单位为元 8")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第一页"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1250"))) << text.toStdString();
    EXPECT_TRUE(text.contains(Readable(QStringLiteral("工资")))) << text.toStdString();
    EXPECT_TRUE(print.Report().Footer.Strings.isEmpty());
    EXPECT_EQ(print.Report().PrinterTitle, QStringLiteral("收入情况表"));
    EXPECT_EQ(StoredSettings(), QString()); // printing stores no settings
}

// Follows the stored settings through three steps: a cancelled page setup leaves them empty, an
// accepted one writes them, and a preview writes them again after they were cleared.
TEST_P(RpEntryOutputTest, PageSetupStoresOnlyWhenAcceptedAndPreviewAlwaysStores)
{
    TfrmRpEntryMgr window(Rp());
    Open(window.EntryInfo());
    ShowActive(&window);
    QString footerShown;
    {
        ModalWatcher watcher([&](QWidget *modal) {
            auto *setup = dynamic_cast<TfrmVeCellSetting *>(modal);
            ASSERT_TRUE(setup) << modal->metaObject()->className();
            // The text is copied while the dialog is open, as the dialog may be gone once the
            // trigger returns.
            footerShown = setup->BlockEdits[4]->toPlainText();
            setup->reject();
        });
        Action(window, "actFileSetup")->trigger();
        // Shows that the handler ran once; without a dialog the checks inside it would not have
        // been made at all.
        EXPECT_EQ(watcher.Seen(), 1);
    }
    // The mark ① has become the stored 8 with a blank on each side, so the text ends in a blank.
    EXPECT_EQ(footerShown, QStringLiteral("注：金额单位为元 8 "));
    EXPECT_EQ(StoredSettings(), QString());
    {
        ModalWatcher watcher([](QWidget *modal) {
            auto *setup = dynamic_cast<TfrmVeCellSetting *>(modal);
            ASSERT_TRUE(setup) << modal->metaObject()->className();
            setup->PCMain->setCurrentIndex(1);
            // The margin entered as 25 is looked for as 250 in the stored text, ten times the
            // number in the field.
            setup->edtLeftMargin->setValue(25);
            SaveGrab(setup, QStringLiteral("RpEntryPageSetup"));
            setup->accept();
        });
        Action(window, "actFileSetup")->trigger();
    }
    EXPECT_TRUE(StoredSettings().contains(QStringLiteral("250"))) << StoredSettings().toStdString();

    // Clears the row behind the window's back. The window still holds the margin, so 250 can
    // return to the row only if the preview stores it.
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("UPDATE Rp_ZB SET sPrintSetup='' WHERE sZBID=5")));
    QString status;
    {
        ModalWatcher watcher([&](QWidget *modal) {
            auto *preview = dynamic_cast<TfrmVeF1BookPreview *>(modal);
            ASSERT_TRUE(preview) << modal->metaObject()->className();
            // The status has to be read before the close button is triggered, which ends the modal
            // preview.
            status = preview->StatusText();
            preview->resize(900, 700);
            SaveGrab(preview, QStringLiteral("RpEntryPreview"));
            preview->Action("tbtClose")->trigger();
        });
        Action(window, "actFilePreview")->trigger();
        EXPECT_EQ(watcher.Seen(), 1);
    }
    EXPECT_EQ(status, QStringLiteral("第 1 页，共 1 页"));
    // Stored although nothing was changed; the margin set before is still there.
    EXPECT_TRUE(StoredSettings().contains(QStringLiteral("250"))) << StoredSettings().toStdString();
}

// Exports one workbook and reads its cells with another program, then exports to a path that
// cannot be written and expects one message and no file.
TEST_P(RpEntryOutputTest, ExcelOutputIsAWorkbookOtherProgramsReadAndAFailureIsTold)
{
    TfrmRpEntryMgr window(Rp());
    Open(window.EntryInfo());
    StoreRow(1, {1250, 2.5, 3});
    window.EntryInfo().ReloadData();
    ShowActive(&window);
    const QString xlsx = dir.filePath(QStringLiteral("收入.xlsx"));
    EXPECT_EQ(ExportToExcel(window, xlsx), QStringList{QStringLiteral("成功的输出文件到 \n") + xlsx});
    const QJsonObject cells = WorkbookCells(xlsx);
    // The report starts under the two title rows.
    EXPECT_EQ(cells["A3"].toObject()["value"].toString(), QStringLiteral("收入情况表"));
    EXPECT_EQ(cells["A5"].toObject()["value"].toString(), QStringLiteral("工资"));
    // Sheet rows lie two below grid rows: the first figure is grid row 3, column 2, and so cell
    // B5.
    EXPECT_EQ(cells["B5"].toObject()["value"].toDouble(), 1250);
    EXPECT_EQ(cells["C5"].toObject()["value"].toDouble(), 2.5);
    // The row of the note is not fixed here, so all cells are searched. Trimming takes off the
    // blank that follows the number.
    bool noteFound = false;
    for (const QJsonValue &cell : cells)
        noteFound |= cell.toObject()["value"].toString().trimmed() == QStringLiteral("注：金额单位为元 8");
    EXPECT_TRUE(noteFound) << QJsonDocument(cells).toJson().toStdString();

    // The folder 无 does not exist, so the file cannot be created there.
    const QString nowhere = dir.filePath(QStringLiteral("无/收入.xlsx"));
    const QStringList failed = ExportToExcel(window, nowhere);
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed[0].startsWith(QStringLiteral("输出文件失败"))) << failed[0].toStdString();
    EXPECT_FALSE(QFile::exists(nowhere));
}

// Figures go out as numbers whatever the grid keeps them as: typed and
// pasted ones as entered, stored ones at full precision rather than the five
// decimals shown, each in its cell's own number format ("#,##0.00" in the
// last column of the template); the read-only placeholder stays text.
TEST_P(RpEntryOutputTest, ExcelOutputWritesFiguresAsNumbersAtFullPrecision)
{
    {
        // The number format belongs to the template, so the template is read, changed and stored
        // before the window opens the report.
        QSqlQuery templet = Conn().OpenQuery(QStringLiteral("SELECT sTemplet FROM Rp_ZB WHERE sZBID=5"), {});
        ASSERT_TRUE(templet.next());
        TF1Book book;
        book.ReadFromBytes(templet.value(0).toByteArray());
        TF1CellFormat format;
        format.SetNumberFormat(QStringLiteral("#,##0.00"));
        // Rows 3 to 5 of column 4 are the figure cells of the last column, later D5 to D7 in the
        // workbook.
        book.SetCellFormat(TF1Range{3, 4, 5, 4}, format);
        ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sTemplet=? WHERE sZBID=5", {book.WriteToBytes()}));
    }
    TfrmRpEntryMgr window(Rp());
    TF1Book &book = *window.GridWidget()->Book();
    TF1MemoryClipboard clipboard;
    // Pasting takes its text from this object, so the test neither needs nor changes the system
    // clipboard.
    book.SetClipboard(&clipboard);
    Open(window.EntryInfo());
    StoreRow(1, {1.234567, 0, 2.3456789});
    window.EntryInfo().ReloadData();
    ShowActive(&window);
    window.GridWidget()->setFocus();
    // Grid row 4, column 3 becomes C6 in the workbook.
    book.SetActiveCell(4, 3);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12.125"));
    // The focus widget is asked for again, because typing may have moved the focus into a cell
    // editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Tabs part the cells and the line end closes the row, so pasting at row 5, column 2 fills
    // columns 2 to 4.
    clipboard.Set(QStringLiteral("7\t8.1234567\t1234.5\r\n"), {});
    book.SetActiveCell(5, 2);
    QTest::keyClick(window.GridWidget(), Qt::Key_V, Qt::ControlModifier);
    // Makes sure that the paste arrived with all its digits before the export is judged.
    ASSERT_EQ(book.Text(5, 3), QStringLiteral("8.1234567"));

    const QString xlsx = dir.filePath(QStringLiteral("收入.xlsx"));
    ASSERT_EQ(ExportToExcel(window, xlsx), QStringList{QStringLiteral("成功的输出文件到 \n") + xlsx});
    const QJsonObject cells = WorkbookCells(xlsx);
    const struct
    {
        const char *cell;
        double value;
        const char *format;
    } figures[] = {
        {"B5", 1.234567, "General"}, {"D5", 2.3456789, "#,##0.00"},                             // stored
        {"C6", 12.125, "General"},                                                              // typed
        {"B7", 7, "General"},        {"C7", 8.1234567, "General"},  {"D7", 1234.5, "#,##0.00"}, // pasted
    };
    for (const auto &f : figures) {
        const QJsonObject cell = cells[QLatin1String(f.cell)].toObject();
        // Type "n" marks a numeric cell. The value alone would not be enough, since a figure could
        // also have been written as text.
        EXPECT_EQ(cell["type"].toString(), QStringLiteral("n")) << f.cell;
        EXPECT_EQ(cell["value"].toDouble(), f.value) << f.cell;
        EXPECT_EQ(cell["format"].toString(), QLatin1String(f.format)) << f.cell;
    }
    // B6 is grid row 4, column 2, next to the typed figure. It holds the placeholder, which must
    // not turn into a number.
    EXPECT_EQ(cells["B6"].toObject()["value"].toString(), QStringLiteral("—"));
    EXPECT_TRUE(cells["C5"].toObject()["value"].toVariant().isNull()); // stored 0: empty
    window.EntryInfo().Modified = false;
}

// Two commands need the same library, and each must tell that it is not there. The second half
// shows that saving comes first: when it fails, the command stops before the library is looked
// for.
TEST_P(RpEntryOutputTest, AMissingLibraryIsToldAndAFailedSaveStopsTheCheck)
{
    TfrmRpEntryMgr window(Rp());
    Open(window.EntryInfo());
    ShowActive(&window);
    {
        ModalWatcher watcher;
        Action(window, "actOOutCheck")->trigger();
        Action(window, "ActOInternalCheck")->trigger();
        // One message for each of the two commands; the loop below then holds both to the same
        // wording.
        ASSERT_EQ(watcher.MessageTexts().size(), 2);
        for (const QString &text : watcher.MessageTexts()) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("找不到程序库"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("libRpAssist.so"))) << text.toStdString();
        }
    }
    // Text in a figure cell: the save fails, and the wizard does not run on the stored figures.
    TF1Book &book = *window.GridWidget()->Book();
    book.SetEntry(3, 3, QStringLiteral("abc"));
    // The flag is set by hand so that the command finds a change and asks about saving.
    window.EntryInfo().Modified = true;
    {
        // Answers the save question with 是 and closes any box without such a button. The start of
        // the label is compared because it may carry more, such as a shortcut letter.
        ModalWatcher watcher([](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box);
            for (QAbstractButton *button : box->buttons())
                if (button->text().startsWith(QStringLiteral("是")))
                    return button->click();
            box->accept();
        });
        Action(window, "actOOutCheck")->trigger();
        const QStringList &texts = watcher.MessageTexts();
        // The first text is the question and the second tells of the failed save. A third would
        // mean that the command had gone on.
        ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
        EXPECT_EQ(texts[0], QStringLiteral("数据已经改变,需要保存吗?"));
        EXPECT_FALSE(texts[1].startsWith(QStringLiteral("找不到程序库"))) << texts[1].toStdString();
    }
    // After the failed save the entry still counts as changed, so it can be corrected and saved
    // later.
    EXPECT_TRUE(window.EntryInfo().Modified);
}

// The upload command exists depending on a library file in the program folder, here replaced by a
// folder of the test's own.
TEST_P(RpEntryOutputTest, TheUploadIsOfferedWhereItsLibraryIsAndLeavesNoSheetBehind)
{
    ProgramFolderFixture folder;
    {
        TfrmRpEntryMgr window(Rp());
        // The folder holds no library yet, so the window is built without the action.
        EXPECT_EQ(Action(window, "actUqSend"), nullptr);
    }
    // A file that is no library: told, and the sheet written for it is gone again.
    folder.WriteFile(QStringLiteral("libUq_SendMgr.so"), "not a library");
    // A second window is needed, because the library file was written after the first one was
    // built.
    TfrmRpEntryMgr window(Rp());
    Open(window.EntryInfo());
    ShowActive(&window);
    SaveGrab(&window, QStringLiteral("RpEntryOutputCommands"));
    QAction *send = Action(window, "actUqSend");
    ASSERT_NE(send, nullptr);
    ModalWatcher watcher;
    send->trigger();
    ASSERT_EQ(watcher.MessageTexts().size(), 1);
    // The message names OutputData, so it was the upload step that failed, since the file cannot
    // be loaded as a library.
    EXPECT_TRUE(watcher.MessageTexts()[0].contains(QStringLiteral("OutputData")));
    // The temporary sheet has to be removed on the failure path too, or it would stay in the temp
    // folder.
    EXPECT_FALSE(QFile::exists(TvePublicVar::GetTempPath() + QStringLiteral("Uq_SendData.~Tmp")));
}

// The help file is searched by the numbers of the report, here 2, 3 and 1, and the folder fills up
// step by step, so each step shows which file wins over those already there.
TEST(RpEntryHelpFile, TheSubTablesOwnDocumentComesBeforeTheGeneralOnes)
{
    ProgramFolderFixture folder;
    EXPECT_EQ(RpEntryHelpFile(2, 3, 1), QString());
    // Files from earlier steps stay. The general .chm wins over the general .html, and the
    // sub-table's own page over both. 2-3-11.doc belongs to another sub-table and must not match
    // 2-3-1, so the .html is still found; 2-3-1.doc then wins over it.
    const struct
    {
        const char *Written, *Found;
    } steps[] = {
        {"填报说明.html", "填报说明.html"},         {"填报说明.chm", "填报说明.chm"},
        {"RpHelp/2-3-1.html", "RpHelp/2-3-1.html"}, {"RpHelp/2-3-11.doc", "RpHelp/2-3-1.html"},
        {"RpHelp/2-3-1.doc", "RpHelp/2-3-1.doc"},
    };
    for (const auto &step : steps) {
        folder.WriteFile(QString::fromUtf8(step.Written), "help");
        EXPECT_EQ(RpEntryHelpFile(2, 3, 1), folder.Path(QString::fromUtf8(step.Found))) << step.Written;
    }
}

// 表间计算 (Ctrl+F5) without its wizard, the save question answered 否: the
// missing library is told and the typed figure stays on the grid, unsaved.
TEST_P(RpEntryOutputTest, TheCalculationWizardMissingKeepsTheTypedFigures)
{
    TfrmRpEntryMgr window(Rp());
    Open(window.EntryInfo());
    // 7 is stored and 45 is typed over it, so the checks at the end can tell the grid from the
    // database.
    StoreRow(1, {7, 0, 0});
    window.EntryInfo().ReloadData();
    ShowActive(&window);
    window.GridWidget()->setFocus();
    TF1Book &book = *window.GridWidget()->Book();
    book.SetActiveCell(3, 2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("45"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(book.Text(3, 2), QStringLiteral("45"));
    {
        // The mirror of the answer in the library test: the button starting with 否 is clicked, and
        // a box without one is accepted.
        ModalWatcher watcher([](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ASSERT_TRUE(box) << modal->metaObject()->className();
            for (QAbstractButton *button : box->buttons())
                if (button->text().startsWith(QStringLiteral("否")))
                    return button->click();
            box->accept();
        });
        QTest::keyClick(window.GridWidget(), Qt::Key_F5, Qt::ControlModifier);
        const QStringList &texts = watcher.MessageTexts();
        // Declining to save does not end the command. It goes on to the library, so the second
        // message is about that.
        ASSERT_EQ(texts.size(), 2) << texts.join(" | ").toStdString();
        EXPECT_EQ(texts[0], QStringLiteral("数据已经改变,需要保存吗?"));
        EXPECT_TRUE(texts[1].startsWith(QStringLiteral("找不到程序库"))) << texts[1].toStdString();
    }
    EXPECT_EQ(book.Text(3, 2), QStringLiteral("45"));
    EXPECT_TRUE(window.EntryInfo().Modified);
    // The database still has 7, which shows that nothing was saved along the way.
    EXPECT_EQ(Stored(1, 1).toDouble(), 7);
}

// Total unit 11 of data kind 2 with figures for March, April and May 2024.
class RpEntryTotalTest : public RpEntryOutputTest
{
protected:
    // Adds the total unit and its three months on top of the base set-up. The rows go in by SQL,
    // so the data table has to exist first.
    void SetUp() override
    {
        RpEntryOutputTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, ?, 2, ?, ?)",
                   {{11, "汇总单位", 3}});
        {
            // A passing grid and report, opened just for the table and gone at the end of the
            // block; the tests open their own.
            TF1Book grid;
            TRpEntryMgrInfo info(Rp(), &grid);
            Open(info, 2, 11); // makes the data table
        }
        // 1, 2 and 4 give a different sum for each choice of months, so 7 proves that all three
        // were added once.
        const double figures[] = {1, 2, 4};
        for (int month = 3; month <= 5; ++month)
            ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO " + Table
                                                 + " (sDWID, sStartDate, sEndDate, sFlag, sRow, C1, C2, C3) "
                                                   "VALUES (11, ?, ?, 2, 1, ?, 10, 0)",
                                             {QDate(2024, month, 1), QDate(2024, month, 1), figures[month - 3]}))
                << Conn().LastErrorText().toStdString();
    }
    const QStringList Months = {"2024-03-01", "2024-04-01", "2024-05-01"};
};

// Adds up three monthly rows into one row for March to May and expects the open window to move to
// that period by itself.
TEST_P(RpEntryTotalTest, MonthsAggregateIntoOnePeriodThatIsThenShown)
{
    TfrmRpEntryMgr window(Rp());
    Open(window.EntryInfo(), 2, 11);
    TRpEntryCommands commands(window.EntryInfo(), Rp(), &window, [] { return true; });
    // Data kind 2 may be totalled but not fetched.
    ASSERT_TRUE(commands.CanTotal());
    EXPECT_FALSE(commands.CanFetch());
    ASSERT_TRUE(commands.AggregateMonths(Months, QDate(2024, 3, 1), QDate(2024, 5, 1)));
    const TRpEntryMgrInfo &info = window.EntryInfo();
    EXPECT_EQ(info.StartDate, QDate(2024, 3, 1));
    EXPECT_EQ(info.EndDate, QDate(2024, 5, 1));
    EXPECT_EQ(window.GridWidget()->Book()->Text(3, 2), QStringLiteral("7"));
    // The second column holds 10 in each month, so its total is 30.
    EXPECT_EQ(window.GridWidget()->Book()->Text(3, 3), QStringLiteral("30"));
}

// First checks which grid cells lead to sources, then runs the look-up command before and after an
// aggregation, since the sources are known only from the records it leaves.
TEST_P(RpEntryTotalTest, ATotalCellLeadsBackToItsSources)
{
    TfrmRpEntryMgr window(Rp());
    Open(window.EntryInfo(), 2, 11);
    TRpEntryMgrInfo &info = window.EntryInfo();
    // Only the sub-table's figure cells, counted from the data area.
    const struct
    {
        // The data position is the grid row less 2 and the column less 1: (5, 4) is (3, 3). Zeros
        // mark cells just outside the area, above, left, below and right of it, for which no
        // result is expected.
        int Row, Col, DataRow, DataCol;
    } cells[] = {{3, 2, 1, 1}, {5, 4, 3, 3}, {2, 2, 0, 0}, {3, 1, 0, 0}, {6, 2, 0, 0}, {3, 5, 0, 0}};
    for (const auto &c : cells) {
        const std::optional<TRpSumFCPar> par = TotalCellAt(info, c.Row, c.Col);
        ASSERT_EQ(par.has_value(), c.DataRow > 0) << c.Row << "," << c.Col;
        if (par) {
            EXPECT_EQ(par->Row, c.DataRow);
            EXPECT_EQ(par->Col, c.DataCol);
            EXPECT_TRUE(par->IsStandardTable);
        }
    }
    TRpEntryCommands commands(info, Rp(), &window, [] { return true; });
    TF1Book &book = *window.GridWidget()->Book();
    book.SetActiveCell(3, 2);
    QAction *reLook = window.findChild<QAction *>(QStringLiteral("actOReLook"));
    {
        ModalWatcher watcher;
        reLook->trigger();
        // The monthly rows alone leave no record of where they came from, so the command tells
        // this and opens no window.
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("未发现汇总记录！")});
    }
    EXPECT_EQ(RpSumFCWindow(), nullptr);
    ASSERT_TRUE(commands.AggregateMonths(Months, QDate(2024, 3, 1), QDate(2024, 5, 1)));
    // The aggregation shows a new period in the grid, so the cell is chosen again before looking
    // up its sources.
    book.SetActiveCell(3, 2);
    reLook->trigger();
    ASSERT_NE(RpSumFCWindow(), nullptr);
    EXPECT_TRUE(RpSumFCWindow()->isVisibleTo(&window)); // docked at the editor's right
    EXPECT_EQ(RpSumFCWindow()->Model().DWIDs, QStringList{QStringLiteral("11")});
    SaveGrab(RpSumFCWindow(), QStringLiteral("RpEntrySumFC"));
    // The window is reached through a free function and not owned by this test, so it is closed
    // here and not left for the next one.
    CloseRpSumFC();
}

TEST_P(RpEntryTotalTest, AFailedAggregationIsToldAndTheGridStaysAsItWas)
{
    // The grouping expression is replaced before the report is opened, so the aggregation finds
    // one it rejects.
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("UPDATE Rp_ZB SET sGroupExpr='合计 = 3 ; Row' WHERE sZBID=5")));
    TfrmRpEntryMgr window(Rp());
    Open(window.EntryInfo(), 2, 11);
    TRpEntryCommands commands(window.EntryInfo(), Rp(), &window, [] { return true; });
    ModalWatcher watcher;
    EXPECT_FALSE(commands.AggregateMonths(Months, QDate(2024, 3, 1), QDate(2024, 5, 1)));
    ASSERT_EQ(watcher.MessageTexts().size(), 1);
    EXPECT_TRUE(watcher.MessageTexts()[0].contains(QStringLiteral("汇总方式有错误")))
        << watcher.MessageTexts()[0].toStdString();
    // The report was opened for January and stays there, as the period moves on after success
    // only.
    EXPECT_EQ(window.EntryInfo().StartDate, Jan);
    // Monthly rows have equal start and end dates, so a row where they differ could come only from
    // the aggregation. A count of 0 shows that it left nothing half done.
    QSqlQuery query =
        Conn().OpenQuery("SELECT COUNT(*) FROM " + Table + " WHERE sDWID=11 AND sStartDate<>sEndDate", {});
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 0);
}

// The tests of a derived fixture are instantiated under its own name, so each of the two classes
// needs its line.
KORP_DB_TEST_ENGINES(RpEntryOutputTest);
KORP_DB_TEST_ENGINES(RpEntryTotalTest);

} // namespace
