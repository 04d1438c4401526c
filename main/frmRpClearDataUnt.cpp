/*
 * Lets the user tick nodes of a catalogue tree and choose a period, then deletes the figures of
 * the sub-tables those ticks stand for. A tick is passed down the tree, TickedZBs turns the ticks
 * into a list without duplicates, and btOKClick asks for confirmation, checks the right for each
 * entry and hands the list to ClearRpData together with FPeriod. FPeriod is the single source for
 * the period: SetPeriod and the date dialog change it, and ShowPeriod writes it out as text.
 */
#include "frmRpClearDataUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpImageLists.h"
#include "RpUserRights.h"
#include "famRpClassTreeUnt.h"
#include "frmRpSelDateUnt.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

TfrmRpClearData::TfrmRpClearData(TDMConn &conn, QWidget *parent) : TFormDlgEsc(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("清除数据"));
    famClass = new TfamRpClassTree(this);
    // What to load, which nodes get a tick box and the connection to read from are all set before
    // LoadTree is called further down.
    famClass->LoadTypes = {bltClass, bltTB, bltZB};
    famClass->ShowCheckBoxTypes = {bltClass, bltTB, bltZB};
    famClass->ShowID = true;
    famClass->IsProcessZBPriv = true;
    famClass->SetAdoConnection(&conn);
    famClass->SetImages(ImageListEdit());

    auto *picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto *warning = new QLabel(QStringLiteral("    清除的数据将不可恢复，请注意数据备份"), this);
    auto *warningRow = new QHBoxLayout;
    warningRow->addWidget(picture);
    warningRow->addWidget(warning, 1);

    // The 日期 button lies over the label; yearly mode shows the label instead.
    lblYear = new QLabel(QStringLiteral("数据年份："), this);
    btDate = new QPushButton(QStringLiteral("日期"), this);
    lblDesc = new QLabel(this);
    lblDesc->setMinimumWidth(160);
    btOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btOK->setDefault(true);
    auto *btCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *bottom = new QGridLayout;
    bottom->addWidget(lblYear, 0, 0);
    bottom->addWidget(btDate, 0, 0);
    bottom->addWidget(lblDesc, 0, 1);
    bottom->setColumnStretch(1, 1);
    bottom->addWidget(btOK, 0, 2);
    bottom->addWidget(btCancel, 0, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(famClass, 1);
    layout->addLayout(warningRow);
    layout->addLayout(bottom);
    resize(420, 460);

    connect(btDate, &QPushButton::clicked, this, &TfrmRpClearData::btDateClick);
    connect(btOK, &QPushButton::clicked, this, &TfrmRpClearData::btOKClick);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(famClass->veTree, &QTreeWidget::itemChanged, this, &TfrmRpClearData::PropagateTick);

    // Loading and locating share one run, so no node is looked for after a load that ended in an
    // exception.
    RunShowingErrors(this, [this] {
        famClass->LoadTree();
        const TLoginGlobals &session = LoginGlobals();
        famClass->LocateTB(session.CurClassID, session.CurTBID);
    });

    const TLoginGlobals &session = LoginGlobals();
    TRpClearPeriod period;
    // The yearly mode starts from the session's report year, the monthly one from today's month: a
    // report date of 2008-05-20 gives 2008-01-01 when yearly, while the monthly start ignores it.
    // The end equals the start, so the dialog opens on a single date.
    period.IsYearly = !session.IsMonthType;
    if (period.IsYearly) {
        period.StartDate = QDate(session.ReportDate.year(), 1, 1);
    } else {
        const QDate today = QDate::currentDate();
        period.StartDate = QDate(today.year(), today.month(), 1);
    }
    period.EndDate = period.StartDate;
    SetPeriod(period);
}

void TfrmRpClearData::SetPeriod(const TRpClearPeriod &period)
{
    FPeriod = period;
    btDate->setVisible(!period.IsYearly);
    lblYear->setVisible(period.IsYearly);
    ShowPeriod();
}

void TfrmRpClearData::ShowPeriod()
{
    lblDesc->setText(ClearPeriodLabel(FPeriod, LoginGlobals().ReportDate.year()));
}

void TfrmRpClearData::btDateClick()
{
    // The date dialog works on its own parameter block, so cancelling leaves FPeriod as it was.
    // IsYearly is not carried over, since the button is visible in monthly mode only.
    TRpSelDateParam param;
    param.StartDate = FPeriod.StartDate;
    param.EndDate = FPeriod.EndDate;
    param.AsOneDate = FPeriod.AsOneDate;
    param.ShowAsOneDate = true;
    if (!ShowRpSelDateDlg(param))
        return;
    FPeriod.StartDate = param.StartDate;
    FPeriod.EndDate = param.EndDate;
    FPeriod.AsOneDate = param.AsOneDate;
    ShowPeriod();
}

// Ticking a node ticks or unticks everything below it.
void TfrmRpClearData::PropagateTick(QTreeWidgetItem *node)
{
    // Each setCheckState below can raise itemChanged again; the flag turns those nested calls
    // away, so the outer call alone walks the tree.
    if (FPropagating)
        return;
    FPropagating = true;
    const Qt::CheckState state = node->checkState(0);
    // A list used as a stack replaces recursion, so the depth of the tree does not matter.
    QList<QTreeWidgetItem *> pending{node};
    while (!pending.isEmpty()) {
        QTreeWidgetItem *item = pending.takeLast();
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem *child = item->child(i);
            if (child->flags() & Qt::ItemIsUserCheckable)
                child->setCheckState(0, state);
            // Pushed even when it has no tick box of its own, so that tickable nodes further down
            // are still reached.
            pending << child;
        }
    }
    FPropagating = false;
}

QList<TRpZBKey> TfrmRpClearData::TickedZBs()
{
    // A null node counts as not ticked, so a missing parent can be asked about without a check
    // first.
    const auto ticked = [](const QTreeWidgetItem *node) {
        return node && (node->flags() & Qt::ItemIsUserCheckable) && node->checkState(0) == Qt::Checked;
    };
    QList<TRpZBKey> zbs;
    // Keeps the first occurrence of a key and the order of the tree.
    const auto add = [&zbs](const QList<TRpZBKey> &more) {
        for (const TRpZBKey &zb : more)
            if (!zbs.contains(zb))
                zbs << zb;
    };
    // The walk meets parents and children alike, so each level gives way to a ticked one above it.
    // A ticked system with two ticked table sets below leads to one read, that of the system; the
    // sets and their sub-tables add nothing.
    for (QTreeWidgetItemIterator it(famClass->veTree); *it; ++it) {
        QTreeWidgetItem *node = *it;
        if (TfamRpClassTree::NodeHasNoData(node) || !ticked(node))
            continue;
        QTreeWidgetItem *parent = node->parent();
        switch (TfamRpClassTree::NodeKind(node)) {
        case rnkZB:
            // A ticked table set or system above covers it.
            if (!ticked(parent) && !ticked(parent->parent()))
                add({{TfamRpClassTree::NodeID(parent->parent()), TfamRpClassTree::NodeID(parent),
                      TfamRpClassTree::NodeID(node)}});
            break;
        case rnkTB:
            if (!ticked(parent))
                add(ReadClearedZBs(FConn, TfamRpClassTree::NodeID(parent), TfamRpClassTree::NodeID(node)));
            break;
        // Without a table set ID the read covers the whole system.
        case rnkClass: add(ReadClearedZBs(FConn, TfamRpClassTree::NodeID(node))); break;
        case rnkDW: break;
        }
    }
    return zbs;
}

void TfrmRpClearData::btOKClick()
{
    if (ShowMessageBox(this, QStringLiteral("此操作将删除报表中的所有数据，且不可恢复，要继续吗？"), NoticeCaption,
                       MB_YESNO | MB_ICONINFORMATION)
        != IDYES)
        return;
    bool cleared = false;
    const bool ran = RunShowingErrors(this, [this, &cleared] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor brings the cursor back when an exception leaves the block as well, so no
        // error message appears under a wait cursor.
        struct TCursorBack
        {
            ~TCursorBack() { QApplication::restoreOverrideCursor(); }
        } cursorBack;
        const QList<TRpZBKey> zbs = TickedZBs();
        // All rights are checked before anything is deleted: an exception for the last sub-table
        // leaves the figures of the earlier ones untouched.
        for (const TRpZBKey &zb : zbs)
            RequireRpClearRight(FConn, LoginGlobals().CurrentUser, zb.ClassID, zb.TBID, zb.ZBID, RpClearedDataKind);
        cleared = ClearRpData(FConn, zbs, FPeriod);
    });
    // An exception has been shown by now and needs no second message; a plain false from
    // ClearRpData is reported below. Both ways skip accept, so the dialog stays open with its
    // ticks.
    if (!ran)
        return;
    if (!cleared) {
        ShowError(this, QStringLiteral("清除数据失败，数据未改动：") + FConn.LastErrorText());
        return;
    }
    ShowMessageBox(this, QStringLiteral("清除完毕！"), NoticeCaption, MB_OK | MB_ICONINFORMATION);
    accept();
}

void ShowRpClearData(TDMConn &conn, QWidget *parent)
{
    TfrmRpClearData dialog(conn, parent);
    dialog.exec();
}
