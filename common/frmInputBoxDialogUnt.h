#pragma once

#include "frmBaseUnt.h"
#include "veEdit.h"

class QFrame;
class QLabel;
class QPushButton;

// Asks for one value of a kind: number, date, integer or free text.
class TfrmInputBoxDialog : public TFormDlgEsc
{
    Q_OBJECT

public:
    explicit TfrmInputBoxDialog(QWidget *parent = nullptr);

    void Setup(const QString &Prompt, const QString &Caption, TDataFormat Format, bool AllowEmpty,
               const QString &Value);

    QFrame *Bevel1;
    QLabel *Label1;
    TveEdit2 *edtValue;
    QPushButton *Button1;
    QPushButton *Button2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void edtValueKeyPress(QChar &Key);
    void Button1Click();
    void Button2Click();

    bool FAllowEmpty = true;
};

// Kind "N" asks for a number, "D" a date, "I" an integer, anything else free
// text. True on OK, with Value the text typed; else Value stays as it was.
bool ShowInputBoxDialog(const QString &Prompt, const QString &Caption, const QString &Kind, bool AllowEmpty,
                        QString &Value);
