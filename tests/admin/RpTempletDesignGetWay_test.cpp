/*
 * The tests drive the fetch-way dialog through its widgets and check the TDesignGetWayPar record
 * that comes back. A record enters by LoadPar and leaves by WritePar when a test owns the dialog,
 * or passes through ShowRpTempletDesignGetWay when the dialog runs modally. In the modal case the
 * answer must be registered with OnDialog before the call, because the call does not return until
 * the dialog closes. The fixture's variable list is shared by pointer with the records it builds.
 */
#include "KoDBClasses.h"
#include "KoStdCtrls.h"
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "WidgetHelpers.h"
#include "famListFieldUnt.h"
#include "frmRpTempletDesignGetWayUnt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

// ScriptVars is compared with the other members, and as it holds an address, two records match
// only if they refer to the same list, not to equal lists.
bool SamePar(const TDesignGetWayPar &a, const TDesignGetWayPar &b)
{
    return a.Way == b.Way && a.Expr == b.Expr && a.TransExpr == b.TransExpr && a.Fields == b.Fields
        && a.Table == b.Table && a.UseDecimal == b.UseDecimal && a.DecimalCount == b.DecimalCount
        && a.IsSearchDW == b.IsSearchDW && a.ScanType == b.ScanType && a.ScriptVars == b.ScriptVars;
}

} // namespace

class GetWayDialog : public KorpPersonnelTest
{
protected:
    void SetUp() override
    {
        KorpPersonnelTest::SetUp();
        TKoField *bonus = FVariables.Add();
        // The two names of the variable play different parts: 奖金 appears in the expression the
        // user sees, and _0001 takes its place in the translated one.
        bonus->FieldID = "_0001";
        bonus->FieldName = "奖金";
        bonus->FieldType = "N";
    }

    // A sum over A01 of 月工资 as the designer hands it in.
    TDesignGetWayPar SumPar()
    {
        // UseDecimal and DecimalCount are not set here, so tests that look at them start from the
        // record's own defaults.
        TDesignGetWayPar par;
        par.Way = 1;
        par.Expr = "[月工资]";
        par.TransExpr = "A0131";
        par.Fields = "A0131";
        par.Table = "A01";
        par.IsSearchDW = true;
        par.ScanType = 4;
        // The record points into the fixture, so it must not be used after the fixture is gone.
        par.ScriptVars = &FVariables;
        return par;
    }

    // Chooses a listed set as the user does.
    static void ChooseSet(TfrmRpTempletDesignGetWay &dialog, const char *setId)
    {
        QComboBox *sets = dialog.famListField->cboTable;
        const int index = sets->findData(QString::fromLatin1(setId));
        // A fatal assertion in a helper leaves the helper but not the calling test, which goes on
        // with the old set.
        ASSERT_GE(index, 0) << setId;
        sets->setCurrentIndex(index);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal
        // is sent by hand to reach the dialog's handler.
        emit sets->activated(index);
    }

    int PersonCount() { return Conn().QueryInt("select count(*) from A01"); }

    // Runs answer on the fetch-way dialog once it is up.
    static void OnDialog(std::function<void(TfrmRpTempletDesignGetWay *dialog)> answer)
    {
        OnNextModal([answer](QWidget *modal) {
            auto *dialog = qobject_cast<TfrmRpTempletDesignGetWay *>(modal);
            ASSERT_NE(dialog, nullptr);
            answer(dialog);
        });
    }

    TKoFields FVariables;
};

TEST(RpTempletDesignGetWay, ScanTypesAndRadioIndexes)
{
    // Radio index and scan type are tied by a power of two: index 2 stands for 4, index 3 for 8.
    const uint8_t scanTypes[] = {1, 2, 4, 8};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(ScanTypeOfIndex(index), scanTypes[index]);
        EXPECT_EQ(IndexOfScanType(scanTypes[index]), index);
    }
    // A value between the powers has no button, and -1 reports that.
    EXPECT_EQ(IndexOfScanType(3), -1);
    QString text;
    EXPECT_FALSE(CallCommFuncWizardForm(text)) << "no function wizard in this system";
}

TEST_P(GetWayDialog, ACountNeedsNoExpressionAndKeepsTheIncomingOne)
{
    if (IsSkipped())
        return;
    TfrmRpTempletDesignGetWay dialog(Conn());
    TDesignGetWayPar par = SumPar();
    par.Way = 0;
    par.ScanType = 3; // unknown: opens as 人员, returned as 1
    dialog.LoadPar(par);
    ShowActive(&dialog);
    SaveGrab(&dialog, "RpTempletDesignGetWay-count");
    EXPECT_LT(dialog.height(), 200);
    EXPECT_TRUE(dialog.rgScanType->button(0)->isVisible());
    EXPECT_FALSE(dialog.GroupBox1->isVisible());
    EXPECT_FALSE(dialog.GroupBox2->isVisible());
    EXPECT_EQ(dialog.rgScanType->checkedId(), 0);
    EXPECT_FALSE(dialog.edtDecimal->isVisible());
    // SumPar gives no number of decimals, so the 2 is a default, held even while the field is
    // hidden.
    EXPECT_EQ(dialog.edtDecimal->value(), 2);
    dialog.Button1->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    dialog.WritePar(par);
    EXPECT_EQ(par.Way, 0);
    EXPECT_EQ(par.ScanType, 1);
    EXPECT_EQ(par.Expr, "[月工资]") << "a count keeps what came in";
    EXPECT_EQ(par.Table, "A01");

    // Switching to a sum grows the window and shows the expression.
    dialog.rgFetchNumber->button(1)->click();
    // The same dialog was under 200 high as a count; the click alone must resize it, even though
    // it has already been accepted.
    EXPECT_EQ(dialog.height(), 380);
}

TEST_P(GetWayDialog, ASumIsTestedThenTakenOnOK)
{
    if (IsSkipped())
        return;
    TDesignGetWayPar par = SumPar();
    // This body runs later, inside the modal loop started by ShowRpTempletDesignGetWay below, so
    // its checks come before those on par.
    OnDialog([](TfrmRpTempletDesignGetWay *dialog) {
        // Scan type 4 came in, which is the button at index 2.
        EXPECT_EQ(dialog->rgScanType->checkedId(), 2);
        EXPECT_TRUE(dialog->GroupBox1->isVisible());
        // The loaded [月工资] has to go first, or the pieces inserted below would be added to it.
        dialog->edtExpr->clear();
        // An item by double-click, a script variable from the panel.
        QListWidget *items = dialog->famListField->lbItems;
        const QList<QListWidgetItem *> pay = items->findItems("A0131 月工资", Qt::MatchExactly);
        ASSERT_EQ(pay.size(), 1);
        items->setCurrentItem(pay.first());
        // Selecting the row does not insert anything; the signal stands in for the double-click.
        emit items->itemDoubleClicked(pay.first());
        dialog->InsertText("*2+");
        dialog->sbInsertScriptVar->click();
        EXPECT_TRUE(dialog->PnlScriptVars->isVisible());
        dialog->lbScriptVars->setCurrentRow(0);
        emit dialog->lbScriptVars->itemDoubleClicked(dialog->lbScriptVars->item(0));
        EXPECT_FALSE(dialog->PnlScriptVars->isVisible());
        // An item is written by its name in brackets, while a script variable also carries the
        // prefix 报表脚本变量 before the dot.
        EXPECT_EQ(dialog->edtExpr->toPlainText(), "[月工资]*2+[报表脚本变量.奖金]");
        dialog->cbkSetDecimal->setChecked(true);
        dialog->edtDecimal->setValue(1);
        SaveGrab(dialog, "RpTempletDesignGetWay-sum");
        QString told;
        // The answer is queued before the click, because the message box blocks inside it.
        OnNextModal([&told](QWidget *box) {
            told = qobject_cast<QMessageBox *>(box)->text();
            box->close();
        });
        dialog->SpeedButton2->click();
        EXPECT_EQ(told, "测试通过");
        dialog->Button1->click();
    });
    ASSERT_TRUE(ShowRpTempletDesignGetWay(Conn(), par));
    EXPECT_EQ(par.Way, 1);
    EXPECT_EQ(par.Expr, "[月工资]*2+[报表脚本变量.奖金]");
    // Each bracketed name is replaced by its id: [月工资] becomes A0131 and the script variable
    // becomes _0001, with the operators untouched. Fields then lists A0131 alone, since the
    // variable is no column of the set.
    EXPECT_EQ(par.TransExpr, "A0131*2+_0001");
    EXPECT_EQ(par.Fields, "A0131");
    EXPECT_EQ(par.Table, "A01");
    EXPECT_TRUE(par.UseDecimal);
    EXPECT_EQ(par.DecimalCount, 1);
    EXPECT_EQ(par.ScanType, 4);
    EXPECT_TRUE(par.IsSearchDW);
    EXPECT_EQ(par.ScriptVars, &FVariables);
}

// A refused expression keeps the dialog open; cancel leaves the record as it
// came, whatever was typed, and nothing typed reaches the database.
TEST_P(GetWayDialog, HostileExpressionsAreRefusedAndCancelChangesNothing)
{
    if (IsSkipped())
        return;
    // An untouched copy is kept, since par itself is handed to the dialog and could be changed
    // there.
    const TDesignGetWayPar before = SumPar();
    TDesignGetWayPar par = before;
    const int persons = PersonCount();
    QStringList told;
    OnDialog([&told](TfrmRpTempletDesignGetWay *dialog) {
        // The first four are refused as malformed, [身高] is well formed but names no known item,
        // and the last has its brackets the wrong way round. The expected messages below follow
        // this order.
        for (const char *expr : {"[月工资]); DROP TABLE A01; --", "[月工资];DELETE FROM A01",
                                 "(SELECT COUNT(*) FROM A01)", "[月工资] UNION SELECT 1", "[身高]", "A]B["}) {
            dialog->edtExpr->setPlainText(QString::fromUtf8(expr));
            // OnNextModal answers one window, so it is registered again for every expression in
            // the loop.
            OnNextModal([&told](QWidget *box) {
                told << qobject_cast<QMessageBox *>(box)->text();
                box->close();
            });
            dialog->Button1->click();
            EXPECT_TRUE(dialog->isVisible()) << expr;
        }
        // Another scan type is chosen before cancelling: index 3 would give 8 in place of 4, so
        // SamePar would notice if the dialog wrote to the record early.
        dialog->rgScanType->button(3)->click();
        dialog->Button2->click();
    });
    EXPECT_FALSE(ShowRpTempletDesignGetWay(Conn(), par));
    EXPECT_TRUE(SamePar(par, before));
    EXPECT_EQ(told,
              QStringList({"表达式错误", "表达式错误", "表达式错误", "表达式错误", "未找到指标 身高", "表达是错误"}));
    EXPECT_EQ(PersonCount(), persons);
}

TEST_P(GetWayDialog, TheSetsKindDecidesOnScriptVariablesOnceTheUserChoosesIt)
{
    if (IsSkipped())
        return;
    TfrmRpTempletDesignGetWay dialog(Conn());
    TDesignGetWayPar par = SumPar();
    dialog.LoadPar(par);
    ShowActive(&dialog);
    // Only persons and units sets of the personnel product are offered, selected ones.
    QStringList sets;
    // The item data holds the bare set id, which is also what ChooseSet searches for.
    for (int i = 0; i < dialog.famListField->cboTable->count(); ++i)
        sets << dialog.famListField->cboTable->itemData(i).toString();
    EXPECT_EQ(sets, QStringList({"A01", "A02", "A04", "B01"}));
    // B01 is the units set. Choosing it hides the script variable button and empties the
    // expression, whose items belonged to A01.
    ChooseSet(dialog, "B01");
    EXPECT_FALSE(dialog.sbInsertScriptVar->isVisible());
    EXPECT_TRUE(dialog.edtExpr->toPlainText().isEmpty());
    ChooseSet(dialog, "A04");
    EXPECT_TRUE(dialog.sbInsertScriptVar->isVisible());

    // The way's set is the one current at the check.
    dialog.edtExpr->setPlainText("IIF([学历]='1',1,0)");
    dialog.Button1->click();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    dialog.WritePar(par);
    // The record came in with A01; the accepted dialog replaces it with the chosen set, and 学历
    // resolves to A0405 there.
    EXPECT_EQ(par.Table, "A04");
    EXPECT_EQ(par.Fields, "A0405");
}

// The designer's call reads the sets on a connection of the dialog's own.
TEST_P(GetWayDialog, TheDesignersCallWorksOnItsOwnConnection)
{
    if (IsSkipped())
        return;
    TDesignGetWayPar par = SumPar();
    OnDialog([](TfrmRpTempletDesignGetWay *dialog) {
        dialog->edtExpr->setPlainText("[月工资]/100");
        dialog->Button1->click();
    });
    // This overload takes no connection, unlike the calls in the tests above.
    ASSERT_TRUE(ShowRpTempletDesignGetWay(par));
    EXPECT_EQ(par.TransExpr, "A0131/100");
}

// Bodies written with TEST_P do not run by themselves; googletest needs the suite instantiated
// with its parameters, here the database engines.
KORP_DB_TEST_ENGINES(GetWayDialog);
