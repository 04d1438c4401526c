/*
 * Lets the user tick several entries in a flat list, either sub-tables or units as par.IsZB says.
 * ReadRpSelectItems fetches the granted entries, LoadPar makes them rows with the ID in IdRole and
 * a mark taken from par.Items, and CheckedItems reads the marks back. The marks are the only
 * record of the choice; selecting a row does not choose it. LoadPar must run before exec and
 * clears the list first, so it can be called again.
 */
#include "frmRpSelectZBDWUnt.h"

#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpImageLists.h"
#include "RpUserRights.h"
#include "RpWaitCursor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int IdRole = Qt::UserRole;
} // namespace

TRpCheckItems ReadRpSelectItems(TDMConn &conn, const TRpSelectZBDWPar &par)
{
    const QString &user = LoginGlobals().CurrentUser;
    const QList<TRpCatalogEntry> entries = par.IsZB ? ReadGrantedRpZBs(conn, user, par.ClassID, par.TBID)
                                                    : ReadGrantedRpDWs(conn, user, par.ClassID, par.TBID, par.Flag);
    TRpCheckItems items;
    // The total unit is dropped only from a list of units and only when HideTotalUnit asks for it,
    // its name compared without case. A sub-table of the same name stays.
    for (const TRpCatalogEntry &entry : entries)
        if (par.IsZB || !par.HideTotalUnit || entry.Name.compare(TotalUnitName, Qt::CaseInsensitive) != 0)
            items.push_back({entry.ID, entry.Name});
    return items;
}

TfrmRpSelectZBDW::TfrmRpSelectZBDW(QWidget *parent) : TFormDlgEsc(parent)
{
    // setWindowFlags replaces all earlier flags, so Qt::Dialog has to be named again; without it
    // the window would be embedded in its parent.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    lblIcon = new QLabel(this);
    lblHint = new QLabel(this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    lblHint->setWordWrap(true);
    lbItem = new QListWidget(this);
    lbItem->setObjectName(QStringLiteral("lbItem"));
    // Allowed because LoadPar gives every row the same size hint; Qt can then measure one row for
    // all.
    lbItem->setUniformItemSizes(true);
    // The filter sees key presses before the list does, which lets eventFilter take Space for
    // itself.
    lbItem->installEventFilter(this);

    btSelectAll = new QPushButton(QStringLiteral("全选"), this);
    btSelectAll->setObjectName(QStringLiteral("btSelectAll"));
    btSelectAll->setFlat(true);
    btSelectAll->setAutoDefault(false);
    btSelectNone = new QPushButton(QStringLiteral("全撤"), this);
    btSelectNone->setObjectName(QStringLiteral("btSelectNone"));
    btSelectNone->setFlat(true);
    btSelectNone->setAutoDefault(false);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this, QStringLiteral("取消(&C)"));
    btOK = buttons.OK;
    btOK->setText(QStringLiteral("确定(&O)"));
    btCancel = buttons.Cancel;
    btOK->setObjectName(QStringLiteral("btOK"));
    btCancel->setObjectName(QStringLiteral("btCancel"));
    buttons.Layout->insertWidget(0, btSelectAll);
    buttons.Layout->insertWidget(1, btSelectNone);

    auto *top = new QHBoxLayout;
    top->addWidget(lblIcon);
    top->addWidget(lblHint, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lbItem, 1);
    layout->addLayout(buttons.Layout);
    SetClientSize(530, 346);

    // A click anywhere on a line toggles its mark (the lines are not
    // user-checkable, so the mark itself does not toggle twice).
    connect(lbItem, &QListWidget::itemClicked, this, &TfrmRpSelectZBDW::Toggle);
    connect(btSelectAll, &QPushButton::clicked, this, [this] { SetAllChecked(true); });
    connect(btSelectNone, &QPushButton::clicked, this, [this] { SetAllChecked(false); });
    connect(btOK, &QPushButton::clicked, this, &TfrmRpSelectZBDW::btOKClick);
}

void TfrmRpSelectZBDW::LoadPar(TDMConn &conn, const TRpSelectZBDWPar &par)
{
    setWindowTitle(par.Caption);
    lblHint->setText(par.Hint);
    // Kept for btOKClick, which names sub-tables or units in its message.
    FIsZB = par.IsZB;
    const QList<QIcon> &images = ImageListEdit();
    const int image = par.IsZB ? riSubTable : riUnit;
    // An image list without this index leaves the icon label empty.
    if (image < images.size())
        lblIcon->setPixmap(images[image].pixmap(32, 32));
    lbItem->clear();
    // An empty preset means everything for sub-tables but nothing for units. With sub-tables 1, 2
    // and 3, no preset ticks all three and a preset of 2 ticks only 2; units without a preset all
    // start unticked.
    const bool checkAll = par.IsZB && par.Items.empty();
    for (const TRpCheckItem &entry : ReadRpSelectItems(conn, par)) {
        auto *item = new QListWidgetItem(entry.Name, lbItem);
        item->setData(IdRole, entry.ID);
        // The mark is drawn all the same, because Qt draws it from the check state and not from
        // the user-checkable flag.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setSizeHint(QSize(0, 16));
        // Only entries read now become rows, so a preset ID that is no longer granted has no row
        // and drops out of par.Items on OK.
        const bool preset = std::any_of(par.Items.begin(), par.Items.end(),
                                        [&](const TRpCheckItem &chosen) { return chosen.ID == entry.ID; });
        item->setCheckState(checkAll || preset ? Qt::Checked : Qt::Unchecked);
    }
    // Gives Space a row to act on from the start.
    if (lbItem->count() > 0)
        lbItem->setCurrentRow(0);
}

// The result is in row order, whatever order the rows were ticked in.
TRpCheckItems TfrmRpSelectZBDW::CheckedItems() const
{
    TRpCheckItems items;
    for (int row = 0; row < lbItem->count(); ++row) {
        const QListWidgetItem *item = lbItem->item(row);
        if (item->checkState() == Qt::Checked)
            items.push_back({item->data(IdRole).toInt(), item->text()});
    }
    return items;
}

bool TfrmRpSelectZBDW::eventFilter(QObject *watched, QEvent *event)
{
    // The type is checked before the cast, since only a key event may be read as QKeyEvent.
    // Returning true keeps Space from the list's own key handling; everything else goes on to the
    // base class.
    if (watched == lbItem && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space && lbItem->currentItem()) {
        Toggle(lbItem->currentItem());
        return true;
    }
    return TFormDlgEsc::eventFilter(watched, event);
}

void TfrmRpSelectZBDW::SetAllChecked(bool checked)
{
    for (int row = 0; row < lbItem->count(); ++row)
        lbItem->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmRpSelectZBDW::Toggle(QListWidgetItem *item)
{
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TfrmRpSelectZBDW::btOKClick()
{
    // Asks for marks, so a highlighted but unticked row does not let the window close.
    if (CheckedItems().empty()) {
        ShowMessageBox(this, FIsZB ? QStringLiteral("未选择 子表") : QStringLiteral("未选择 单位"), NoticeCaption,
                       MB_OK | MB_ICONINFORMATION);
        return;
    }
    accept();
}

bool ShowRpSelectZBDW(TDMConn &conn, TRpSelectZBDWPar &par, QWidget *parent)
{
    TfrmRpSelectZBDW dialog(parent);
    {
        TRpWaitCursor wait;
        dialog.LoadPar(conn, par);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Replaced only after OK, and never with an empty list, because btOKClick refuses one. That
    // matters for sub-tables, where empty Items would tick everything the next time.
    par.Items = dialog.CheckedItems();
    return true;
}
