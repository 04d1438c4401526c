/*
 * Tests the wizard that gathers a study request: a template first, then the values of the third
 * dimension, then the start. The first test checks the start conditions on plain params without
 * window or database; the others click the wizard's buttons while a ModalWatcher plays the user in
 * the pickers. The wizard carries its choices in one param from step to step, so the tests look at
 * that param, the labels and what a picker shows when it is opened again.
 */
#include "ModalWatcher.h"
#include "StudyDialogInput.h"
#include "StudyResultFixture.h"
#include "WidgetHelpers.h"
#include "frmRpStudyOrderbyDateUnt.h"
#include "frmRpStudyOrderbyItemsUnt.h"
#include "frmRpStudyOrderbyOrgUnt.h"
#include "frmRpStudyWizardUnt.h"

#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace {

using namespace StudyRunData;

// The test of 开始: the first reason that stops the run.
TEST(StudyCheckRunInput, FirstFailingReason)
{
    // The third table set defaults to 7, the same as the template's, so a case gives it only when
    // the two should differ.
    const auto request = [](const QString &row, const QString &col, const QString &third, const QString &values,
                            int32_t thirdTB = 7) {
        TTempletAnalyseParam param;
        param.ClassID = 1;
        param.TBID = 7;
        param.RowKind = row;
        param.ColKind = col;
        param.RowConditions = TScriptParses::WriteList({Standard});
        param.ThirdKind = third;
        param.ThirdClassID = 1;
        param.ThirdTBID = thirdTB;
        param.ThirdValues = values;
        return param;
    };
    const QString I = StudyKindIndicator, O = StudyKindUnit, D = StudyKindDate;
    // Each case gets past the checks of the ones before it, which fixes their order. A third kind
    // without values is told like a missing kind; the kind must not stand on rows or columns;
    // units of set 8 do not go with a template of set 7. An empty text means that the run may
    // start. The period stands in quotes, since its two dates are parted by a comma and would
    // otherwise count as two values.
    const struct
    {
        const char *Name;
        TTempletAnalyseParam Param;
        QString Told;
    } cases[] = {
        {"no template", request("", "", D, MarchRange), "请选择分析表！"},
        {"no third kind", request(I, O, "", ""), "请选择三维条件！"},
        {"no third values", request(I, O, D, ""), "请选择三维条件！"},
        {"third kind on the rows", request(D, I, D, MarchRange), "分析表的条件与三维条件重复！"},
        {"third kind on the columns", request(I, O, O, "12"), "分析表的条件与三维条件重复！"},
        {"units of another table set", request(I, D, O, "12", 8), "三维条件的单位与分析表的指标不属于同一套表！"},
        {"a period", request(I, O, D, "\"2005-03-01,2005-03-01\""), ""},
        {"units of the template's table set", request(I, D, O, "12,13"), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(CheckRunInput(c.Param), c.Told);
    }
}

class frmRpStudyWizardTest : public StudyResultTest
{
protected:
    // Step 1 with template zb chosen.
    static void ChooseTemplateStep(TfrmRpStudyWizard &wizard, int zb)
    {
        // A window other than the chooser is closed, so the click returns and the checks that
        // follow fail instead of the test hanging.
        ModalWatcher watcher([zb](QWidget *modal) {
            if (auto *chooser = qobject_cast<TfrmRpAnalyeModiSelectZB *>(modal))
                ChooseTemplate(chooser, zb);
            else
                modal->close();
        });
        wizard.btnTemplate->click();
    }
};

// Step 2 opens the picker of the template's third kind; without a template
// it asks for one first.
TEST_P(frmRpStudyWizardTest, ThirdStepOpensThePickerOfTheThirdKind)
{
    TfrmRpStudyWizard wizard(Conn());
    ShowActive(&wizard);
    {
        ModalWatcher watcher;
        wizard.btnThird->click();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("请先选择分析表！")});
    }
    // The picker belongs to the kind that the template leaves free: 20 uses indicators and units,
    // so dates are left; 22 leaves units, 23 indicators. One wizard goes through all three, so
    // each new template must also replace the picker of the last.
    const struct
    {
        int Template;
        QString Rows;
        const char *Picker;
    } cases[] = {
        {20, "行条件是：指标  列条件是：单位", "TfrmRpStudySelectDate"},
        {22, "行条件是：日期  列条件是：指标", "TfrmRpStudyOrderbyOrg"},
        {23, "行条件是：单位  列条件是：日期", "TfrmRpSelectClassTB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Template);
        ChooseTemplateStep(wizard, c.Template);
        EXPECT_EQ(wizard.lblTemplate->text(), c.Rows);
        QString opened;
        {
            ModalWatcher watcher([&](QWidget *modal) {
                // The class name is read before the window is closed; closing it chooses nothing.
                opened = QLatin1String(modal->metaObject()->className());
                modal->close();
            });
            wizard.btnThird->click();
        }
        EXPECT_EQ(opened, QLatin1String(c.Picker));
    }
}

// Units chosen, then step 2 again: the dialog shows the table set and the
// units chosen before. A template then chosen whose columns are units is
// refused at 开始.
TEST_P(frmRpStudyWizardTest, UnitChoiceIsKeptAndCheckedAtStart)
{
    TfrmRpStudyWizard wizard(Conn());
    ShowActive(&wizard);
    ChooseTemplateStep(wizard, 22);
    // Returns the names of the ticked units in list order.
    const auto checked = [](const TfrmRpStudyOrderbyOrg *dialog) {
        QStringList units;
        for (int i = 0; i < dialog->lbDW->count(); ++i)
            if (dialog->lbDW->item(i)->checkState() == Qt::Checked)
                units << dialog->lbDW->item(i)->text();
        return units;
    };
    {
        ModalWatcher watcher([&](QWidget *modal) {
            auto *dialog = qobject_cast<TfrmRpStudyOrderbyOrg *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            // Nothing has been chosen yet, so the two units can only come from the table set of
            // the template.
            EXPECT_EQ(dialog->lbDW->count(), 2) << "the template's table set first";
            dialog->lbDW->item(1)->setCheckState(Qt::Checked);
            dialog->btnOK->click();
        });
        wizard.btnThird->click();
    }
    EXPECT_EQ(wizard.lblThird->text(), QStringLiteral("三维条件：单位"));
    SaveGrab(&wizard, QStringLiteral("RpStudyWizard"));
    // The second entry is unit 13; its id and name arrive in the param together with the table set
    // they belong to.
    EXPECT_EQ(wizard.Param().ThirdValues, QStringLiteral("13"));
    EXPECT_EQ(wizard.Param().ThirdNames, QStringLiteral("分厂"));
    EXPECT_EQ(wizard.Param().ThirdTBID, 7);
    QStringList shown;
    {
        ModalWatcher watcher([&](QWidget *modal) {
            // Only looks at the ticks and then closes without OK, so one opening shows both that
            // the choice is restored and that cancelling leaves it alone.
            if (auto *dialog = qobject_cast<TfrmRpStudyOrderbyOrg *>(modal))
                shown = checked(dialog);
            modal->close();
        });
        wizard.btnThird->click();
    }
    EXPECT_EQ(shown, QStringList{QStringLiteral("分厂")});
    EXPECT_EQ(wizard.Param().ThirdValues, QStringLiteral("13")) << "cancelled: the choice stays";

    // Template 23 has units on its rows, while the third dimension still holds the units chosen
    // above, so the start meets the same kind twice.
    ChooseTemplateStep(wizard, 23);
    {
        ModalWatcher watcher;
        wizard.btnStart->click();
        EXPECT_EQ(watcher.MessageTexts(), QStringList{QStringLiteral("分析表的条件与三维条件重复！")});
    }
    // A refused start leaves the wizard open, so the choice can be corrected.
    EXPECT_TRUE(wizard.isVisible());
}

KORP_DB_TEST_ENGINES(frmRpStudyWizardTest);

} // namespace
