#pragma once
// 查看数据 of the total version: a node of the unit-level tree, then a table
// set and sub-table (an aggregate) or a sub-table (a base unit), given back
// as the editor's report with the data kind of the aggregate.

#include "RpParams.h"
#include "frmBaseUnt.h"

#include <QList>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class TDMConn;
class TfamDWLevel;
struct TRpDWLevelNode;

// In: UnitIDs is the path from a node up to the root (deepest first), or
// one element, minus the id of the node to show; Entry presets the lists.
// Out: Entry names the report; ChosenUnit the node; ReadOnly for an aggregate.
struct TRpMgrOperDataPars
{
    QList<int32_t> UnitIDs;
    TRpEntryParamEx Entry;
    bool ReadOnly = false;
    bool AllowOpen = true;
    int32_t ChosenUnit = -1;
};

class TfrmRpMgrOpenData : public TFormDlg
{
    Q_OBJECT

public:
    TfrmRpMgrOpenData(TDMConn &conn, int rootId, QWidget *parent = nullptr);

    void Fill(const TRpMgrOperDataPars &pars);
    const TRpMgrOperDataPars &Pars() const { return FPars; }
    // 确定: the choice into Pars; false with a message when it is incomplete.
    bool TakeChoice();

    TfamDWLevel *famDW;
    QListWidget *lbZB; // the sub-tables of a base unit
    QWidget *pnlTBZB;  // an aggregate's table sets, sub-tables and kind
    QListWidget *lbTB;
    QListWidget *lbZB2;
    QButtonGroup *rgDW; // 基层综合, 直属综合, 综合汇总, 比较结果
    QWidget *pnlSearch;
    QLineEdit *edSearch;
    QPushButton *btSearch;
    QPushButton *Button1;
    QPushButton *Button2;

private:
    void NodeChanged();
    void LoadSubTables(QListWidget *list, int classId, int tbId);
    void RunSearch();
    const TRpDWLevelNode *ChosenNode() const;
    bool IsRootNode() const;

    TDMConn &FConn;
    int FRootID;
    TRpMgrOperDataPars FPars;
};

// Shows the dialog on the hierarchy below rootId; true with pars filled on 确定.
bool ShowRpMgrOpenData(TDMConn &conn, int rootId, TRpMgrOperDataPars &pars, QWidget *owner = nullptr);
