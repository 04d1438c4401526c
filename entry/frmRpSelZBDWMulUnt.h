#pragma once

#include "RpSelZBDWMul.h"
#include "frmRpSelZBDWUnt.h"

class TfamRpListDWMul;

// 打开报表 for another library: one sub-table and the checked units.
class TfrmRpSelZBDWMul : public TfrmRpSelZBDWBase
{
    Q_OBJECT

public:
    TfrmRpSelZBDWMul(TDMConn &conn, QWidget *parent = nullptr);

    TfamRpListDWMul *famRpDW;

    // The tree at the selection's table set, its sub-table chosen and those of
    // its units that belong to the table set checked.
    void Load(const TRpSelZBDWMul &sel);
    // The choice into sel; the period is remembered as the main window's
    // period of data kind 2.
    void Store(TRpSelZBDWMul &sel) const;

protected:
    void LoadUnits(int32_t classId, int32_t tbId, int32_t flag) override;
    void ClearUnits() override;
    bool HasUnitChoice() const override;
};

// True, and sel filled with the choice, when the user pressed OK.
bool ShowRpSelZBDWMulForm(TDMConn &conn, TRpSelZBDWMul &sel);
