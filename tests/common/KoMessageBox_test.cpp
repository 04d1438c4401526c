#include "KoDialogUtils.h"
#include "KoMessageBox.h"
#include "ModalWatcher.h"
#include "frmRpStaticWaitMsg.h"
#include "veFunDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

struct SeenBox
{
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

// Presses the button whose text starts with press (Esc when empty) and records the box.
ModalWatcher::Answer Press(const QString &press, SeenBox &seen)
{
    return [press, &seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons << button->text();
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        if (press.isEmpty()) {
            box->reject();
            return;
        }
        for (QAbstractButton *button : box->buttons())
            if (button->text().startsWith(press))
                button->click();
    };
}

TEST(MessageBoxTest, TheWaitNoteStepsAsideWhileABoxIsUp)
{
    ShowStaticWaitMsg();
    bool noteShownWithTheBox = true;
    {
        ModalWatcher answer([&](QWidget *modal) {
            noteShownWithTheBox = StaticWaitMsg()->isVisible();
            static_cast<QMessageBox *>(modal)->accept();
        });
        ShowAppMessageBox(QStringLiteral("不能写压缩文件"), QStringLiteral("警告"), MB_OK | MB_ICONWARNING);
    }
    EXPECT_FALSE(noteShownWithTheBox);
    // The work goes on: the note is back.
    ASSERT_NE(StaticWaitMsg(), nullptr);
    EXPECT_TRUE(StaticWaitMsg()->isVisible());
    CloseStaticWaitMsg();
}

TEST(MessageBoxTest, FlagsChooseButtonsIconAndResult)
{
    const struct
    {
        int flags;
        const char *press;
        int result;
        QMessageBox::Icon icon;
        QStringList buttons;
    } cases[] = {
        {MB_OK | MB_ICONINFORMATION, "确定", IDOK, QMessageBox::Information, {QStringLiteral("确定")}},
        {MB_OK, "", IDOK, QMessageBox::NoIcon, {QStringLiteral("确定")}},
        {MB_OKCANCEL | MB_ICONWARNING,
         "",
         IDCANCEL,
         QMessageBox::Warning,
         {QStringLiteral("确定"), QStringLiteral("取消")}},
        {MB_YESNO | MB_ICONQUESTION,
         "是",
         IDYES,
         QMessageBox::Question,
         {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}},
        {MB_YESNO | MB_ICONQUESTION,
         "",
         IDNO,
         QMessageBox::Question,
         {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")}},
        {MB_YESNOCANCEL | MB_ICONERROR,
         "否",
         IDNO,
         QMessageBox::Critical,
         {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("取消")}},
        {MB_ABORTRETRYIGNORE,
         "忽略",
         IDIGNORE,
         QMessageBox::NoIcon,
         {QStringLiteral("中止(&A)"), QStringLiteral("重试(&R)"), QStringLiteral("忽略(&I)")}},
        {MB_RETRYCANCEL, "重试", IDRETRY, QMessageBox::NoIcon, {QStringLiteral("重试(&R)"), QStringLiteral("取消")}},
    };
    for (const auto &c : cases) {
        SeenBox seen;
        ModalWatcher watcher(Press(QString::fromUtf8(c.press), seen));
        EXPECT_EQ(ShowAppMessageBox(QStringLiteral("内容"), QStringLiteral("标题"), c.flags), c.result) << c.flags;
        EXPECT_EQ(seen.caption, QStringLiteral("标题"));
        EXPECT_EQ(seen.text, QStringLiteral("内容"));
        EXPECT_EQ(seen.icon, c.icon) << c.flags;
        QStringList sorted = seen.buttons, expected = c.buttons;
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected) << c.flags;
    }
}

TEST(MessageBoxTest, DefaultButtonFollowsFlags)
{
    SeenBox seen;
    ModalWatcher watcher(Press(QStringLiteral("是"), seen));
    ShowAppMessageBox(QStringLiteral("?"), QStringLiteral("提示"), MB_YESNO | MB_DEFBUTTON2);
    EXPECT_EQ(seen.defaultButton, QStringLiteral("否(&N)"));
}

TEST(MessageBoxTest, FacadeBoxesAreCaptionedNotice)
{
    SeenBox seen;
    ModalWatcher watcher(Press(QStringLiteral("否"), seen));
    EXPECT_EQ(TveFunctionDialog::ConfirmYesNo(nullptr, QStringLiteral("删除吗?")), IDNO);
    EXPECT_EQ(seen.caption, QStringLiteral("提示"));
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.buttons.size(), 2);
    SeenBox three;
    ModalWatcher watcher3(Press(QString(), three));
    EXPECT_EQ(TveFunctionDialog::ConfirmYesNoCancel(nullptr, QStringLiteral("保存吗?")), IDCANCEL);
    EXPECT_EQ(three.buttons.size(), 3);
    SeenBox app;
    ModalWatcher watcherApp(Press(QStringLiteral("确定"), app));
    EXPECT_EQ(TveFunctionDialog::AppMessageBox(QStringLiteral("完成"), MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(app.caption, QStringLiteral("提示"));
    SeenBox utils;
    ModalWatcher watcherUtils(Press(QStringLiteral("是"), utils));
    EXPECT_EQ(TKoDialogUtils::QuestionBox(QStringLiteral("继续?"), QStringLiteral("提示"), MB_YESNO | MB_ICONQUESTION),
              IDYES);
}

TEST(MessageBoxTest, AnErrorIsShownOnceWithTheErrorIconAndOK)
{
    SeenBox seen;
    ModalWatcher watcher(Press(QStringLiteral("确定"), seen));
    bool after = false;
    EXPECT_FALSE(RunShowingErrors(nullptr, [&] {
        throw std::runtime_error("无法创建文件夹：/只读/View");
        after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(seen.caption, QStringLiteral("错误"));
    EXPECT_EQ(seen.text, QStringLiteral("无法创建文件夹：/只读/View"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("确定")});
    EXPECT_EQ(watcher.Seen(), 1);
    EXPECT_TRUE(RunShowingErrors(nullptr, [] {}));
    EXPECT_EQ(watcher.Seen(), 1);
}

// A window that says what it was doing puts that before the error's text.
TEST(MessageBoxTest, AnErrorIsToldAfterWhatFailed)
{
    SeenBox seen;
    ModalWatcher watcher(Press(QStringLiteral("确定"), seen));
    EXPECT_FALSE(
        RunShowingErrors(nullptr, QStringLiteral("读取表样失败"), [] { throw std::runtime_error("连接已断开"); }));
    EXPECT_EQ(seen.caption, QStringLiteral("错误"));
    EXPECT_EQ(seen.text, QStringLiteral("读取表样失败：连接已断开"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(RunShowingErrors(nullptr, QStringLiteral("读取表样失败"), [] {}));
    EXPECT_EQ(watcher.Seen(), 1);
}

// Before the program has a window a box stands in the middle of the screen.
TEST(MessageBoxTest, ABoxWithoutAnOwnerIsCentredOnTheScreen)
{
    QPoint centre;
    ModalWatcher watcher([&](QWidget *modal) {
        centre = modal->frameGeometry().center();
        static_cast<QDialog *>(modal)->accept();
    });
    ShowMessageBox(nullptr, QStringLiteral("系统数据库 KoRp2003.mdb 不存在，系统终止"), NoticeCaption,
                   MB_OK | MB_ICONINFORMATION);
    const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((centre - screen).manhattanLength(), 2) << centre.x() << "," << centre.y();
}

// A short text does not make a box too narrow for its caption, and a wait
// note on top of every window steps aside while the box is up.
TEST(MessageBoxTest, ABoxIsWideEnoughForItsCaptionAndNoWaitNoteCoversIt)
{
    QWidget note(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    note.show();
    const QString caption = QStringLiteral("数据已经改变，需要保存吗？请确认");
    int width = 0;
    bool noteShown = true;
    ModalWatcher watcher([&](QWidget *modal) {
        width = modal->width();
        noteShown = note.isVisible();
        static_cast<QDialog *>(modal)->accept();
    });
    ShowMessageBox(nullptr, QStringLiteral("完毕"), caption, MB_OK | MB_ICONINFORMATION);
    // A window manager's title bar holds three buttons and the program's icon
    // beside the caption: some 100 pixels more than the caption's text.
    EXPECT_GE(width, QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption) + 100);
    EXPECT_FALSE(noteShown);
    EXPECT_TRUE(note.isVisible());
}

TEST(BrowseForFolderTest, MissingFolderOpensEmptyAndStaysEmptyOnCancel)
{
    QString folder = QStringLiteral("/no/such/folder");
    ModalWatcher watcher;
    EXPECT_FALSE(BrowseForFolder(QStringLiteral("选择文件夹"), QString(), folder));
    EXPECT_TRUE(folder.isEmpty());
    EXPECT_EQ(watcher.Seen(), 1);
}

TEST(BrowseForFolderTest, ExistingFolderIsPreselectedAndPicked)
{
    QTemporaryDir dir;
    QString folder = dir.path();
    QString shownTitle, shownFolder;
    ModalWatcher watcher([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        shownTitle = dialog->windowTitle();
        shownFolder = dialog->directory().absolutePath();
        static_cast<QDialog *>(dialog)->accept();
    });
    EXPECT_TRUE(BrowseForFolder(QStringLiteral("选择文件夹"), QString(), folder));
    EXPECT_EQ(shownTitle, QStringLiteral("选择文件夹"));
    EXPECT_EQ(shownFolder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(QDir(folder).absolutePath(), QDir(dir.path()).absolutePath());
}

} // namespace
