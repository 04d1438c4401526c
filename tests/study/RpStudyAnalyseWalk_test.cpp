/*
 * Drives an analysis from a tool bar click to a saved and exported sheet, with one ModalWatcher
 * callback answering the modal windows by their type. The windows nest, so steps that open another
 * window are queued with zero timers, and the same callback answers what they open. Counters and
 * flags outside the callback pick the next answer and keep the steps from being queued twice. The
 * result's data area is recorded after each change and compared at the end, along with the stored
 * template and the exported workbook.
 */
#include "ModalWatcher.h"
#include "StudyDialogInput.h"
#include "StudyResultFixture.h"
#include "WidgetHelpers.h"
#include "frmRpStudyMainUnt.h"
#include "frmRpStudyOrderbyDateUnt.h"
#include "frmRpStudyWizardMainUnt.h"
#include "frmRpStudyWizardUnt.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <utility>

namespace {

using namespace StudyRunData;

// Adds nothing to the base fixture; it gives the suite a name of its own to instantiate.
class RpStudyAnalyseWalk : public StudyResultTest
{};

// 分析 on the main window's tool bar: the wizard's three steps, then the
// result window stepped by its period button and list, another template
// opened, the filled sheet saved and exported.
TEST_P(RpStudyAnalyseWalk, FromTheMainWindowToTheFilledSheet)
{
    TfrmRpStudyMain main(Conn(), Rp());
    ShowActive(&main);
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("月报分析.xlsx"));
    // Months from and to, in the order the date window is answered: March in the wizard, April
    // behind the result's period button.
    const int dates[][2] = {{3, 3}, {4, 4}};
    const int templates[] = {20, 21};
    int datesTyped = 0, templatesChosen = 0;
    bool wizardSeen = false, resultSeen = false;
    QStringList told, wizardLabels;
    QList<QStringList> shown;
    {
        ModalWatcher watcher([&](QWidget *modal) {
            if (auto *wizard = qobject_cast<TfrmRpStudyWizard *>(modal)) {
                // Only the first report of the wizard queues the steps; queuing them again would
                // use up further dates and templates.
                if (std::exchange(wizardSeen, true))
                    return;
                // Runs after this callback has returned, so the choosers opened by the clicks can
                // be answered in turn. The pointer is captured by value because it is local to the
                // callback.
                QTimer::singleShot(0, wizard, [&, wizard] {
                    wizard->btnTemplate->click();
                    wizard->btnThird->click();
                    wizardLabels << wizard->lblTemplate->text() << wizard->lblThird->text();
                    wizard->btnStart->click();
                });
            } else if (auto *chooser = qobject_cast<TfrmRpAnalyeModiSelectZB *>(modal)) {
                // Template 20 for the wizard, 21 for the result window's open command; the modulo
                // keeps an extra chooser inside the array.
                ChooseTemplate(chooser, templates[templatesChosen++ % 2]);
            } else if (auto *date = qobject_cast<TfrmRpStudySelectDate *>(modal)) {
                const int *months = dates[datesTyped++ % 2];
                TypeInto(date->seFromYear, 2005);
                TypeInto(date->seFromMonth, months[0]);
                TypeInto(date->seToYear, 2005);
                TypeInto(date->seToMonth, months[1]);
                QTest::mouseClick(date->btnOK, Qt::LeftButton);
            } else if (auto *result = qobject_cast<TfrmRpStudyWizardMain *>(modal)) {
                if (std::exchange(resultSeen, true))
                    return;
                // The first entry is taken before any command runs, so it shows what the wizard
                // alone filled in: March.
                shown << DataArea(result->Book());
                QTimer::singleShot(0, result, [&, result] {
                    QTest::mouseClick(result->btnDate, Qt::LeftButton);
                    shown << DataArea(result->Book());
                    // Entry 0 of the list must bring March back after April was added, which is
                    // why march stands twice in the expected list.
                    StepTo(result->cboThird, 0);
                    shown << DataArea(result->Book());
                    result->actOpen->trigger();
                    shown << DataArea(result->Book());
                    result->actSave->trigger();
                    result->actExcel->trigger();
                    result->actQuit->trigger();
                });
            } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                told << box->text();
                box->accept();
            } else if (qobject_cast<QFileDialog *>(modal)) {
                ChooseFile(xlsx)(modal);
            } else {
                ADD_FAILURE() << "unexpected window " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        // The windows run inside this click, so the watcher has to exist before it.
        auto *toolBar = main.findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        ASSERT_TRUE(toolBar);
        QTest::mouseClick(toolBar->widgetForAction(main.actRpAnalyse), Qt::LeftButton);
    }
    EXPECT_TRUE(resultSeen);
    EXPECT_EQ(wizardLabels, QStringList({"行条件是：指标  列条件是：单位", "三维条件：日期"}));
    // One text a data row, cells parted by a bar. Template 21 swaps the axes, so unitsMarch is
    // march transposed: 0.1 moves from the second row to the second column.
    const QStringList march{"1.5|100", "0.1|" + Third}, april{"2.25|", "0.2|"};
    const QStringList unitsMarch{"1.5|0.1", "100|" + Third};
    EXPECT_EQ(shown, QList<QStringList>({march, april, march, unitsMarch}));
    EXPECT_EQ(told, QStringList({"保存成功！", "成功的输出文件到 \r\n" + xlsx}));

    TRpStudyDesignInfo info;
    QByteArray sheet;
    // Saving wrote to template 21, the one opened last, and its stored sheet holds the filled
    // values.
    ASSERT_TRUE(LoadStudyTemplet(Conn(), 1, 7, 21, info, sheet));
    TF1Book stored;
    stored.ReadFromBytes(sheet);
    EXPECT_EQ(DataArea(stored), unitsMarch);

    QProcess python;
    python.start(QStringLiteral(KORP_PYTHON3), {QStringLiteral(KORP_XLSX_FIXTURES), QStringLiteral("dump"), xlsx});
    ASSERT_TRUE(python.waitForFinished(60'000) && python.exitCode() == 0)
        << python.readAllStandardError().toStdString();
    const QJsonObject cells = QJsonDocument::fromJson(python.readAllStandardOutput())
                                  .object()["sheets"]
                                  .toArray()[0]
                                  .toObject()["cells"]
                                  .toObject();
    // Data starts at row 3, column 3, so C3 is the first data cell and D4 the second cell of the
    // second row, the one compared with Third above.
    EXPECT_EQ(cells["A3"].toObject()["value"].toString(), QStringLiteral("总厂"));
    EXPECT_EQ(cells["C3"].toObject()["value"].toDouble(), 1.5);
    EXPECT_EQ(cells["D4"].toObject()["value"].toDouble(), 0.333333333333333);
}

KORP_DB_TEST_ENGINES(RpStudyAnalyseWalk);

} // namespace
