/*
 * Lets the user open one sub-table for several checked units. The base class runs the tree, the
 * sub-table list and the period, and reaches the unit list through the three overrides here.
 */
#include "frmRpSelZBDWMulUnt.h"

#include "RpEntryPeriod.h"
#include "famRpListUnt.h"

#include <QLabel>

TfrmRpSelZBDWMul::TfrmRpSelZBDWMul(TDMConn &conn, QWidget *parent) : TfrmRpSelZBDWBase(conn, parent)
{
    famRpDW = new TfamRpListDWMul(this);
    PlaceUnitList(famRpDW);
    famRpDW->lblSearch->setText(QStringLiteral("输入简拼"));
}

void TfrmRpSelZBDWMul::Load(const TRpSelZBDWMul &sel)
{
    LoadChoice(sel.Flag, sel.ClsID, sel.TBID, sel.ZBID, sel.StartDate, sel.EndDate);
    // LoadChoice has already filled the unit list for the table set, so the ids have lines to be
    // checked on.
    for (const TRpCatalogEntry &unit : sel.Units)
        famRpDW->CheckID(unit.ID);
}

void TfrmRpSelZBDWMul::Store(TRpSelZBDWMul &sel) const
{
    StoreChoice(sel.ClsID, sel.TBID, sel.ClsName, sel.TBName, sel.ZBID, sel.ZBName, sel.StartDate, sel.EndDate);
    sel.Units = famRpDW->GetChecked();
    // Comes after StoreChoice, which has just written the chosen period into sel.
    SavePeriodToIni(2, sel.StartDate, sel.EndDate);
}

void TfrmRpSelZBDWMul::LoadUnits(int32_t classId, int32_t tbId, int32_t flag)
{
    famRpDW->Load(FConn, classId, tbId, flag);
}

void TfrmRpSelZBDWMul::ClearUnits()
{
    famRpDW->Clear();
}

bool TfrmRpSelZBDWMul::HasUnitChoice() const
{
    return famRpDW->HasChecked();
}

bool ShowRpSelZBDWMulForm(TDMConn &conn, TRpSelZBDWMul &sel)
{
    return RunRpSelDialog<TfrmRpSelZBDWMul>(conn, sel);
}
