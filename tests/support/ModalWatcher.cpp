#include "ModalWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {
QList<ModalWatcher *> Watchers; // oldest first
}

ModalWatcher::ModalWatcher(Answer answer) : FAnswer(std::move(answer))
{
    Watchers.append(this);
    connect(&FTimer, &QTimer::timeout, this, &ModalWatcher::Poll);
    FTimer.start(10);
}

ModalWatcher::~ModalWatcher()
{
    Watchers.removeOne(this);
}

void ModalWatcher::Poll()
{
    if (Watchers.last() != this)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        FLast = nullptr;
    // A window still open a second after its answer did not take it (a file
    // dialog busy loading its folder may): it is answered again.
    if (modal && modal == FLast && ++FPollsSinceAnswer < kPollsBeforeAnswerAgain)
        return;
    if (!modal)
        return;
    FLast = modal;
    FPollsSinceAnswer = 0;
    ++FSeen;
    if (auto *box = qobject_cast<QMessageBox *>(modal))
        FTexts << box->text();
    if (FAnswer)
        FAnswer(modal);
    else if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

ModalWatcher::Answer ChooseFile(const QString &file, QStringList *titles)
{
    return [file, titles](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog) {
            ADD_FAILURE() << "unexpected window: " << modal->windowTitle().toStdString();
            modal->close();
            return;
        }
        if (titles)
            *titles << dialog->windowTitle();
        dialog->selectFile(file);
        // selectFile leaves the name box alone while it has the focus, and a
        // folder still loading has no entry to select: type the name instead.
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(file);
        // Accepted from the dialog's own event loop: accepting before exec()
        // has started its loop would leave exec() waiting.
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
    };
}

ModalWatcher::Answer AnswerYes()
{
    return [](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            ADD_FAILURE() << "unexpected window: " << modal->windowTitle().toStdString();
            modal->close();
            return;
        }
        for (QAbstractButton *button : box->buttons())
            if (button->text().startsWith(QStringLiteral("是")) || button->text().startsWith(QStringLiteral("确定"))) {
                button->click();
                return;
            }
    };
}
