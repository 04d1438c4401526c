/*
 * Asks at closing time whether to back up first, leave at once or stay. The constructor builds the
 * dialog and wires its three buttons to Choose, which records the answer and closes the dialog;
 * ShowRpExit runs it modally and hands the recorded answer back. The answer starts as Cancel, so
 * closing the dialog without passing through Choose counts as staying.
 */
#include "frmRpExitUnt.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

TfrmRpExit::TfrmRpExit(bool backupAvailable, QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("退出报表管理系统"));
    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);

    auto *advice = new QLabel(QStringLiteral("   建议你在退出弘嘉报表\n系统前先备份数据。"), this);
    auto *question = new QLabel(QStringLiteral("确认要退出本系统吗？"), this);

    btnBackup = new QPushButton(QStringLiteral("备份后退出"), this);
    btnBackup->setEnabled(backupAvailable);
    btnExit = new QPushButton(QStringLiteral("直接退出"), this);
    btnCancel = new QPushButton(QStringLiteral("取  消"), this);
    // Enter right after opening leaves without a backup.
    btnExit->setDefault(true);
    btnExit->setFocus();

    auto *texts = new QVBoxLayout;
    texts->addWidget(advice);
    texts->addSpacing(8);
    texts->addWidget(question);
    auto *top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnBackup);
    buttons->addWidget(btnExit);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    connect(btnBackup, &QPushButton::clicked, this, [this] { Choose(TRpExitChoice::BackupThenExit); });
    connect(btnExit, &QPushButton::clicked, this, [this] { Choose(TRpExitChoice::ExitNow); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Choose(TRpExitChoice::Cancel); });
}

void TfrmRpExit::Choose(TRpExitChoice choice)
{
    // Stored before accept() or reject(), because either one ends exec() and ShowRpExit reads the
    // field right after it.
    FChoice = choice;
    if (choice == TRpExitChoice::Cancel)
        reject();
    else
        accept();
}

TRpExitChoice ShowRpExit(bool backupAvailable, QWidget *parent)
{
    TfrmRpExit dialog(backupAvailable, parent);
    // The result of exec() is not used: accept() stands for both BackupThenExit and ExitNow, and
    // only Choice() tells them apart.
    dialog.exec();
    return dialog.Choice();
}
