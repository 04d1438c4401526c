#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

// 完成 puts the report on the clipboard and closes the wizard. On X the
// clipboard's content lives in the program that set it: without a clipboard
// manager the program stays on, windowless, until another program takes the
// clipboard; with one, Qt hands the content over and the program ends.

namespace {

// A private X server for one test, on a display nobody uses.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        for (int display = 170 + int(QCoreApplication::applicationPid() % 60); display < 300; ++display) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
                continue;
            FServer.start(QStringLiteral(KORP_XVFB),
                          {QStringLiteral(":%1").arg(display), "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
            for (int i = 0; i < 500 && FServer.state() != QProcess::NotRunning && !QFileInfo::exists(socket); ++i)
                QTest::qWait(10);
            if (QFileInfo::exists(socket)) {
                FDisplay = QStringLiteral(":%1").arg(display);
                return;
            }
            FServer.kill();
            FServer.waitForFinished();
        }
    }
    ~PrivateXServer()
    {
        FServer.terminate();
        FServer.waitForFinished();
    }
    QString Display() const { return FDisplay; }

private:
    QProcess FServer;
    QString FDisplay;
};

// Another program on that X server: it reads the clipboard and takes it over.
class XClient
{
public:
    explicit XClient(const QString &display)
        : FConnection(xcb_connect(display.toLatin1().constData(), nullptr), &xcb_disconnect)
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(FConnection.get())).data;
        FWindow = xcb_generate_id(FConnection.get());
        xcb_create_window(FConnection.get(), XCB_COPY_FROM_PARENT, FWindow, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        FClipboard = Atom("CLIPBOARD");
        xcb_flush(FConnection.get());
    }

    xcb_atom_t Atom(const char *name) const
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(FConnection.get(),
                                  xcb_intern_atom(FConnection.get(), 0, uint16_t(strlen(name)), name), nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    bool HasOwner(xcb_atom_t selection) const
    {
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> reply(
            xcb_get_selection_owner_reply(FConnection.get(), xcb_get_selection_owner(FConnection.get(), selection),
                                          nullptr),
            &free);
        return reply && reply->owner != XCB_WINDOW_NONE;
    }

    // The clipboard's text as UTF-8, asked of its owner; empty without one.
    QByteArray ClipboardText()
    {
        if (!HasOwner(FClipboard))
            return QByteArray();
        const xcb_atom_t utf8 = Atom("UTF8_STRING");
        const xcb_atom_t target = Atom("KORP_PASTE");
        xcb_convert_selection(FConnection.get(), FWindow, FClipboard, utf8, target, XCB_CURRENT_TIME);
        xcb_flush(FConnection.get());
        while (xcb_generic_event_t *event = xcb_wait_for_event(FConnection.get())) {
            const bool notified = (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
            free(event);
            if (notified)
                break;
        }
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(
                FConnection.get(),
                xcb_get_property(FConnection.get(), 1, FWindow, target, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 24),
                nullptr),
            &free);
        return reply ? QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                                  xcb_get_property_value_length(reply.get()))
                     : QByteArray();
    }

    void TakeOwnership(xcb_atom_t selection)
    {
        xcb_set_selection_owner(FConnection.get(), FWindow, selection, XCB_CURRENT_TIME);
        xcb_flush(FConnection.get());
    }
    void TakeClipboard() { TakeOwnership(FClipboard); }

private:
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> FConnection;
    xcb_window_t FWindow = 0;
    xcb_atom_t FClipboard = XCB_ATOM_NONE;
};

// The feedback program run to 完成 on the X server; its report as it printed it.
struct FinishedProgram
{
    QProcess process;
    QByteArray report;
    QByteArray mailLink;

    explicit FinishedProgram(const QString &display)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", display);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KORP_FINISH_HELPER), {});
        QByteArray out;
        while (!out.contains("\n--finished--\n") && process.waitForReadyRead(30000))
            out += process.readAllStandardOutput();
        report = out.left(out.indexOf("\n--finished--\n"));
    }
    ~FinishedProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
};

TEST(BugPostClipboard, WithoutAManagerTheReportOutlivesTheWindow)
{
    PrivateXServer x;
    ASSERT_FALSE(x.Display().isEmpty());
    XClient other(x.Display());
    FinishedProgram program(x.Display());
    ASSERT_TRUE(program.report.startsWith("反馈信息:\r\n")) << program.report.left(200).constData();
    // The X server lists the wizard among the windows.
    const QByteArray tasks = program.report.mid(program.report.indexOf("任务信息："));
    EXPECT_TRUE(tasks.left(tasks.indexOf("进程信息：")).contains("\r\n弘嘉软件用户问题反馈\r\n"))
        << tasks.left(300).constData();

    // The window is gone, the program is not: another program pastes the report.
    EXPECT_FALSE(program.process.waitForFinished(300));
    EXPECT_EQ(other.ClipboardText(), program.report);
    EXPECT_EQ(program.process.state(), QProcess::Running);
    EXPECT_TRUE(program.process.readAllStandardError().contains("mailto:support@hongjia-report.cn?Subject=Zorvh%20"));

    // Someone copies something else: nothing is left to keep, the program ends.
    other.TakeClipboard();
    ASSERT_TRUE(program.process.waitForFinished(30000));
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0);
}

TEST(BugPostClipboard, WithAManagerTheProgramEnds)
{
    PrivateXServer x;
    ASSERT_FALSE(x.Display().isEmpty());
    XClient manager(x.Display());
    manager.TakeOwnership(manager.Atom("CLIPBOARD_MANAGER"));
    FinishedProgram program(x.Display());
    ASSERT_FALSE(program.report.isEmpty());
    // Qt offers the clipboard to the manager on the way out; this one does not
    // answer, and the program ends all the same.
    ASSERT_TRUE(program.process.waitForFinished(30000));
    EXPECT_EQ(program.process.exitCode(), 0);
}

} // namespace
