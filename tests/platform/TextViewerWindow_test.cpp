/*
 * Checks the window that shows a text file: decoding, placement, error messages, reloading and
 * searching. The tests write a file into a temporary directory, build a TTextViewerWindow on its
 * path and read the result through Text() and Message(). In these cases a readable file leaves the
 * message empty, and a file that cannot be shown gives a message instead.
 */
#include "GbkCodec.h"
#include "TextViewerWindow.h"
#include "WidgetHelpers.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The search test relies on 行 and 合计 occurring once each in this text.
const QString LogText = QStringLiteral("[表内校验]\n\n单位001 资产负债表 第3行第2列 期末数 ≠ 年初数\n合计 12,345.67\n");

QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(TextViewerWindow, ReadsUtf8AndGbk)
{
    QTemporaryDir dir;
    // The GBK variant also gets Windows line ends. The window must still return LogText with plain
    // newlines, and the byte order mark of the second variant must not show up in the text.
    QByteArray windowsLines = ToGbk(LogText);
    windowsLines.replace("\n", "\r\n");
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"utf8.txt", LogText.toUtf8()}, {"bom.txt", "\xEF\xBB\xBF" + LogText.toUtf8()}, {"gbk crlf.txt", windowsLines}};
    for (const auto &file : cases) {
        TTextViewerWindow window(WriteFile(dir, QString::fromUtf8(file.name), file.bytes));
        EXPECT_EQ(window.Text(), LogText) << file.name;
        EXPECT_TRUE(window.Message().isEmpty()) << file.name;
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8(file.name));
    }
}

// The window and a title bar above it fit on the screen.
TEST(TextViewerWindow, OpensInTheMiddleOfTheScreen)
{
    QTemporaryDir dir;
    TTextViewerWindow window(WriteFile(dir, QStringLiteral("a.txt"), "a"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // geometry() leaves out the window frame, so the top edge is moved up by 40 pixels to stand
    // for the title bar.
    EXPECT_TRUE(screen.contains(window.geometry().adjusted(0, -40, 0, 0)));
    // Two pixels of slack allow for rounding when odd and even sizes are centred.
    EXPECT_LE((window.geometry().center() - screen.center()).manhattanLength(), 2);
}

TEST(TextViewerWindow, ShowsWhyAFileCannotBeShown)
{
    QTemporaryDir dir;
    const QString locked = WriteFile(dir, QStringLiteral("locked.txt"), "x");
    // Takes away each permission bit, for the last check of this test.
    QFile::setPermissions(locked, QFile::Permissions());
    const struct
    {
        QString path, message;
    } cases[] = {{dir.filePath(QStringLiteral("校验 结果.txt")),
                  QStringLiteral("文件“%1”不存在。").arg(dir.filePath(QStringLiteral("校验 结果.txt")))},
                 {dir.path(), QStringLiteral("“%1”不是文件，无法查看。").arg(dir.path())},
                 {QString(), QStringLiteral("没有指定要查看的文件。")}};
    for (const auto &file : cases) {
        TTextViewerWindow window(file.path);
        EXPECT_EQ(window.Message(), file.message);
        EXPECT_TRUE(window.Text().isEmpty());
        // One picture is enough, so just the missing file is shown and saved.
        if (&file == &cases[0]) {
            window.show();
            SaveGrab(&window, QStringLiteral("TextViewerWindow-missing"));
        }
    }
    // Root reads every file: the permission case only holds for a user.
    if (!QFile(locked).open(QIODevice::ReadOnly)) {
        EXPECT_EQ(TTextViewerWindow(locked).Message(), QStringLiteral("没有读取文件“%1”的权限。").arg(locked));
    }
}

TEST(TextViewerWindow, ReloadShowsTheFileAsItIsNow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CheckErr.txt"));
    // The window is built before the file exists, so it starts with a message that the reload has
    // to clear.
    TTextViewerWindow window(path);
    EXPECT_FALSE(window.Message().isEmpty());
    WriteFile(dir, QStringLiteral("CheckErr.txt"), LogText.toUtf8());
    // Qt matches shortcuts against the active window, so the window is activated before F5 is
    // sent.
    ShowActive(&window);
    QTest::keyClick(&window, Qt::Key_F5);
    EXPECT_EQ(window.Text(), LogText);
    EXPECT_TRUE(window.Message().isEmpty());
    QFile::remove(path);
    // A file that has vanished brings the message back instead of leaving the reload without a
    // word.
    window.Reload();
    EXPECT_FALSE(window.Message().isEmpty());
}

TEST(TextViewerWindow, FindsAndWrapsRound)
{
    QTemporaryDir dir;
    TTextViewerWindow window(WriteFile(dir, QStringLiteral("log.txt"), LogText.toUtf8()));
    ShowActive(&window);
    auto *text = window.findChild<QPlainTextEdit *>();
    // The first search selects the match, and the next one starts behind it. As no second 行
    // follows, it has to wrap round to the same position.
    EXPECT_TRUE(window.Find(QStringLiteral("行")));
    const int first = text->textCursor().selectionStart();
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("行"));
    EXPECT_TRUE(window.Find(QStringLiteral("行"))) << "the only one, found again from the start";
    EXPECT_EQ(text->textCursor().selectionStart(), first);
    EXPECT_FALSE(window.Find(QStringLiteral("不存在的内容")));
    EXPECT_EQ(text->textCursor().selectionStart(), first) << "a failed search keeps the selection";

    // Ctrl+F opens the find bar; Enter finds.
    QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier);
    auto *findEdit = window.findChild<QLineEdit *>();
    ASSERT_TRUE(findEdit->isVisible());
    EXPECT_TRUE(findEdit->hasFocus());
    // insert() works like typing and replaces text that is selected in the field.
    findEdit->insert(QStringLiteral("合计"));
    // Enter goes to the find field, not to the window, as it would for a user typing there.
    QTest::keyClick(findEdit, Qt::Key_Return);
    EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("合计"));
    SaveGrab(&window, QStringLiteral("TextViewerWindow"));
}

} // namespace
