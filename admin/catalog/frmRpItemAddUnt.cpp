/*
 * Asks for the id and name of a new system or table set and hands them back in the caller's
 * TRpItemAddPar; the insert itself is not done here. The constructor proposes a free id, and OK
 * passes both texts through CheckRpItemAdd. Only an accepted pair is written to the parameters and
 * closes the dialog.
 */
#include "frmRpItemAddUnt.h"

#include "KoMessageBox.h"
#include "RpTempletCatalog.h"
#include "veEdit.h"

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

QString CheckRpItemAdd(TDMConn &conn, const TRpItemAddPar &par, const QString &idText, const QString &name)
{
    // Every Kind other than 0 is treated as a table set.
    const bool isClass = par.Kind == 0;
    const QString kind = isClass ? QStringLiteral("系统") : QStringLiteral("套表");
    bool isNumber = false;
    // isNumber becomes false for empty text, for letters and for numbers too large for an int, so
    // id is not used before the test below.
    const int id = idText.trimmed().toInt(&isNumber);
    if (!isNumber)
        return kind + QStringLiteral("编号必须为一整数");
    if (id < 1 || id > 9999)
        return kind + QStringLiteral("编号必须为 1--9999 间的一个整数");
    if (name.trimmed().isEmpty())
        return kind + QStringLiteral("名称不能为空");
    // A table set's id has to be unused only within its own system, a system's id in the whole
    // catalogue.
    if (isClass ? ClassIDExists(conn, id) : TBIDExists(conn, par.ClassID, id))
        return QStringLiteral("编号为 %1 的%2已经存在").arg(id).arg(kind);
    // The name is compared trimmed, in the same form in which btOKClick returns it, so surrounding
    // blanks cannot hide a duplicate.
    if (isClass)
        return ClassNameExists(conn, name.trimmed()) ? name.trimmed() + QStringLiteral(" 已经存在") : QString();
    return TBNameExists(conn, par.ClassID, name.trimmed()) ? QStringLiteral("套表 %1 已经存在").arg(name.trimmed())
                                                           : QString();
}

TfrmRpItemAdd::TfrmRpItemAdd(TDMConn &conn, TRpItemAddPar &par, QWidget *parent)
    : TFormDlgEsc(parent), FConn(conn), FPar(par)
{
    setWindowTitle(par.Caption);
    edtID = new TveEdit2(this);
    edtID->setObjectName(QStringLiteral("edtID"));
    edtID->SetDataFormat(xdfInteger);
    edtName = new TveEdit2(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->setMaxLength(100); // the width of sName
    const TDialogButtonRow buttons = MakeDialogButtonRow(this, QStringLiteral("取消(&C)"));
    btOK = buttons.OK;
    btOK->setText(QStringLiteral("确定(&O)"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("编号"), edtID);
    fields->addRow(QStringLiteral("名称"), edtName);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons.Layout);
    SetClientSize(290, 128);

    // The proposal is only a starting value: the administrator may overwrite it, and it is checked
    // on OK like a typed one.
    const int32_t proposed = par.Kind == 0 ? ProposeClassID(conn) : ProposeTBID(conn, par.ClassID);
    edtID->setText(QString::number(proposed));
    // Enter in the name is OK; in the id it moves on to the name.
    edtName->EnterAsTab = false;
    edtName->OnKeyPress = [this](QChar &key) {
        if (key == KeyEnter) {
            // Clearing the key marks it as used up, so Enter is not handled a second time after
            // btOKClick.
            key = KeyNull;
            btOKClick();
        }
    };
    connect(btOK, &QPushButton::clicked, this, &TfrmRpItemAdd::btOKClick);
}

void TfrmRpItemAdd::btOKClick()
{
    const QString refusal = CheckRpItemAdd(FConn, FPar, edtID->text(), edtName->text());
    if (!refusal.isEmpty()) {
        ShowMessageBox(this, refusal, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The conversion needs no test of its own, since the check above has accepted the same text as
    // a number from 1 to 9999.
    FPar.NewID = edtID->text().trimmed().toInt();
    FPar.Name = edtName->text().trimmed();
    accept();
}

bool ShowRpItemAdd(TDMConn &conn, TRpItemAddPar &par, QWidget *parent)
{
    TfrmRpItemAdd dialog(conn, par, parent);
    // After a cancel NewID and Name still hold what the caller put there.
    return dialog.exec() == QDialog::Accepted;
}
