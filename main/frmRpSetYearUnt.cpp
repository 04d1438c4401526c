/*
 * Lets the user type a report year and puts 1 January of it into the shared session. ShowRpSetYear
 * fills the box with the session's year and runs the dialog; OK calls CheckYear, which leaves the
 * judgement to CheckYearText and then either shows its refusal or changes the date. Nothing is
 * written to the settings here; the main window stores the date when it closes.
 */
#include "frmRpSetYearUnt.h"

#include "KoMessageBox.h"
#include "PublicVar_Lib.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

QString CheckYearText(const QString &text)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    // Tested before toInt(), so the number below lies between 0 and 9999. 1919 is refused by the
    // lower limit; 1920 and 2099 themselves pass.
    if (!fourDigits.match(text).hasMatch())
        return QStringLiteral("年度只能为四位数字！");
    const int year = text.toInt();
    if (year < 1920)
        return QStringLiteral("年度不能小于 1920 年！");
    if (year > 2099)
        return QStringLiteral("年度不能打于 2099 年！");
    return QString();
}

TfrmRpSetYear::TfrmRpSetYear(QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("系统设置"));
    edYear = new QLineEdit(this);
    edYear->setMaxLength(4);
    // Only digits can be typed (Backspace works as always).
    edYear->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edYear));
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btOK = buttons.OK;

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("当前年度："), this));
    row->addWidget(edYear);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons.Layout);

    connect(btOK, &QPushButton::clicked, this, [this] {
        if (CheckYear())
            accept();
    });
}

bool TfrmRpSetYear::CheckYear()
{
    // The box's validator lets an empty or short entry through; such an entry is caught here.
    const QString refusal = CheckYearText(edYear->text());
    if (!refusal.isEmpty()) {
        ShowMessageBox(this, refusal, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    LoginGlobals().ReportDate = QDate(edYear->text().toInt(), 1, 1);
    return true;
}

bool ShowRpSetYear(QWidget *parent)
{
    TfrmRpSetYear dialog(parent);
    dialog.edYear->setText(QString::number(LoginGlobals().ReportDate.year()));
    return dialog.exec() == QDialog::Accepted;
}
