#include "frmRpSetYearUnt.h"

#include "PublicVar_Lib.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

QString CheckYearText(const QString &text)
{
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    if (!fourDigits.match(text).hasMatch())
        return QStringLiteral("年度只能为四位数字！");
    const int year = text.toInt();
    if (year < 1920)
        return QStringLiteral("年度不能小于 1920 年！");
    if (year > 2099)
        return QStringLiteral("年度不能打于 2099 年！");
    return QString();
}

TfrmRpSetYear::TfrmRpSetYear(QWidget *parent)
    : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("系统设置"));
    edYear = new QLineEdit(this);
    edYear->setMaxLength(4);
    // Only digits can be typed (Backspace works as always).
    edYear->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edYear));
    btOK = new QPushButton(QStringLiteral("确定"), this);
    btOK->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);

    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("当前年度："), this));
    row->addWidget(edYear);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(btOK, &QPushButton::clicked, this, [this] {
        if (CheckYear())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TfrmRpSetYear::CheckYear()
{
    const QString refusal = CheckYearText(edYear->text());
    if (!refusal.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("提示"), refusal);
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
