#include "BugPostProgram.h"

#include "SystemInfo.h"
#include "frmBugMainUnt.h"

#include <QApplication>
#include <QClipboard>

namespace {

// Whether the clipboard ends with the program: on X unless a manager takes it
// over, on Wayland always (nothing tells there).
bool ClipboardDiesWithProgram()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return !ClipboardManagerRunning();
    return platform.startsWith(QLatin1String("wayland"));
}

} // namespace

int RunFeedbackProgram(QApplication &app, const std::function<void(TfrmBugMain &)> &started)
{
    // The application's name, not its display name: Qt adds that to every window title.
    QApplication::setApplicationName(QStringLiteral("弘嘉软件用户反馈"));
    QApplication::setQuitOnLastWindowClosed(false);
    TfrmBugMain form;
    QObject::connect(&form, &QDialog::finished, &app, [&app](int result) {
        if (result == QDialog::Accepted && ClipboardDiesWithProgram())
            QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, &app, &QApplication::quit);
        else
            app.quit();
    });
    form.show();
    if (started)
        started(form);
    return app.exec();
}
