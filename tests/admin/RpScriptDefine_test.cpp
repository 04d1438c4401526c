/*
 * Checks the script variables of a report template at two levels: the functions that propose and
 * check a variable, called on lists held in memory, and the modal windows that edit the same kind
 * of list. A window call does not return until its dialog closes, so each dialog step is queued
 * with OnNextModal before the call that opens it. The windows write into state the test shares
 * with them, pars.Fields or designer.Info(), and the assertions read that state once the call is
 * back.
 */
#include "KoInspectorGrid.h"
#include "KorpDbTest.h"
#include "ModalWatcher.h"
#include "WidgetHelpers.h"
#include "frmRpScriptDefineAddUnt.h"
#include "frmRpScriptDefineMainUnt.h"
#include "frmRpTempletDesignItemsUnt.h"
#include "frmRpTempletDesignUnt.h"
#include "frmZnScriptDesignUnt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

// Sets just the three properties the list checks compare; the rest keeps the defaults of TKoField.
// The conversions are explicit because the names hold Chinese text in UTF-8.
TKoField Variable(const char *id, const char *name, const char *type = "N")
{
    TKoField field;
    field.FieldID = QString::fromUtf8(id);
    field.FieldName = QString::fromUtf8(name);
    field.FieldType = QString::fromUtf8(type);
    return field;
}

void Fill(TKoFields &fields, std::initializer_list<TKoField> variables)
{
    // Add makes the entry inside the list and Assign copies the values into it, so the braced
    // temporaries of the caller need not outlive the call.
    for (const TKoField &variable : variables)
        fields.Add()->Assign(variable);
}

} // namespace

TEST(RpScriptDefine, ProposedIdFollowsTheLastVariable)
{
    // The proposal counts on from the last entry with four digits: an empty list gives _0001, and
    // _0009 gives _0010 with the carry. The gap from _0004 to _0008 is not filled.
    TKoFields fields;
    EXPECT_EQ(ProposeScriptVarID(fields), "_0001");
    Fill(fields, {Variable("_0003", "a"), Variable("_0009", "b")});
    EXPECT_EQ(ProposeScriptVarID(fields), "_0010");
}

TEST(RpScriptDefine, HeaderIsCheckedInOrder)
{
    // An empty Refusal means the header is accepted. Longest is handed in as the length of the
    // longest code in the set. The rows also fix the order of the checks: the length "x" over AT,
    // whose longest code is 2, is refused as too short, while with Longest 0 the same "x" gets as
    // far as the digits check.
    const struct
    {
        const char *Id, *Name, *Type, *Len, *CodeSet;
        int Longest;
        const char *Refusal;
    } cases[] = {
        {"_001", "奖金", "数字型", "8", "", 0, "指标代号必须为5位"},
        {"a0001", "奖金", "数字型", "8", "", 0, "指标第一位必须为字符\"_\""},
        {"_0001", "", "数字型", "8", "", 0, "指标名称不能为空"},
        {"_0001", "奖金", "", "8", "", 0, "指标类型不能为空"},
        {"_0001", "党员", "代码型", "", "AT", 2, "代码型指标必须录入，指标长度　和　代码类"},
        {"_0001", "党员", "代码型", "4", "", 2, "代码型指标必须录入，指标长度　和　代码类"},
        {"_0001", "姓名", "字符型", "", "", 0, "字符型指标必须录入指标长度"},
        {"_0001", "奖金", "数字型", "", "", 0, "数字型指标必须录入指标长度"},
        {"_0001", "姓名", "字符型", "x", "", 0, "指标长度 必须为(0...9)的数字"},
        {"_0001", "姓名", "字符型", "0", "", 0, "指标长度 必须大于 零"},
        {"_0001", "党员", "代码型", "1", "AT", 2, "长度太小，不够存放该代码类型的数据"},
        {"_0001", "党员", "代码型", "x", "AT", 2, "长度太小，不够存放该代码类型的数据"},
        {"_0001", "党员", "代码型", "x", "N", 0, "指标长度 必须为(0...9)的数字"},
        {"_0001", "党员", "代码型", "2", "AT", 2, ""},
        {"_0001", "生日", "日期型", "", "", 0, ""},
        {"_abcd", "奖金", "数字型", "8", "", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Id) + " " + c.Type + " " + c.Len);
        TScriptVarHeader header{c.Id, QString::fromUtf8(c.Name), QString::fromUtf8(c.Type), c.Len, "", c.CodeSet};
        EXPECT_EQ(CheckScriptVarHeader(header, c.Longest), QString::fromUtf8(c.Refusal));
    }
    // The check also rewrites the header it is given, which is why it needs a variable here: the
    // id comes back in capitals and an empty decimal count becomes "0".
    TScriptVarHeader number{"_abcd", "奖金", "数字型", "8", "", ""};
    CheckScriptVarHeader(number, 0);
    EXPECT_EQ(number.ItemID, "_ABCD");
    EXPECT_EQ(number.DecimalText, "0");
}

TEST(RpScriptDefine, DuplicatesAreCheckedByWhatChanged)
{
    TKoFields fields;
    Fill(fields, {Variable("_0001", "奖金"), Variable("_0002", "Bonus")});
    TKoField added;
    // When adding, the id is tested before the name: _0001 with 奖金 clashes on both and the id is
    // reported. Names are compared without regard to case, so "bonus" meets "Bonus".
    const TRpScriptDefineAddPars add{&fields, &added, false, "添加"};
    EXPECT_EQ(CheckScriptVarDuplicates(add, "_0001", "奖金"), "指标代号已经存在");
    EXPECT_EQ(CheckScriptVarDuplicates(add, "_0003", "bonus"), "指标名称已经存在");
    EXPECT_EQ(CheckScriptVarDuplicates(add, "_0003", "津贴"), "");

    // Entry 1 is the second variable, _0002 Bonus. Its copy tells the check which id and name
    // belong to the variable being changed, so that these do not count as duplicates.
    TKoField copy = *fields.GetField(1);
    const TRpScriptDefineAddPars modify{&fields, &copy, true, "修改 Bonus"};
    EXPECT_EQ(CheckScriptVarDuplicates(modify, "_0002", "BONUS"), "") << "its own name in another case";
    // When changing, the order is reversed: both values are taken by the first variable and the
    // name is reported. The id is reported only once the name is free.
    EXPECT_EQ(CheckScriptVarDuplicates(modify, "_0001", "奖金"), "指标名称已经存在");
    EXPECT_EQ(CheckScriptVarDuplicates(modify, "_0001", "津贴"), "指标代号已经存在");
}

TEST(RpScriptDefine, BuiltInFunctionListText)
{
    // The list is parameter text nested in parameter text: the outer level holds Count and the
    // keys I0 to I3, and each of those values is parsed again as a list of its own.
    const TKoParamStringList list(GetRpScriptFuncList());
    ASSERT_EQ(list.GetInt("Count", 0), 4);
    const struct
    {
        const char *Name, *Desc, *Type;
    } expected[] = {
        {"VarNumStartDate(参数数字起始时间)", "参数数字起始时间 返回 日期型", "D"},
        {"VarNumEndDate(参数数字截止时间)", "参数数字截止时间 返回 日期型", "D"},
        {"VarRpCurrDW(参数报表当前单位)", "参数报表当前单位 返回 字符型", "S"},
        {"VarRpCurrPClassIDs(参数报表当前人员库)", "参数报表当前人员库 返回 字符型", "S"},
    };
    for (int i = 0; i < 4; ++i) {
        const TKoParamStringList item(list.GetValue("I" + QString::number(i), ""));
        EXPECT_EQ(item.GetValue("Name", ""), QString::fromUtf8(expected[i].Name));
        EXPECT_EQ(item.GetValue("Desc", ""), QString::fromUtf8(expected[i].Desc));
        EXPECT_EQ(item.GetValue("ReturnDataType", ""), expected[i].Type);
        // The default of -1 makes a missing ParamCount fail; with 0 it would pass unnoticed.
        EXPECT_EQ(item.GetInt("ParamCount", -1), 0);
    }
    // A carriage return with its line feed counts as one break and gives one blank, not two. Text
    // beyond 50 characters is cut, so 60 become 50.
    EXPECT_EQ(ScriptGridText("a\r\nb\nc"), "a b c");
    EXPECT_EQ(ScriptGridText(QString(60, 'x')).size(), 50);
}

namespace {

class ScriptDefineWindow : public KorpPersonnelTest
{
protected:
    void FillDatabase() override
    {
        // A failed assertion returns from this method, so no rows are inserted when the table
        // could not be created.
        ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE CodeTable (CodeID varchar(10), CodeName varchar(100))"));
        InsertRows("INSERT INTO CodeTable (CodeID, CodeName) VALUES (?, ?)", {{"AT", "政治面貌"}, {"AX", "性别"}});
    }
};

} // namespace

TEST_P(ScriptDefineWindow, AddModifyScriptAndDelete)
{
    if (IsSkipped())
        return;
    // The window works directly on pars, which is declared first and so outlives it. Changes are
    // visible in pars.Fields while the window is still open.
    TRpScriptDefineMainPars pars;
    TfrmRpScriptDefineMain window(Conn(), pars);
    ShowActive(&window);

    // A code variable over the set AT: its length is proposed from the codes.
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpScriptDefineAdd *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->edtItemID->text(), "_0001");
        dialog->edtItemName->setText(QStringLiteral("党员"));
        dialog->cboType->setCurrentText(QStringLiteral("代码型"));
        EXPECT_TRUE(dialog->pnlCodeType->isVisibleTo(dialog));
        const int at = dialog->cboCodeSet->findData("AT");
        ASSERT_GE(at, 0);
        dialog->cboCodeSet->setCurrentIndex(at);
        // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user.
        // It is sent by hand so that the dialog proposes the length.
        emit dialog->cboCodeSet->activated(at);
        EXPECT_EQ(dialog->edtItemLen->text(), "4");
        SaveGrab(dialog, "RpScriptDefineAdd");
        ASSERT_TRUE(dialog->CheckInput());
        dialog->accept();
    });
    window.AddVariable();
    ASSERT_EQ(pars.Fields.Count(), 1);
    // This reference points into the list, so it is read before the next AddVariable changes that
    // list.
    const TKoField &added = *pars.Fields.GetField(0);
    EXPECT_EQ(added.FieldID, "_0001");
    EXPECT_EQ(added.FieldType, "C");
    EXPECT_EQ(added.CodeId, "AT");
    EXPECT_EQ(added.FieldLen, 4);

    // 取消 adds nothing, whatever was typed.
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpScriptDefineAdd *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->edtItemName->setText(QStringLiteral("津贴"));
        dialog->reject();
    });
    window.AddVariable();
    EXPECT_EQ(pars.Fields.Count(), 1);

    // A date variable keeps no length.
    OnNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpScriptDefineAdd *>(modal);
        ASSERT_NE(dialog, nullptr);
        // The cancelled attempt used up no number: with one variable stored, the next id is still
        // _0002.
        EXPECT_EQ(dialog->edtItemID->text(), "_0002");
        dialog->edtItemName->setText(QStringLiteral("生日"));
        dialog->cboType->setCurrentText(QStringLiteral("日期型"));
        // The length is typed on purpose: CheckInput accepts it, and the stored FieldLen is still
        // 0.
        dialog->edtItemLen->setText("12");
        ASSERT_TRUE(dialog->CheckInput());
        dialog->accept();
    });
    window.AddVariable();
    ASSERT_EQ(pars.Fields.Count(), 2);
    EXPECT_EQ(pars.Fields.GetField(1)->FieldLen, 0);

    // Its script, written over several lines, shows as one line.
    OnNextModal([](QWidget *modal) {
        auto *designer = qobject_cast<TfrmZnScriptDesign *>(modal);
        ASSERT_NE(designer, nullptr);
        // MatchRecursive alone leaves the comparison exact, since MatchExactly is 0, and extends
        // it to the child nodes of the tree.
        EXPECT_GE(designer->tvNames->findItems("VarNumEndDate(参数数字截止时间)", Qt::MatchRecursive).size(), 1);
        EXPECT_EQ(designer->tvNames->findItems("生日", Qt::MatchRecursive).size(), 1);
        designer->mmScript->setPlainText("如果 年龄 > 30\n那么 1\n否则 0");
        SaveGrab(designer, "ZnScriptDesign");
        designer->accept();
    });
    // No row is selected first: the variable just added is the current one, and the script lands
    // in entry 1.
    window.EditScript();
    // The stored script keeps its line breaks; only the grid text is flattened. Cells takes the
    // column before the row, and entry 1 stands in row 2 because row 0 holds the headings.
    EXPECT_EQ(pars.Fields.GetField(1)->Reserve, "如果 年龄 > 30\n那么 1\n否则 0");
    EXPECT_EQ(window.GridMain->Cells(2, 2), "如果 年龄 > 30 那么 1 否则 0");
    SaveGrab(&window, "RpScriptDefineMain");

    // Renaming to the other variable's name is refused; the list keeps both.
    window.GridMain->SelectRow(2);
    QString refusal;
    OnNextModal([&refusal](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmRpScriptDefineAdd *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->edtItemName->setText(QStringLiteral("党员"));
        // The refusal opens from inside CheckInput, so its answer has to be queced before that
        // call, from within the answer to the outer dialog.
        OnNextModal([&refusal](QWidget *notice) {
            refusal = qobject_cast<QMessageBox *>(notice)->text();
            notice->close();
        });
        // A refusal leaves the dialog open. Rejecting it ends its loop, without which
        // ModifyVariable would not return.
        if (!dialog->CheckInput())
            dialog->reject();
    });
    window.ModifyVariable();
    EXPECT_EQ(refusal, "指标名称已经存在");
    EXPECT_EQ(pars.Fields.GetField(1)->FieldName, "生日");

    // Deleting both leaves a grid on which nothing opens.
    for (int i = 0; i < 2; ++i) {
        // Row 1 serves both rounds, because the second variable moves up when the first is gone.
        window.GridMain->SelectRow(1);
        ModalWatcher yes([](QWidget *modal) {
            for (QAbstractButton *button : qobject_cast<QMessageBox *>(modal)->buttons())
                if (button->text().startsWith("是"))
                    button->click();
        });
        window.DeleteVariable();
    }
    EXPECT_EQ(pars.Fields.Count(), 0);
    EXPECT_TRUE(window.GridMain->IsEmpty());
    // A watcher without an answer is enough to count windows. Seen staying at 0 shows that the
    // three commands return early when no row exists.
    ModalWatcher none;
    window.ModifyVariable();
    window.DeleteVariable();
    window.EditScript();
    EXPECT_EQ(none.Seen(), 0);
}

// The designer's two commands hand their lists back into the template.
TEST_P(ScriptDefineWindow, TheDesignerTakesBothListsBack)
{
    if (IsSkipped())
        return;
    TfrmRpTempletDesign designer(Conn());
    TKoFields variables;
    Fill(variables, {Variable("_0001", "奖金")});
    // The owner differs from the one the window writes. Finding "__1__" afterwards shows that the
    // list was written back and not merely left as it was.
    variables.GetField(0)->OwnerTable = "A01";
    designer.Info().ScriptVars = variables.SaveToText();
    // Cleared after the set-up, so that a later true can only come from the command.
    designer.Info().Dirty = false;
    OnNextModal([](QWidget *modal) {
        ASSERT_NE(qobject_cast<TfrmRpScriptDefineMain *>(modal), nullptr);
        // Closing is enough here: the variable list is taken back without an OK, unlike the items
        // window below, where reject leaves the template untouched.
        modal->close();
    });
    designer.actSetScriptVar->trigger();
    variables.LoadFromText(designer.Info().ScriptVars);
    ASSERT_EQ(variables.Count(), 1);
    EXPECT_EQ(variables.GetField(0)->OwnerTable, "__1__");
    EXPECT_TRUE(designer.Info().Dirty);

    designer.Info().Dirty = false;
    OnNextModal([](QWidget *modal) {
        auto *window = qobject_cast<TfrmRpTempletDesignItems *>(modal);
        ASSERT_NE(window, nullptr);
        window->reject();
    });
    designer.actSetPersonFields->trigger();
    EXPECT_FALSE(designer.Info().Dirty) << "关闭 changes nothing";
    OnNextModal([](QWidget *modal) {
        auto *window = qobject_cast<TfrmRpTempletDesignItems *>(modal);
        ASSERT_NE(window, nullptr);
        // Nothing is edited before accept, yet the template counts as changed: Dirty follows the
        // way the window was closed, not a comparison of the lists.
        window->accept();
    });
    designer.actSetPersonFields->trigger();
    EXPECT_TRUE(designer.Info().Dirty);
    designer.Info().Dirty = false; // closing asks nothing
}

KORP_DB_TEST_ENGINES(ScriptDefineWindow);
