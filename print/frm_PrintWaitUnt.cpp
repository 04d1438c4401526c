/*
 * Keeps one progress window behind free functions, so that a print job can report and poll without
 * holding a pointer. ShowPrintWait comes first, since the other calls do nothing without a window.
 * The cancel button only raises a flag and stops nothing itself; the job has to ask for it.
 */
#include "frm_PrintWaitUnt.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Becomes null by itself when the window's parent destroys it, so no call here meets a dangling
// pointer.
QPointer<T_frm_PrintWait> gPrintWait;
}

T_frm_PrintWait::T_frm_PrintWait(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("提示"));
    auto *layout = new QVBoxLayout(this);
    Label = new QLabel(this);
    layout->addWidget(Label);
    auto *searching = new QProgressBar(this);
    searching->setRange(0, 0); // runs without an end: the job is under way
    searching->setTextVisible(false);
    layout->addWidget(searching);
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("Button1"));
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, [this] { Aborted = true; });
    setMinimumWidth(360);
}

void ShowPrintWait(const QString &text)
{
    if (!gPrintWait)
        gPrintWait = new T_frm_PrintWait(QApplication::activeWindow());
    gPrintWait->Label->setText(text);
    gPrintWait->Aborted = false;
    gPrintWait->show();
    // Lets the window paint before the job keeps the thread busy.
    QApplication::processEvents();
}

void SetPrintWaitText(const QString &text)
{
    if (!gPrintWait)
        return;
    gPrintWait->Label->setText(text);
    // Paints at once without running the event loop, so a click on cancel is not handled here.
    gPrintWait->repaint();
}

bool PrintWaitAborted()
{
    return gPrintWait && gPrintWait->Aborted;
}

void ClosePrintWait()
{
    delete gPrintWait.data();
}

T_frm_PrintWait *PrintWaitWindow()
{
    return gPrintWait.data();
}
