#pragma once
// The small window that shows how far a print job got and lets the user
// cancel it. One is shared by the whole process.

#include <QDialog>

class QLabel;

class T_frm_PrintWait : public QDialog
{
public:
    explicit T_frm_PrintWait(QWidget *parent = nullptr);
    bool Aborted = false;
    QLabel *Label = nullptr;
};

// Shows the window (created when needed) with text, not modal, and clears
// its cancel flag.
void ShowPrintWait(const QString &text);
void SetPrintWaitText(const QString &text);
// True when the user pressed 取消 since the window was shown.
bool PrintWaitAborted();
void ClosePrintWait();
// The window while it is shown, else nullptr.
T_frm_PrintWait *PrintWaitWindow();
