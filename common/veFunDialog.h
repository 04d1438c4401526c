#pragma once

#include <QString>

class QWidget;

// The notices and questions of every library, captioned "提示"; flags and
// results are those of KoMessageBox.h.
class TveFunctionDialog
{
public:
    static int AppMessageBox(const QString &text, int flags);
    static int MessageBox(QWidget *owner, const QString &text, int flags);
    static int ConfirmYesNo(QWidget *owner, const QString &text);
    static int ConfirmYesNoCancel(QWidget *owner, const QString &text);
    // The input box of ShowInputBoxDialog (frmInputBoxDialogUnt.h): kind "N",
    // "D", "I" or free text; true on OK with Value the text typed.
    static bool InputBox(const QString &Prompt, const QString &Caption, const QString &Kind, bool AllowEmpty,
                         QString &Value);
};

// The folder picker, owned by the application's window, opening at folder when
// it exists (folder is emptied first when it does not) or else at root. True
// with folder set when the user picked one.
bool BrowseForFolder(const QString &title, const QString &root, QString &folder);
