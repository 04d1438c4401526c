#include "ModalWatcher.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <gtest/gtest.h>
#include <QMessageBox>

namespace {
QList<ModalWatcher *> Watchers;  // oldest first
}

ModalWatcher::ModalWatcher(Answer answer)
    : FAnswer(std::move(answer))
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
    if (!modal || modal == FLast)
        return;
    FLast = modal;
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
        static_cast<QDialog *>(dialog)->accept();
    };
}
