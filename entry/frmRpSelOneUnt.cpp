/*
 * Runs two choosers that each pick one line, a sub-table or a unit, from a searchable list. A
 * derived constructor creates its list and hands it to PlaceList, which lays it out and wires OK
 * and the list's Chosen signal to the same check. RunRpSelDialog then calls Load, which fills the
 * list before it selects the current id, and calls Store only once the dialog was accepted.
 */
#include "frmRpSelOneUnt.h"

#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpCatalog.h"
#include "RpWaitCursor.h"
#include "famRpListUnt.h"
#include "frmRpSelZBDWUnt.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmRpSelOne::TfrmRpSelOne(const QString &caption, const QString &missingText, QWidget *parent)
    : TFormDlgEsc(parent), FMissingText(missingText)
{
    setWindowTitle(caption);
    SetClientSize(320, 420);
}

// Has to run before Load, Store or showing the dialog, since they all go through FList, which is
// null until it is set here.
void TfrmRpSelOne::PlaceList(TfamRpList *list)
{
    FList = list;
    auto *layout = new QVBoxLayout(this);
    list->ShowID = true;
    layout->addWidget(list, 1);
    const TDialogButtonRow buttons = MakeDialogButtonRow(this);
    btnOK = buttons.OK;
    layout->addLayout(buttons.Layout);
    connect(btnOK, &QPushButton::clicked, this, &TfrmRpSelOne::btnOKClick);
    connect(list, &TfamRpList::Chosen, this, &TfrmRpSelOne::btnOKClick);
    list->ToggleSearch();
}

void TfrmRpSelOne::SelectID(int32_t id)
{
    FList->lbItem->setCurrentRow(-1);
    FList->SelectID(id);
}

// Without a selected line id keeps the value the caller passed in.
void TfrmRpSelOne::GetSelected(int32_t &id, QString &name) const
{
    int selected = 0;
    if (FList->GetSelected(selected, name))
        id = selected;
}

// Focus goes to the search box, so the operator can type a search at once.
void TfrmRpSelOne::showEvent(QShowEvent *event)
{
    TFormDlgEsc::showEvent(event);
    if (QListWidgetItem *line = FList->lbItem->currentItem())
        FList->lbItem->scrollToItem(line, QAbstractItemView::PositionAtCenter);
    FList->Edit1->setFocus();
}

void TfrmRpSelOne::btnOKClick()
{
    if (FList->lbItem->currentItem())
        accept();
    else
        ShowMessageBox(this, FMissingText, NoticeCaption, MB_OK | MB_ICONINFORMATION);
}

TfrmRpSelZB::TfrmRpSelZB(TDMConn &conn, QWidget *parent)
    : TfrmRpSelOne(QStringLiteral("选择子表"), QStringLiteral("请选择子表"), parent), famZB(new TfamRpListZB(this)),
      FConn(conn)
{
    PlaceList(famZB);
}

void TfrmRpSelZB::Load(const TRpSelZBPar &par)
{
    TRpWaitCursor wait;
    const QString user = LoginGlobals().CurrentUser;
    // A user who may see all sub-tables is passed as an empty name, which means no limit by user;
    // otherwise the login name is passed.
    famZB->Load(FConn, par.ClassID, par.TBID, SeesAllZBs(FConn, user) ? QString() : user);
    SelectID(par.ZBID);
}

void TfrmRpSelZB::Store(TRpSelZBPar &par) const
{
    GetSelected(par.ZBID, par.ZBName);
}

TfrmRpSelDW::TfrmRpSelDW(TDMConn &conn, QWidget *parent)
    : TfrmRpSelOne(QStringLiteral("选择单位"), QStringLiteral("请选择单位"), parent), famDW(new TfamRpListDW(this)),
      FConn(conn)
{
    PlaceList(famDW);
}

void TfrmRpSelDW::Load(const TRpSelDWPar &par)
{
    TRpWaitCursor wait;
    famDW->Load(FConn, par.ClassID, par.TBID, par.Flag);
    SelectID(par.DWID);
}

void TfrmRpSelDW::Store(TRpSelDWPar &par) const
{
    GetSelected(par.DWID, par.DWName);
}

bool ShowRpSelZBDialog(TDMConn &conn, TRpSelZBPar &par)
{
    return RunRpSelDialog<TfrmRpSelZB>(conn, par);
}

bool ShowRpSelDWDialog(TDMConn &conn, TRpSelDWPar &par)
{
    return RunRpSelDialog<TfrmRpSelDW>(conn, par);
}
