#pragma once

#include <QString>

// Message boxes owned by the application's window; flags and results are those of KoMessageBox.h.
class TKoDialogUtils
{
public:
    static int MessageBox(const QString &text, const QString &caption, int flags);
    static int QuestionBox(const QString &text, const QString &caption, int flags);
};
