#pragma once

#include "frmBaseUnt.h"

class TRpNoteMemo;

// 编辑附注: a larger memo for a report's note, under the same change rule.
class TfrmRpEntryNoteInfo : public TFormDlgEsc
{
    Q_OBJECT

public:
    explicit TfrmRpEntryNoteInfo(const QString &text, QWidget *parent = nullptr);

    QString Text() const;

private:
    TRpNoteMemo *FMemo;
};

// Edits text in the dialog; true and the edited text on 确定. The edits are
// checked against the dialog's own text, so 取消 leaves text and the report
// as they were.
bool ShowNoteTextDialog(QWidget *owner, QString &text);
