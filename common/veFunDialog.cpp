/*
 * Puts the shared notice caption on message boxes and passes their flags and results through
 * unchanged; the input box is forwarded as it is, and the folder picker runs a Qt dialog. The
 * confirm functions return the number of the button, not a truth value, so callers must compare
 * it.
 */
#include "veFunDialog.h"

#include "KoMessageBox.h"
#include "frmInputBoxDialogUnt.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

int TveFunctionDialog::AppMessageBox(const QString &text, int flags)
{
    return ShowAppMessageBox(text, NoticeCaption, flags);
}

int TveFunctionDialog::MessageBox(QWidget *owner, const QString &text, int flags)
{
    return ShowMessageBox(owner, text, NoticeCaption, flags);
}

int TveFunctionDialog::ConfirmYesNo(QWidget *owner, const QString &text)
{
    return MessageBox(owner, text, MB_YESNO | MB_ICONINFORMATION);
}

int TveFunctionDialog::ConfirmYesNoCancel(QWidget *owner, const QString &text)
{
    return MessageBox(owner, text, MB_YESNOCANCEL | MB_ICONINFORMATION);
}

bool TveFunctionDialog::InputBox(const QString &Prompt, const QString &Caption, const QString &Kind, bool AllowEmpty,
                                 QString &Value)
{
    return ShowInputBoxDialog(Prompt, Caption, Kind, AllowEmpty, Value);
}

bool BrowseForFolder(const QString &title, const QString &root, QString &folder)
{
    // This changes the caller's variable at once, so a folder that does not exist comes back empty
    // even when the user cancels.
    if (!QFileInfo(folder).isDir())
        folder.clear();
    QFileDialog dialog(QApplication::activeWindow(), title, folder.isEmpty() ? root : folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setWindowModality(Qt::ApplicationModal);
    // An accepted dialog without a selection counts as cancelled, which keeps constFirst() off an
    // empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    folder = dialog.selectedFiles().constFirst();
    return true;
}
