#pragma once

#include <QPlainTextEdit>

// A memo holding a report's note: every edit passes the note change rule;
// a refused edit is undone at once, the caret one place left of where it
// was, and the rule's message shown.
class TRpNoteMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TRpNoteMemo(QWidget *parent = nullptr);

    // Shows text as the accepted note, without the rule.
    void SetAcceptedText(const QString &text);
    const QString &AcceptedText() const { return FAccepted; }

signals:
    // An edit passed the rule; text is the new note.
    void NoteAccepted(const QString &text);

private:
    void CheckChange();

    QString FAccepted;
    bool FPutting = false;
};
