/*
 * Builds the list of cover parameters and lets the user pick one in a modal dialog.
 * ShowRpTempletInsertConver collects the names before the dialog opens and copies the picked text
 * to par.Text only after acceptance, so a cancel leaves par as it was.
 */
#include "frmRpTempletInsertConverUnt.h"

#include "RpKey_Lib.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QStringList CoverParameters(TDMConn &conn, int32_t classId, int32_t tbId)
{
    QStringList parameters{QStringLiteral("[系统名称]"), QStringLiteral("[套表名称]"), QStringLiteral("[子表名称]"),
                           QStringLiteral("[单位名称]")};
    TRpTBFields items;
    items.LoadFromDB(classId, tbId, conn);
    for (int n = 0; n < items.Count(); ++n) {
        const TRpTBField &item = items.GetItem(n);
        parameters << item.ItemName;
        // A code item takes two entries: an item named X is offered as X and as XName.
        if (item.IsCodeType())
            parameters << item.ItemName + QStringLiteral("Name");
    }
    return parameters;
}

TfrmRpTempletInsertConver::TfrmRpTempletInsertConver(const QStringList &parameters, QWidget *parent)
    : TFormDlgEsc(parent)
{
    setWindowTitle(QStringLiteral("插入封面参数"));
    lbitem = new QListWidget(this);
    lbitem->setObjectName(QStringLiteral("lbitem"));
    lbitem->addItems(parameters);
    // The four fixed names are in any list from CoverParameters, so OK works there without a
    // click.
    lbitem->setCurrentRow(0);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btOK = buttons.OK;
    btOK->setText(QStringLiteral("确定"));
    const auto ok = [this] {
        // The dialog must not be accepted without a current row, because ShowRpTempletInsertConver
        // dereferences currentItem() afterwards.
        if (lbitem->currentItem())
            accept();
    };
    connect(btOK, &QPushButton::clicked, this, ok);
    connect(lbitem, &QListWidget::itemDoubleClicked, this, ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbitem);
    layout->addLayout(buttons.Layout);
    SetClientSize(260, 300);
}

bool ShowRpTempletInsertConver(TDMConn &conn, TInsertConverPar &par, QWidget *parent)
{
    TfrmRpTempletInsertConver dialog(CoverParameters(conn, par.ClassID, par.TBID), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    par.Text = dialog.lbitem->currentItem()->text();
    return true;
}
