#pragma once

#include "frmBaseUnt.h"

class QPlainTextEdit;

struct TTempletDesignNotePar
{
    QString Text;
};

// The note marks ①..⑩ (numeric) or ㈠..㈩ (text), in order.
const QStringList &NoteMarks(bool numeric);
// The first mark of the kind the text does not hold; empty when all ten are used.
QString NextNoteMark(const QString &text, bool numeric);
// The refusal of a note: the first mark (numeric ones first) found twice,
// as "① 不能重复"; empty when every mark occurs at most once.
QString CheckNoteMarks(const QString &text);

class TfrmRpTempletDesignNote : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpTempletDesignNote(QWidget *parent = nullptr);

    // The next mark of the kind at the caret; at ten, the limit told.
    void InsertMark(bool numeric);
    // 保存: OK unless a mark is doubled (told).
    bool CheckInput();

    QPlainTextEdit *mmNote;
};

bool ShowRpTempletDesignNote(TTempletDesignNotePar &par, QWidget *parent = nullptr);
