/*
 * Helpers that show widgets, save their pictures and answer modal windows. A modal window's exec()
 * blocks its caller, so OnNextModal or AnswerNextMessage is called before the code that opens the
 * window; their timers then fire inside the window's own event loop.
 */
#include "WidgetHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

void ShowActive(QWidget *Window)
{
    Window->show();
    Window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Window));
}

void SaveGrab(QWidget *Widget, const QString &Name)
{
    QCoreApplication::processEvents(); // pending layout changes show in the picture
    Widget->grab().save(QDir::temp().filePath(QStringLiteral("korp-%1.png").arg(Name)));
}

namespace {

// Closes every open modal window, the innermost first.
void RejectModals()
{
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        // A window that refuses to close is still the active one; going on would loop for ever.
        if (QApplication::activeModalWidget() == modal)
            break;
    }
}

} // namespace

void OnNextModal(std::function<void(QWidget *Modal)> Action, int TimeoutMs)
{
    struct Watch
    {
        QPointer<QWidget> before;
        QPointer<QWidget> found;
        bool acted = false;
        QTimer poll;
    };
    auto watch = std::make_shared<Watch>();
    // A modal window already open now isn't the next one, so the poll passes over it.
    watch->before = QApplication::activeModalWidget();
    // The connection holds a plain pointer, because a shared one would make the watch own itself.
    // The guard below owns it and keeps it alive until the time-out.
    QObject::connect(&watch->poll, &QTimer::timeout, [w = watch.get(), Action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == w->before.data() || !modal->isVisible())
            return;
        // Stopped before Action runs: Action may enter an event loop of its own, where the poll
        // would fire again.
        w->poll.stop();
        w->found = modal;
        w->acted = true;
        Action(modal);
    });
    watch->poll.start(10);
    // The guard: whatever is still open when the time is up is closed.
    QTimer::singleShot(TimeoutMs, [watch] {
        watch->poll.stop();
        // Runs at the time-out even when the window was answered early. A window closed or deleted
        // by then passes.
        if (!watch->acted) {
            ADD_FAILURE() << "no modal window opened";
            RejectModals();
        } else if (watch->found && watch->found->isVisible()) {
            ADD_FAILURE() << "modal window left open";
            RejectModals();
        }
    });
}

// The text is stored later, so shown must still exist when the window opens, and that window must
// be a message box. The caption has to match exactly, with any & in it; without a match nothing is
// clicked and the time-out fails the test.
void AnswerNextMessage(QString &shown, const QString &buttonText)
{
    OnNextModal([&shown, buttonText](QWidget *box) {
        auto *message = static_cast<QMessageBox *>(box);
        shown = message->text();
        for (QAbstractButton *button : message->buttons())
            if (button->text() == buttonText)
                button->click();
    });
}

QStringList ToolButtonsWithoutPicture(const QWidget *toolBar)
{
    QStringList missing;
    // The excepted name is that of Qt's own button for tools that don't fit on the bar.
    for (const QToolButton *button : toolBar->findChildren<QToolButton *>())
        if (button->objectName() != QLatin1String("qt_toolbar_ext_button") && button->icon().isNull())
            missing << button->text();
    return missing;
}
