/*
 * Builds the dialogs that open a report: a tree of table sets, the sub-tables of the selected one,
 * a unit list supplied by the derived class, and a period. A new current item in the tree runs
 * TreeChanged, which refills both lists and calls the derived LoadUnits or ClearUnits. The derived
 * constructor must therefore create and place its list before Load touches the tree. OK, Enter and
 * a list's Chosen signal all end in Confirm, which accepts only when ChoiceProblem finds nothing
 * missing.
 */
#include "frmRpSelZBDWUnt.h"

#include "DMConnUnt.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "famRpClassTreeUnt.h"
#include "famRpListUnt.h"
#include "frmRpSelDateUnt.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// A caption with a find button at its right, which shows or hides the
// list's search panel.
QWidget *ListCaption(const QString &caption, TfamRpList *list, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(caption, row), 1);
    auto *find = new QPushButton(QStringLiteral("查找"), row);
    layout->addWidget(find);
    QObject::connect(find, &QPushButton::clicked, list, &TfamRpList::ToggleSearch);
    return row;
}

} // namespace

// Whole dates are compared, and months are not padded: 2004-11-01 to 2005-02-01 gives
// "2004-11<==>2005-2", while two equal dates give just "2004-11".
QString RpPeriodText(const QDate &startDate, const QDate &endDate)
{
    const QString start = QStringLiteral("%1-%2").arg(startDate.year()).arg(startDate.month());
    if (startDate == endDate)
        return start;
    return start + QStringLiteral("<==>%1-%2").arg(endDate.year()).arg(endDate.month());
}

TfrmRpSelZBDWBase::TfrmRpSelZBDWBase(TDMConn &conn, QWidget *parent) : TFormDlg(parent), FConn(conn)
{
    setWindowTitle(QStringLiteral("打开报表"));
    auto *grid = new QGridLayout(this);
    famRpTree = new TfamRpClassTree(this);
    famRpZB = new TfamRpListZB(this);
    famRpZB->setObjectName(QStringLiteral("famRpZB"));
    famRpZB->ShowID = true;
    famRpZB->lblSearch->setText(QStringLiteral("输入简拼或中文"));
    grid->addWidget(new QLabel(QStringLiteral("系统、套表"), this), 0, 0);
    grid->addWidget(famRpTree, 1, 0);
    grid->addWidget(ListCaption(QStringLiteral("子表"), famRpZB, this), 0, 1);
    grid->addWidget(famRpZB, 1, 1);

    pnlDate = new QWidget(this);
    auto *dateRow = new QHBoxLayout(pnlDate);
    dateRow->setContentsMargins(0, 0, 0, 0);
    auto *dateButton = new QPushButton(QStringLiteral("日期"), pnlDate);
    lblDate = new QLabel(pnlDate);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    dateRow->addWidget(dateButton);
    dateRow->addWidget(lblDate, 1);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this, QStringLiteral("取消(&C)"));
    buttons.OK->setText(QStringLiteral("确定(&O)"));
    auto *foot = new QHBoxLayout;
    foot->addWidget(pnlDate, 1);
    foot->addLayout(buttons.Layout);
    // Spans three columns although the constructor fills only two; PlaceUnitList adds the third.
    grid->addLayout(foot, 2, 0, 1, 3);
    SetClientSize(720, 420);

    connect(famRpTree->veTree, &QTreeWidget::currentItemChanged, this, &TfrmRpSelZBDWBase::TreeChanged);
    connect(dateButton, &QPushButton::clicked, this, &TfrmRpSelZBDWBase::ChooseDates);
    // A label and a plain widget have no clicked signal, so their mouse releases are caught in
    // eventFilter.
    lblDate->installEventFilter(this);
    pnlDate->installEventFilter(this);
    connect(buttons.OK, &QPushButton::clicked, this, [this] { Confirm(true); });
    // Confirms without messages, so a double click on a sub-table while no unit is selected yet
    // does nothing instead of raising a notice.
    connect(famRpZB, &TfamRpList::Chosen, this, [this] { Confirm(false); });
}

void TfrmRpSelZBDWBase::PlaceUnitList(TfamRpList *units)
{
    units->setObjectName(QStringLiteral("famRpDW"));
    units->ShowID = true;
    units->lblSearch->setText(QStringLiteral("输入简拼或中文"));
    // The cast relies on the constructor having given the dialog a QGridLayout.
    auto *grid = static_cast<QGridLayout *>(layout());
    grid->addWidget(ListCaption(QStringLiteral("单位"), units, this), 0, 2);
    grid->addWidget(units, 1, 2);
}

void TfrmRpSelZBDWBase::LoadChoice(int32_t flag, int32_t classId, int32_t tbId, int32_t zbId, const QDate &startDate,
                                   const QDate &endDate)
{
    FStartDate = startDate;
    FEndDate = endDate;
    // Options, data kind and connection are set first, so that LoadTree builds the tree with them.
    famRpTree->ShowID = true;
    famRpTree->IsOnlyShowNotNull = true;
    famRpTree->IsProcessZBPriv = true;
    famRpTree->Flag = flag;
    famRpTree->SetAdoConnection(&FConn);
    famRpTree->LoadTree();
    pnlDate->setVisible(LoginGlobals().IsMonthType);
    famRpTree->LocateTB(classId, tbId);
    // Called outright because currentItemChanged is not emitted when LocateTB leaves the current
    // item as it was, and the lists would then stay unfilled. The sub-table can be selected only
    // after this, once its list is loaded.
    TreeChanged();
    famRpZB->SelectID(zbId);
    ShowPeriod();
}

void TfrmRpSelZBDWBase::TreeChanged()
{
    int classId = 0, tbId = 0;
    // Without a selected table set both lists are emptied, so that lines of the previous set
    // cannot be confirmed.
    if (!famRpTree->GetSelectedTB(classId, tbId)) {
        famRpZB->Clear();
        ClearUnits();
        return;
    }
    famRpZB->Load(FConn, classId, tbId);
    LoadUnits(classId, tbId, famRpTree->Flag);
}

void TfrmRpSelZBDWBase::ShowPeriod()
{
    lblDate->setText(RpPeriodText(FStartDate, FEndDate));
}

void TfrmRpSelZBDWBase::ChooseDates()
{
    TRpSelDateParam param;
    param.StartDate = FStartDate;
    param.EndDate = FEndDate;
    if (!ShowRpSelDateDlg(param))
        return;
    FStartDate = param.StartDate;
    FEndDate = param.EndDate;
    ShowPeriod();
}

// Checks in the order table set, sub-table, unit and reports only the first gap.
QString TfrmRpSelZBDWBase::ChoiceProblem() const
{
    int classId = 0, tbId = 0, id = 0;
    QString name;
    if (!famRpTree->GetSelectedTB(classId, tbId))
        return QStringLiteral("请选择套表");
    if (!famRpZB->GetSelected(id, name))
        return QStringLiteral("请选择子表");
    if (!HasUnitChoice())
        return QStringLiteral("请选择单位");
    return QString();
}

void TfrmRpSelZBDWBase::Confirm(bool withMessages)
{
    const QString problem = ChoiceProblem();
    if (problem.isEmpty())
        accept();
    else if (withMessages)
        ShowMessageBox(this, problem, NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

// Enter is taken here and not passed on, as the dialog's own handling would press a default button
// and so bring up the messages of OK.
void TfrmRpSelZBDWBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Confirm(false);
        return;
    }
    TFormDlg::keyPressEvent(event);
}

bool TfrmRpSelZBDWBase::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here. A release on the label would otherwise pass on to its
    // parent panel, which is watched too, and could ask for the period a second time.
    if ((watched == lblDate || watched == pnlDate) && event->type() == QEvent::MouseButtonRelease) {
        ChooseDates();
        return true;
    }
    return TFormDlg::eventFilter(watched, event);
}

void TfrmRpSelZBDWBase::StoreChoice(int32_t &classId, int32_t &tbId, QString &className, QString &tbName, int32_t &zbId,
                                    QString &zbName, QDate &startDate, QDate &endDate) const
{
    famRpTree->GetSelectedTB(classId, tbId);
    const QTreeWidgetItem *node = famRpTree->veTree->currentItem();
    // Climbs until the node has a parent but no grandparent. From a node three levels below a
    // system it moves up twice and stops at the table set; a top-level node stays where it is and
    // yields an empty class name.
    while (node && node->parent() && node->parent()->parent())
        node = node->parent(); // up to the table set
    if (node) {
        tbName = node->text(0);
        className = node->parent() ? node->parent()->text(0) : QString();
    }
    famRpZB->GetSelected(zbId, zbName);
    startDate = FStartDate;
    endDate = FEndDate;
    // RunRpSelDialog calls Store only after acceptance, so a cancelled dialog leaves the current
    // pair unchanged.
    TLoginGlobals &globals = LoginGlobals();
    globals.CurClassID = classId;
    globals.CurTBID = tbId;
}

TfrmRpSelZBDW::TfrmRpSelZBDW(TDMConn &conn, QWidget *parent) : TfrmRpSelZBDWBase(conn, parent)
{
    famRpDW = new TfamRpListDW(this);
    PlaceUnitList(famRpDW);
    connect(famRpDW, &TfamRpList::Chosen, this, [this] { Confirm(false); });
}

void TfrmRpSelZBDW::Load(const TRpSelZBDW &choice)
{
    LoadChoice(choice.Flag, choice.ClassID, choice.TBID, choice.ZBID, choice.StartDate, choice.EndDate);
    // Must follow LoadChoice, which fills the unit list by way of TreeChanged and LoadUnits.
    famRpDW->SelectID(choice.DWID);
}

void TfrmRpSelZBDW::LoadUnits(int32_t classId, int32_t tbId, int32_t flag)
{
    famRpDW->Load(FConn, classId, tbId, flag);
}

void TfrmRpSelZBDW::ClearUnits()
{
    famRpDW->Clear();
}

bool TfrmRpSelZBDW::HasUnitChoice() const
{
    int id = 0;
    QString name;
    return famRpDW->GetSelected(id, name);
}

void TfrmRpSelZBDW::Store(TRpSelZBDW &choice) const
{
    StoreChoice(choice.ClassID, choice.TBID, choice.ClassName, choice.TBName, choice.ZBID, choice.ZBName,
                choice.StartDate, choice.EndDate);
    famRpDW->GetSelected(choice.DWID, choice.DWName);
}

// The result is null when no window of the application is active; the dialog then has no parent.
QWidget *RpSelDialogOwner()
{
    return QApplication::activeWindow();
}

bool ShowRpSelZBDWDialog(TDMConn &conn, TRpSelZBDW &choice)
{
    return RunRpSelDialog<TfrmRpSelZBDW>(conn, choice);
}
