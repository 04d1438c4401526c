/*
 * Opens the result window of a study on the fixture's templates and compares the filled sheet with
 * known figures, then works its commands: periods, clipboard, refresh, preview, save, export,
 * print and opening another template. Expected sheets are written as one string per data row with
 * the cells parted by "|", so an empty cell shows as nothing beside the bar. Modal windows block
 * the command that opens them, so a ModalWatcher is set up before each such command and collects
 * or answers what appears. Several tests change the sheet or the database step by step, and their
 * later checks rest on the earlier steps.
 */
#include "ModalWatcher.h"
#include "PdfText.h"
#include "StudyDialogInput.h"
#include "StudyResultFixture.h"
#include "WidgetHelpers.h"
#include "frmProgressWaitUnt.h"
#include "frmRpStudyOrderbyDateUnt.h"
#include "frmRpStudyWizardMainUnt.h"
#include "veReportInfo.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using namespace StudyRunData;

// The helpers are static and touch no fixture state; what they need comes in as arguments, and
// what was said to the user goes back as a list of texts.
class frmRpStudyWizardMainTest : public StudyResultTest
{
protected:
    // Answers 选择日期 with the months typed, and collects the messages.
    static ModalWatcher::Answer TypePeriod(int fromMonth, int toMonth)
    {
        // Captures by copy, because the answer is called after TypePeriod has returned.
        return [=](QWidget *modal) {
            auto *dialog = qobject_cast<TfrmRpStudySelectDate *>(modal);
            // Another window is closed as well as reported, so that the test fails instead of
            // waiting in a modal loop.
            if (!dialog) {
                ADD_FAILURE() << "unexpected window " << modal->windowTitle().toStdString();
                modal->close();
                return;
            }
            TypeInto(dialog->seFromYear, 2005);
            TypeInto(dialog->seFromMonth, fromMonth);
            TypeInto(dialog->seToYear, 2005);
            TypeInto(dialog->seToMonth, toMonth);
            dialog->btnOK->click();
        };
    }
    // The file dialog answered with file, message boxes collected.
    static QStringList ChooseFileTelling(QAction *action, const QString &file)
    {
        QStringList messages;
        // One watcher serves both kinds of window: a message box is noted and accepted, anything
        // else is handed to the file answer. It writes to messages by reference, which is declared
        // first and so outlives it.
        ModalWatcher watcher([&, choose = ChooseFile(file)](QWidget *modal) {
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                messages << box->text();
                box->accept();
            } else {
                choose(modal);
            }
        });
        action->trigger();
        return messages;
    }
    static QStringList Told(QAction *action)
    {
        // Without an answer of its own the watcher is used for the message texts alone, read after
        // the action has run through.
        ModalWatcher watcher;
        action->trigger();
        return watcher.MessageTexts();
    }
};

// A period third dimension: the sheet filled for the first period; 日期：
// adds a period or selects the one of that name; the list steps by key.
TEST_P(frmRpStudyWizardMainTest, PeriodsAreAddedSelectedAndStepped)
{
    TfrmRpStudyWizardMain window(Conn());
    ASSERT_TRUE(window.Open(Param(20, {MarchRange}, {"2005-03-01"})));
    ShowActive(&window);
    SaveGrab(&window, QStringLiteral("RpStudyWizardMain"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("报表数据分析"));
    EXPECT_EQ(DataArea(window.Book()), QStringList({"1.5|100", "0.1|" + Third}));
    EXPECT_TRUE(window.btnDate->isVisible());
    EXPECT_EQ(window.lblDate->text(), QStringLiteral("2005-03-01"));

    // The cases share one window and must stay in this order. April is new, so the count becomes
    // 2; March is there already and is only selected, so it stays 2; the range from March to April
    // has a name of its own and makes it 3, with a figure of its own, 999, and not the sum of the
    // months.
    const struct
    {
        int From, To;
        QString Name;
        int Count;
        QStringList Cells;
    } periods[] = {
        {4, 4, "2005-04-01", 2, {"2.25|", "0.2|"}},
        {3, 3, "2005-03-01", 2, {"1.5|100", "0.1|" + Third}},
        {3, 4, "2005-03-01至2005-04-01", 3, {"999|", "|"}},
    };
    for (const auto &p : periods) {
        SCOPED_TRACE(p.Name.toStdString());
        {
            ModalWatcher watcher(TypePeriod(p.From, p.To));
            window.btnDate->click();
        }
        EXPECT_EQ(window.cboThird->count(), p.Count);
        EXPECT_EQ(window.cboThird->currentText(), p.Name);
        EXPECT_EQ(window.lblDate->text(), p.Name);
        EXPECT_EQ(DataArea(window.Book()), p.Cells);
    }
    // Entries keep the order in which they were added: March 0, April 1, the range 2. Index 1 must
    // therefore bring back the April figures.
    StepTo(window.cboThird, 1);
    EXPECT_EQ(window.lblDate->text(), QStringLiteral("2005-04-01"));
    EXPECT_EQ(DataArea(window.Book()), QStringList({"2.25|", "0.2|"}));
}

// Units as the third dimension: no period button; names with a blank.
TEST_P(frmRpStudyWizardMainTest, UnitListShowsNamesAndSteps)
{
    TfrmRpStudyWizardMain window(Conn());
    ASSERT_TRUE(window.Open(Param(22, {"12", "13"}, {"总厂", "分 厂"}, 1, 7)));
    ShowActive(&window);
    EXPECT_FALSE(window.btnDate->isVisible());
    EXPECT_EQ(window.cboThird->itemText(1), QStringLiteral("分 厂"));
    // With template 22 the periods are the rows and the indicators the columns, so the first unit
    // reads March above April: 1.5 and 0.1, then 2.25 and 0.2.
    EXPECT_EQ(DataArea(window.Book()), QStringList({"1.5|0.1", "2.25|0.2"}));
    StepTo(window.cboThird, 1);
    // The second unit has figures for the first period only; the other row stays empty and does
    // not keep those of the first unit.
    EXPECT_EQ(DataArea(window.Book()), QStringList({"100|" + Third, "|"}));
}

// The clipboard commands act on the data area only.
TEST(StudyClipSelection, CutToTheDataArea)
{
    // Two title rows, two title columns and a last cell at 4,4 leave 3 to 4 for each bound. A
    // selection 1,1 to 3,3 shrinks to the cell 3,3, and 4,4 to 9,9 to the cell 4,4. One that lies
    // wholly in the titles does not become empty but ends on the first data cell.
    const struct
    {
        const char *Name;
        TF1Range Selection, Clipped;
    } cases[] = {
        {"starting in the titles", {1, 1, 3, 3}, {3, 3, 3, 3}},
        {"past the last row and column", {4, 4, 9, 9}, {4, 4, 4, 4}},
        {"inside", {3, 3, 4, 4}, {3, 3, 4, 4}},
        {"titles only", {1, 1, 2, 2}, {3, 3, 3, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TF1Range clipped = ClipToDataArea(c.Selection, 2, 2, 4, 4);
        EXPECT_EQ(QList<int>({clipped.Row1, clipped.Col1, clipped.Row2, clipped.Col2}),
                  QList<int>({c.Clipped.Row1, c.Clipped.Col1, c.Clipped.Row2, c.Clipped.Col2}));
    }
}

TEST_P(frmRpStudyWizardMainTest, ClearLeavesTheTitles)
{
    TfrmRpStudyWizardMain window(Conn());
    ASSERT_TRUE(window.Open(Param(20, {MarchRange}, {"2005-03-01"})));
    ShowActive(&window);
    // The selection covers titles and one data cell. Only 3,3 may lose its entry, which turns
    // "1.5|100" into "|100".
    window.Book().SetSelection(1, 1, 3, 3);
    // The entry is taken by its position in the menu, so a new entry placed before it would make
    // this trigger another command.
    window.pmGrid->actions().at(3)->trigger();
    EXPECT_EQ(window.Book().Entry(1, 3), QStringLiteral("总厂"));
    EXPECT_EQ(window.Book().Entry(3, 1), QStringLiteral("产值"));
    EXPECT_EQ(DataArea(window.Book()), QStringList({"|100", "0.1|" + Third}));
}

// 复制 and 粘贴 land in the data area, 剪切 empties its cells; 刷新 reads
// the figures anew, stepping does not.
TEST_P(frmRpStudyWizardMainTest, ClipboardAndRefresh)
{
    TfrmRpStudyWizardMain window(Conn());
    ASSERT_TRUE(window.Open(Param(20, {MarchRange, AprilRange}, {"2005-03-01", "2005-04-01"})));
    ShowActive(&window);
    // Read before the paste, to show afterwards that the title cell aimed at was left alone.
    const QString title = window.Book().Entry(2, 4);
    window.Book().SetSelection(3, 3, 3, 3);
    window.actCopy->trigger();
    // Row 2 is a title row, so the paste moves down to 3,4 and keeps its column: 1.5 takes the
    // place of 100.
    window.Book().SetSelection(2, 4, 2, 4);
    window.actPaste->trigger();
    EXPECT_EQ(window.Book().Entry(2, 4), title);
    // Reaches past the sheet and is cut to 4,3 to 4,4, which empties the second data row and
    // leaves the first as pasted.
    window.Book().SetSelection(4, 3, 9, 9);
    window.actCut->trigger();
    EXPECT_EQ(DataArea(window.Book()), QStringList({"1.5|1.5", "|"}));

    // Changes a stored figure behind the open window; only a new read can show the 3.
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("UPDATE Rp_SJ_1_7_3 SET C5 = 3 WHERE sDWID = 13")));
    // Stepping away and back drops the pasted and cut cells, as the sheet is filled again, but
    // from the figures already read, so 100 is still there.
    StepTo(window.cboThird, 1);
    StepTo(window.cboThird, 0);
    EXPECT_EQ(DataArea(window.Book()), QStringList({"1.5|100", "0.1|" + Third})) << "read before";
    window.actRefresh->trigger();
    EXPECT_EQ(DataArea(window.Book()), QStringList({"1.5|3", "0.1|" + Third}));
}

// 预览 shows the sheet in the print preview and keeps the page settings
// with the template.
TEST_P(frmRpStudyWizardMainTest, PreviewKeepsThePageSettings)
{
    TfrmRpStudyWizardMain window(Conn());
    ASSERT_TRUE(window.Open(Param(20, {MarchRange}, {"2005-03-01"})));
    ShowActive(&window);
    QString caption;
    {
        // The title is taken before the window is closed, and closing it lets the trigger return.
        ModalWatcher watcher([&](QWidget *modal) {
            caption = modal->windowTitle();
            modal->close();
        });
        window.actPreview->trigger();
    }
    EXPECT_EQ(caption, QStringLiteral("打印预览"));
    EXPECT_FALSE(Conn().QueryStr(QStringLiteral("SELECT sPrintSetup FROM Rp_ZB WHERE sZBID = 20")).isEmpty());
}

// A template that is gone by the time the window opens: told, no window.
TEST_P(frmRpStudyWizardMainTest, MissingTemplateIsToldAndNotShown)
{
    // The param is made while the template still exists; the delete then falls between the choice
    // and the opening.
    const TTempletAnalyseParam param = Param(20, {MarchRange}, {"2005-03-01"});
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("DELETE FROM Rp_ZB WHERE sZBID = 20")));
    TfrmRpStudyWizardMain window(Conn());
    ModalWatcher watcher;
    EXPECT_FALSE(window.Open(param));
    EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("没有找到分析表样！")});
}

// 保存 stores the filled sheet with the template; a template that is gone
// is a failure. 输出到Excel writes a workbook openpyxl reads; 打印 a PDF.
TEST_P(frmRpStudyWizardMainTest, SaveExportAndPrint)
{
    TfrmRpStudyWizardMain window(Conn());
    ASSERT_TRUE(window.Open(Param(20, {MarchRange, AprilRange}, {"2005-03-01", "2005-04-01"})));
    ShowActive(&window);
    // The second period is shown when saving, so the stored sheet must hold 2.25 and not the 1.5
    // of the period the window opened with.
    StepTo(window.cboThird, 1);
    EXPECT_EQ(Told(window.actSave), QStringList{QStringLiteral("保存成功！")});
    {
        TRpStudyDesignInfo info;
        QByteArray sheet;
        ASSERT_TRUE(LoadStudyTemplet(Conn(), 1, 7, 20, info, sheet));
        // A separate book read from the stored bytes, so the checks see what the database holds
        // and not what the window shows.
        TF1Book stored;
        stored.ReadFromBytes(sheet);
        EXPECT_EQ(DataArea(stored), QStringList({"2.25|", "0.2|"}));
        EXPECT_EQ(stored.Entry(1, 3), QStringLiteral("总厂"));
    }

    // Removed with all its files when the test ends, which is why the exports go here.
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("分析.xlsx"));
    EXPECT_EQ(ChooseFileTelling(window.actExcel, xlsx), QStringList{QStringLiteral("成功的输出文件到 \r\n") + xlsx});
    QProcess python;
    python.start(QStringLiteral(KORP_PYTHON3), {QStringLiteral(KORP_XLSX_FIXTURES), QStringLiteral("dump"), xlsx});
    // The exit code is looked at only once the process has ended within a minute; a script that
    // fails ends the test with its error output, before the cells are read.
    ASSERT_TRUE(python.waitForFinished(60'000) && python.exitCode() == 0)
        << python.readAllStandardError().toStdString();
    // The script prints JSON; the cells of the first sheet are keyed by address, so C3 is row 3,
    // column 3, the first data cell.
    const QJsonObject cells = QJsonDocument::fromJson(python.readAllStandardOutput())
                                  .object()["sheets"]
                                  .toArray()[0]
                                  .toObject()["cells"]
                                  .toObject();
    EXPECT_EQ(cells["C3"].toObject()["value"].toDouble(), 2.25);
    EXPECT_EQ(cells["C4"].toObject()["value"].toDouble(), 0.2);
    EXPECT_EQ(cells["A3"].toObject()["value"].toString(), QStringLiteral("产值"));
    EXPECT_EQ(cells["C1"].toObject()["value"].toString(), QStringLiteral("总厂"));
    // The cell may be missing or null, but a 0 would turn a figure that was never entered into a
    // real one.
    EXPECT_TRUE(!cells.contains("D3") || cells["D3"].toObject()["value"].isNull()) << "no figure stored: no value";

    // The folder in this path does not exist, so the file cannot be created and the failure text
    // with the path is expected.
    const QString nowhere = dir.filePath(QStringLiteral("无/分析.xlsx"));
    EXPECT_EQ(ChooseFileTelling(window.actExcel, nowhere),
              QStringList{QStringLiteral("输出文件到 \r\n") + nowhere + QStringLiteral("失败")});
    EXPECT_FALSE(QFile::exists(nowhere));

    // Runs only where pdftotext is found and no printer is installed, as the print command is
    // answered here with a file name. Elsewhere this part is passed over without failing the test.
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() && !GetReportInfo().PrinterInstalled()) {
        const QString pdf = dir.filePath(QStringLiteral("分析.pdf"));
        {
            ModalWatcher watcher(ChooseFile(pdf));
            window.actPrint->trigger();
        }
        const QString text = PdfPages(pdf).join(QLatin1Char('\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("产值")) && text.contains(QStringLiteral("2.25"))
                    && text.contains(QStringLiteral("总厂")))
            << text.toStdString();
    }

    // Deleted while the window is still open, so the save finds no row to store to.
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("DELETE FROM Rp_ZB WHERE sZBID = 20")));
    EXPECT_EQ(Told(window.actSave), QStringList{QStringLiteral("分析表样已不存在，保存失败！")});
}

// 打开: a template whose rows and columns are the current kinds, swapped or
// not, replaces the one shown; one that uses the third kind is refused.
TEST_P(frmRpStudyWizardMainTest, OpenTakesOnlyFittingTemplates)
{
    TfrmRpStudyWizardMain window(Conn());
    ASSERT_TRUE(window.Open(Param(20, {MarchRange}, {"2005-03-01"})));
    ShowActive(&window);
    // The cases run one after another on the same window. Template 21 has rows and columns
    // swapped, so 100 moves from the end of the first row to the start of the second. Template 22
    // is refused, and the window must go on showing 21 with its figures; 20 then turns the sheet
    // back.
    const struct
    {
        int Chosen;
        QStringList Told;
        int Shown;
        QStringList Cells;
    } cases[] = {
        {21, {}, 21, {"1.5|0.1", "100|" + Third}},
        {22, {"只能选择行列条件是[单位、指标]的报表分析表样"}, 21, {"1.5|0.1", "100|" + Third}},
        {20, {}, 20, {"1.5|100", "0.1|" + Third}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Chosen);
        QStringList told;
        {
            // Both windows can come up within one trigger: first the chooser, then, for a refused
            // template, the message.
            ModalWatcher watcher([&](QWidget *modal) {
                if (auto *chooser = qobject_cast<TfrmRpAnalyeModiSelectZB *>(modal)) {
                    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("选择分析表样"));
                    ChooseTemplate(chooser, c.Chosen);
                } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                    told << box->text();
                    box->accept();
                }
            });
            window.actOpen->trigger();
        }
        EXPECT_EQ(told, c.Told);
        EXPECT_EQ(window.Param().ZBID, c.Shown);
        EXPECT_EQ(DataArea(window.Book()), c.Cells);
        // The period chosen at the start survives each change of template, accepted or refused.
        EXPECT_EQ(window.cboThird->count(), 1);
    }
}

// A statement the database refuses is shown; the hourglass and the progress
// window go, and no figures are left.
TEST_P(frmRpStudyWizardMainTest, RefusedStatementIsShownAndTheWaitEnds)
{
    TTempletAnalyseParam param = Param(20, {MarchRange}, {"2005-03-01"});
    // Keeps the usual row condition and adds a second one, for which the statement fails when the
    // figures are read.
    param.RowConditions = TScriptParses::WriteList({Standard, QStringLiteral("1,7,-1,3,2,99")});
    TfrmRpStudyWizardMain window(Conn());
    ModalWatcher watcher;
    // Opening still succeeds: unlike a missing template, a failed read leaves the window usable,
    // with its data cells empty.
    ASSERT_TRUE(window.Open(param));
    EXPECT_EQ(watcher.MessageTexts().size(), 1);
    // Null means that each override cursor set during the run was taken back, on the failing path
    // too.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(GetProgressWaitHandle(), nullptr);
    EXPECT_EQ(DataArea(window.Book()), QStringList({"|", "|"}));
}

KORP_DB_TEST_ENGINES(frmRpStudyWizardMainTest);

} // namespace
