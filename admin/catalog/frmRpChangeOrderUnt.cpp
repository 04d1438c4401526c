/*
 * Lets the administrator move entries up and down in a list and stores the resulting order on OK.
 * The list widget holds the working order, with each entry's id as item data, and FPar.Changed
 * records whether anything moved. The database is written only in btOKClick, so closing the dialog
 * otherwise leaves the stored order alone.
 */
#include "frmRpChangeOrderUnt.h"

#include "KoMessageBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

QString NumberedOrderText(int n, const QString &text)
{
    // Replaces an old number as well as adding a first one: with n = 2, "1> [3]A" becomes "2>
    // [3]A". Text without a space is kept whole, since indexOf gives -1 and mid then starts at 0.
    return QString::number(n) + QStringLiteral("> ") + text.mid(text.indexOf(QLatin1Char(' ')) + 1);
}

TfrmRpChangeOrder::TfrmRpChangeOrder(TDMConn &conn, TRpChangeOrderPar &par, QWidget *parent)
    : TFormDlgEsc(parent), FConn(conn), FPar(par)
{
    setWindowTitle(QStringLiteral("修改顺序"));
    lbItem = new QListWidget(this);
    lbItem->setObjectName(QStringLiteral("lbItem"));
    btUp = new QPushButton(QStringLiteral("上"), this);
    btDown = new QPushButton(QStringLiteral("下"), this);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this, QStringLiteral("关闭"));
    btOK = buttons.OK;

    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(btUp);
    moves->addWidget(btDown);
    moves->addStretch();
    auto *group = new QGroupBox(QStringLiteral("栏目"), this);
    auto *inside = new QHBoxLayout(group);
    inside->addWidget(lbItem);
    inside->addLayout(moves);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.Layout);
    resize(360, 380);

    for (const TRpOrderEntry &entry : ReadOrderEntries(conn, par.Level, par.ClassID, par.TBID)) {
        // The leading space is what the first renumbering cuts at; without it, a name containing a
        // space would lose its beginning.
        auto *item = new QListWidgetItem(QStringLiteral(" [%1]%2").arg(entry.ID).arg(entry.Name), lbItem);
        // The id is kept apart from the text, so renumbering cannot affect what is stored.
        item->setData(Qt::UserRole, entry.ID);
    }
    if (lbItem->count() > 0)
        lbItem->setCurrentRow(0);
    Renumber();
    FPar.Changed = false;

    connect(btUp, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(btDown, &QPushButton::clicked, this, [this] { Move(1); });
    connect(btOK, &QPushButton::clicked, this, &TfrmRpChangeOrder::btOKClick);
}

void TfrmRpChangeOrder::Move(int step)
{
    const int row = lbItem->currentRow();
    const int target = row + step;
    // Moves past either end, or without a current row, are ignored and do not set Changed.
    if (row < 0 || lbItem->count() < 2 || target < 0 || target >= lbItem->count())
        return;
    // takeItem hands over ownership until insertItem gives it back. The target index is valid for
    // the shortened list: in A, B, C, moving row 0 to 1 gives B, A, C.
    QListWidgetItem *item = lbItem->takeItem(row);
    lbItem->insertItem(target, item);
    lbItem->setCurrentRow(target);
    FPar.Changed = true;
    Renumber();
}

void TfrmRpChangeOrder::Renumber()
{
    for (int i = 0; i < lbItem->count(); ++i)
        lbItem->item(i)->setText(NumberedOrderText(i + 1, lbItem->item(i)->text()));
}

void TfrmRpChangeOrder::btOKClick()
{
    if (FPar.Changed) {
        QVector<int32_t> ids;
        for (int i = 0; i < lbItem->count(); ++i)
            ids << lbItem->item(i)->data(Qt::UserRole).toInt();
        if (!StoreOrder(FConn, FPar.Level, FPar.ClassID, FPar.TBID, ids)) {
            ShowMessageBox(this, QStringLiteral("顺序没有保存：数据库拒绝了修改，原来的顺序未变。"), ErrorCaption,
                           MB_OK | MB_ICONERROR);
            // The dialog stays open with the rearranged list, so OK can be tried again.
            return;
        }
    }
    accept();
}

bool ShowRpChangeOrder(TDMConn &conn, TRpChangeOrderPar &par, QWidget *parent)
{
    TfrmRpChangeOrder dialog(conn, par, parent);
    // Changed may be true after moves that were then cancelled, so it is combined with the
    // dialog's result before the caller sees it.
    const bool stored = dialog.exec() == QDialog::Accepted && par.Changed;
    par.Changed = stored;
    return stored;
}
