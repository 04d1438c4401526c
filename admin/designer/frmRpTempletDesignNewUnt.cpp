/*
 * Asks which of two kinds a new template should have and returns the answer as a bool. The dialog
 * holds just the choice; ShowRpTempletDesignNew runs it and reads the radio button after OK.
 */
#include "frmRpTempletDesignNewUnt.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmRpTempletDesignNew::TfrmRpTempletDesignNew(QWidget *parent) : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("新建表样类型"));
    auto *rgType = new QGroupBox(this);
    rgType->setObjectName(QStringLiteral("rgType"));
    rbStandard = new QRadioButton(QStringLiteral("标准表样  (使用相对坐标,推荐使用)"), rgType);
    rbStandard->setObjectName(QStringLiteral("rbStandard"));
    rbAdvanced = new QRadioButton(QStringLiteral("高级表样  (使用绝对坐标)"), rgType);
    rbAdvanced->setObjectName(QStringLiteral("rbAdvanced"));
    // One button is checked from the start, and buttons under the same parent exclude each other,
    // so OK always finds a choice made.
    rbStandard->setChecked(true);
    auto *group = new QVBoxLayout(rgType);
    group->addWidget(rbStandard);
    group->addWidget(rbAdvanced);

    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btOK = buttons.OK;
    btOK->setText(QStringLiteral("确定"));
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgType);
    layout->addStretch();
    layout->addLayout(buttons.Layout);
    SetClientSize(320, 130);
}

bool ShowRpTempletDesignNew(bool &isStandard, QWidget *parent)
{
    TfrmRpTempletDesignNew dialog(parent);
    // Leaving without OK returns before isStandard is written, so the caller's value survives.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    isStandard = dialog.rbStandard->isChecked();
    return true;
}
