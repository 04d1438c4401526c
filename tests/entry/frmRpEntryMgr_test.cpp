#include "KoMessageBox.h"
#include "RpEntryFixture.h"
#include "TF1Book6.h"
#include "WidgetHelpers.h"
#include "frmRpEntryMgrUnt.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>

namespace {

class frmRpEntryMgrTest : public RpEntryFixture
{
protected:
    // Types text into a cell as the operator does: open the edit, type, Enter.
    static void Type(TF1Book &book, int row, int col, const QString &text)
    {
        book.SetActiveCell(row, col);
        book.StartEdit(true, true, false);
        book.SetEditText(text);
        book.EndEdit();
    }
    // Answers the next message box with the button of that caption, keeping its text.
    static void Answer(QString &shown, const QString &caption)
    {
        OnNextModal([&shown, caption](QWidget *box) {
            auto *message = static_cast<QMessageBox *>(box);
            shown = message->text();
            for (QAbstractButton *button : message->buttons())
                if (button->text() == caption)
                    button->click();
        });
    }
    QAction *Action(QWidget &window, const char *name) { return window.findChild<QAction *>(name); }
};

TEST_P(frmRpEntryMgrTest, OpenTypeSaveAndReopen)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    {
        TfrmRpEntryMgr window(Rp());
        TRpEntryMgrInfo &info = window.EntryInfo();
        info.ZBName = QStringLiteral("收入情况表");
        info.DWName = QStringLiteral("第一分厂");
        info.OpenReport(1, 2, 5, 9, Jan, Jan);
        StoreRow(1, {1.234567, 2, 3});
        info.ReloadData();
        ShowActive(&window);
        TF1Book &book = *window.GridWidget()->Book();
        Type(book, 3, 3, QStringLiteral("４５"));
        Type(book, 5, 4, QStringLiteral("-6.25"));
        EXPECT_TRUE(info.Modified);

        QString shown;
        Answer(shown, QStringLiteral("确定"));
        Type(book, 3, 4, QStringLiteral("abc"));
        EXPECT_EQ(shown, "输入错误，只运行录入数字");
        EXPECT_EQ(book.Text(3, 4), "3");
        SaveGrab(&window, QStringLiteral("entry-editor"));

        Answer(shown, QStringLiteral("确定"));
        Action(window, "actFileSave")->trigger();
        EXPECT_EQ(shown, "保存完毕");
        EXPECT_FALSE(info.Modified);
    }
    EXPECT_EQ(Stored(1, 1).toDouble(), 1.234567);
    EXPECT_EQ(Stored(1, 2).toDouble(), 45);
    EXPECT_EQ(Stored(3, 3).toDouble(), -6.25);

    TfrmRpEntryMgr again(Rp());
    again.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
    EXPECT_EQ(again.GridWidget()->Book()->Text(3, 3), "45");
    EXPECT_EQ(again.GridWidget()->Book()->Text(5, 4), "-6.25");
}

TEST_P(frmRpEntryMgrTest, ClosingAsksAboutUnsavedFigures)
{
    if (IsSkipped())
        return;
    AddZB(5, true);
    TfrmRpEntryMgr window(Rp());
    window.EntryInfo().OpenReport(1, 2, 5, 9, Jan, Jan);
    ShowActive(&window);
    Type(*window.GridWidget()->Book(), 3, 2, QStringLiteral("7"));
    QString shown;
    Answer(shown, QStringLiteral("取消"));
    EXPECT_FALSE(window.close());
    EXPECT_EQ(shown, "数据已经改变,要保存吗?");
    Answer(shown, QStringLiteral("是(&Y)"));
    EXPECT_TRUE(window.close());
    EXPECT_EQ(Stored(1, 1).toDouble(), 7);
}

KORP_DB_TEST_ENGINES(frmRpEntryMgrTest);

} // namespace
