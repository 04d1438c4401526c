#include "ModalWatcher.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

ModalWatcher::ModalWatcher(Answer answer)
    : FAnswer(std::move(answer))
{
    connect(&FTimer, &QTimer::timeout, this, &ModalWatcher::Poll);
    FTimer.start(10);
}

void ModalWatcher::Poll()
{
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
