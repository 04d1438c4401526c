/*
 * Drives the script editor as a user would and checks that saving compiles the script first. The
 * fixture fills the table and field lists that the compiler resolves names against, and Save runs
 * one whole editing session and reports how it ended. An accepted script closes the editor and is
 * handed back; a refused one gives a message, puts the caret on the faulty line and leaves the
 * caller's script unchanged.
 */
#include "KorpDbTest.h"
#include "WidgetHelpers.h"
#include "frmRpScriptDefineMainUnt.h"
#include "frmZnScriptDesignUnt.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The script editor on the personnel catalogue with one report variable.
class ZnScriptDesignTest : public KorpPersonnelTest
{
protected:
    void FillDatabase() override
    {
        Tables.LoadSets(Conn(), "Selected='1'");
        Fields.LoadItems(Conn(), "Selected='1'");
        TKoTable *variables = Tables.Add();
        variables->SetID = "__1__";
        variables->SetName = QStringLiteral("报表脚本变量");
        TKoField *age = Fields.Add();
        // OwnerTable repeats the SetID above, which ties the field to its set; scripts then reach
        // it as [__1__._0001] or by the two captions.
        age->OwnerTable = "__1__";
        age->FieldID = "_0001";
        age->FieldName = QStringLiteral("年龄");
        age->FieldType = "N";
    }

    // Opens the editor on script, types typed (ASCII) at its end and presses 保存;
    // then, while the editor is still open, answers what came of it and
    // closes it when it stayed open. refused: a message is awaited.
    struct Outcome
    {
        bool saved = false;
        QString script;
        QString message;
        int caretLine = 0;
        bool stayedOpen = false;
    };
    Outcome Save(const QString &script, const QString &typed, bool refused)
    {
        Outcome outcome;
        outcome.script = script;
        // The handler has to be in place before EditScriptByDesigner is called, because that call
        // returns only after the modal editor has closed.
        OnNextModal([&](QWidget *modal) {
            auto *designer = qobject_cast<TfrmZnScriptDesign *>(modal);
            ASSERT_NE(designer, nullptr);
            designer->mmScript->setFocus();
            designer->mmScript->moveCursor(QTextCursor::End);
            QTest::keyClicks(designer->mmScript, typed);
            QPushButton *save = nullptr;
            for (QPushButton *button : designer->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("保存"))
                    save = button;
            ASSERT_NE(save, nullptr);
            // Armed before the click for the same reason: the message opens while the click is
            // still being handled.
            if (refused)
                AnswerNextMessage(outcome.message, QStringLiteral("确定"));
            QTest::mouseClick(save, Qt::LeftButton);
            outcome.stayedOpen = designer->isVisible();
            if (outcome.stayedOpen) {
                // blockNumber counts from 0, while the messages count lines from 1.
                outcome.caretLine = designer->mmScript->textCursor().blockNumber() + 1;
                EXPECT_EQ(designer->mmScript->toPlainText(), script + typed) << "the text stays in the editor";
                designer->reject();
            }
        });
        outcome.saved = EditScriptByDesigner(outcome.script, &Tables, &Fields, GetRpScriptFuncList());
        return outcome;
    }

    TKoDBTables Tables;
    TKoDBFields Fields;
};

TEST_P(ZnScriptDesignTest, SaveChecksTheScriptWithTheCompiler)
{
    const QString good = QStringLiteral("Declare 工龄 Integer\n工龄 := AgeWork([人员基本情况.参加工作时间])\n");
    Outcome ok = Save(good, QStringLiteral("[__1__._0001] := Age(VarNumEndDate())"), false);
    EXPECT_TRUE(ok.saved);
    EXPECT_FALSE(ok.stayedOpen);
    EXPECT_TRUE(ok.message.isEmpty());
    EXPECT_EQ(ok.script, good + QStringLiteral("[__1__._0001] := Age(VarNumEndDate())"));

    // The same kind of assignment written with Chinese captions instead of ids. The typed blank
    // changes the text but not its meaning.
    Outcome caption =
        Save(QStringLiteral("[报表脚本变量.年龄] := Age(参数数字截止时间())"), QStringLiteral(" "), false);
    EXPECT_TRUE(caption.saved) << caption.message.toStdString();

    const QString before = QStringLiteral("Declare x Integer\nx := 1\n");
    Outcome wrong = Save(before, QStringLiteral("x := [A01.A0101]"), true);
    EXPECT_FALSE(wrong.saved);
    EXPECT_TRUE(wrong.stayedOpen);
    EXPECT_EQ(wrong.message, QStringLiteral("数据类型不匹配\r\n\r\n位于第 3 行"));
    EXPECT_EQ(wrong.caretLine, 3);
    EXPECT_EQ(wrong.script, before) << "nothing handed back";

    Outcome unknown = Save(QStringLiteral("Declare x Integer\n\n"), QStringLiteral("x := [A09.A0901]"), true);
    EXPECT_EQ(unknown.message, QStringLiteral("指标集 A09 不存在\r\n\r\n位于第 3 行"));
    EXPECT_EQ(unknown.caretLine, 3);

    Outcome syntax = Save(QString(), QStringLiteral("x := \"abc"), true);
    EXPECT_EQ(syntax.message, QStringLiteral("字符串不能跨行\r\n\r\n位于第 1 行"));
    EXPECT_EQ(syntax.caretLine, 1);
}

KORP_DB_TEST_ENGINES(ZnScriptDesignTest);

} // namespace
