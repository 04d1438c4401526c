/*
 * Keeps the last accepted note beside the editor's text, so each change is judged against it and
 * either replaces it or is replaced by it.
 */
#include "RpEntryNoteMemo.h"

#include "KoMessageBox.h"
#include "RpEntryNotes.h"

TRpNoteMemo::TRpNoteMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("mmNote"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    connect(this, &QPlainTextEdit::textChanged, this, &TRpNoteMemo::CheckChange);
}

void TRpNoteMemo::SetAcceptedText(const QString &text)
{
    FAccepted = text;
    // setPlainText emits textChanged before returning; the flag stops CheckChange from judging a
    // programmatic load as an edit.
    FPutting = true;
    setPlainText(text);
    FPutting = false;
}

void TRpNoteMemo::CheckChange()
{
    const QString text = toPlainText();
    if (FPutting || text == FAccepted)
        return;
    const TRpNoteChange change = CheckNoteChange(FAccepted, text);
    if (change == TRpNoteChange::Accepted) {
        FAccepted = text;
        emit NoteAccepted(text);
        return;
    }
    // Read first, since resetting the text moves the caret. A character refused at 4 leaves 5,
    // restored as 4; the bound covers longer pastes.
    const int caret = textCursor().position();
    SetAcceptedText(FAccepted);
    QTextCursor cursor = textCursor();
    cursor.setPosition(qBound(0, caret - 1, int(FAccepted.size())));
    setTextCursor(cursor);
    ShowMessageBox(window(), NoteChangeMessage(change), NoticeCaption, MB_OK | MB_ICONINFORMATION);
}
