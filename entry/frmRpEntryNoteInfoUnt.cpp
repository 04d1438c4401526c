/*
 * Runs a TRpNoteMemo in a modal dialog: the constructor seeds the memo's accepted text, Text()
 * reads that accepted text back, and ShowNoteTextDialog passes it to the caller once exec() ends
 * in Accepted.
 */
#include "frmRpEntryNoteInfoUnt.h"

#include "RpEntryNoteMemo.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRpEntryNoteInfo::TfrmRpEntryNoteInfo(const QString &text, QWidget *parent)
    : TFormDlgEsc(parent), FMemo(new TRpNoteMemo(this))
{
    setWindowTitle(QStringLiteral("编辑附注"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    FMemo->setFont(font);
    FMemo->SetAcceptedText(text);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FMemo, 1);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    connect(buttons.OK, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(buttons.Layout);
    SetClientSize(520, 300);
}

QString TfrmRpEntryNoteInfo::Text() const
{
    return FMemo->AcceptedText();
}

bool ShowNoteTextDialog(QWidget *owner, QString &text)
{
    TfrmRpEntryNoteInfo dialog(text, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Read while the dialog still exists: the memo is its child and goes with it on return.
    text = dialog.Text();
    return true;
}
