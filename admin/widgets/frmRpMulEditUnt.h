#pragma once

#include "frmBaseUnt.h"

class QPlainTextEdit;
class QPushButton;

// A cell's text over several lines.
class TfrmRpMulEdit : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpMulEdit(QWidget *parent = nullptr);

    QPlainTextEdit *mm;
    QPushButton *btOK;
};

// True on OK, with text the edited text.
bool ShowRpMulEdit(QString &text, QWidget *parent = nullptr);
