/*
 * Asks for one value in a modal dialog and hands back the text. ShowInputBoxDialog maps the kind
 * to an edit format, fills the dialog through Setup, runs it and reads edtValue afterwards. Enter
 * in the edit and a click on OK both end in Button1Click, which alone decides whether the value is
 * accepted.
 */
#include "frmInputBoxDialogUnt.h"

#include "KoMessageBox.h"
#include "veFunction.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

TfrmInputBoxDialog::TfrmInputBoxDialog(QWidget *parent) : TFormDlgEsc(parent)
{
    SetClientSize(334, 97);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 20, 321, 44);

    // The prompt sits on the bevel's top line and hides it behind the text.
    Label1 = new QLabel(this);
    Label1->setAutoFillBackground(true);
    Label1->setBackgroundRole(QPalette::Button);
    Label1->move(16, 14);

    edtValue = new TveEdit2(this);
    edtValue->setGeometry(16, 35, 305, 20);
    edtValue->FrameStyleFocus = fsButtonDown;
    edtValue->FrameStyleLostFocus = fsGroove;
    edtValue->OnKeyPress = [this](QChar &Key) { edtValueKeyPress(Key); };

    Button1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Button1->setGeometry(160, 69, 66, 23);
    // QDialog makes its push buttons auto-default, and Enter would then trigger one by itself.
    // With this off for both buttons, Enter in the edit acts through edtValueKeyPress alone.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TfrmInputBoxDialog::Button1Click);

    Button2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Button2->setGeometry(232, 69, 66, 23);
    Button2->setAutoDefault(false);
    connect(Button2, &QPushButton::clicked, this, &TfrmInputBoxDialog::Button2Click);
}

void TfrmInputBoxDialog::Setup(const QString &Prompt, const QString &Caption, TDataFormat Format, bool AllowEmpty,
                               const QString &Value)
{
    FAllowEmpty = AllowEmpty;
    // Set before the text, so that the initial value goes into an edit that already has its
    // format.
    edtValue->SetDataFormat(Format);
    Label1->setText(Prompt);
    // The label is in no layout, so it must be resized by hand to fit the new prompt.
    Label1->adjustSize();
    setWindowTitle(Caption);
    edtValue->setText(Value);
    // Selects the whole initial value, so that typing replaces it.
    edtValue->setSelection(0, int(Value.size()));
}

void TfrmInputBoxDialog::showEvent(QShowEvent *event)
{
    TFormDlgEsc::showEvent(event);
    edtValue->setFocus();
}

void TfrmInputBoxDialog::edtValueKeyPress(QChar &Key)
{
    if (Key == KeyEnter)
        Button1->click();
}

void TfrmInputBoxDialog::Button1Click()
{
    // The button takes the focus as a click does, so that Enter, too, checks
    // and completes the value as leaving the edit does.
    Button1->setFocus();
    // Reads the text after the focus has moved, so the test sees the completed value. An empty
    // text with FAllowEmpty false shows the message and leaves the dialog open.
    if (FAllowEmpty || !edtValue->text().isEmpty()) {
        accept();
        return;
    }
    FunctionFacade.Dialog.MessageBox(this, QStringLiteral("不允许空值"), MB_OK | MB_ICONINFORMATION);
}

void TfrmInputBoxDialog::Button2Click()
{
    reject();
}

namespace {

// Case counts: "N" gives xdfNumber, while "n" falls through to free text.
TDataFormat FormatOfKind(const QString &Kind)
{
    if (Kind == QLatin1String("N"))
        return xdfNumber;
    if (Kind == QLatin1String("D"))
        return xdfDate;
    if (Kind == QLatin1String("I"))
        return xdfInteger;
    return xdfNormal;
}

} // namespace

bool ShowInputBoxDialog(const QString &Prompt, const QString &Caption, const QString &Kind, bool AllowEmpty,
                        QString &Value)
{
    TfrmInputBoxDialog dialog;
    dialog.Setup(Prompt, Caption, FormatOfKind(Kind), AllowEmpty, Value);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog is closed but still exists here, so its edit can be read. On cancel this line
    // isn't reached and Value is untouched.
    Value = dialog.edtValue->text();
    return true;
}
