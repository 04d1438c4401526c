#pragma once

#include "KoFormUnt.h"
#include "RpDWLevelTree.h"
#include "RpQueryUnits.h"

#include <QStringList>

class QCheckBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;

namespace RpCross {

class TDMConn;

// What the query chose: the table set, its sub-tables and the units in the
// order the analysis shows them.
struct TRpQueryChoice
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    QStringList ZBIDs, DWIDs, DWNames;
};

// 查询条件: one table set with some of its sub-tables, aggregate units of the
// unit hierarchy, and among their members the basic units, in the user's
// order; in the condition system the units are narrowed by a condition on
// their information.
class TfrmRpNormalQuery : public TSRModalForm
{
    Q_OBJECT

public:
    explicit TfrmRpNormalQuery(TDMConn &conn, QWidget *parent = nullptr);
    ~TfrmRpNormalQuery() override;

    QTreeWidget *tvTB, *tvDW;
    QListWidget *lvDW;
    QGroupBox *gbDW;
    QPushButton *btnAll, *btnNone, *btnQuery, *btnUp, *btnDown, *btnOK, *btnCancel;
    QCheckBox *cbIncludeLower;
    QAction *actQuery;

    // The table sets and their offered sub-tables, read anew.
    void LoadTableSets();
    // 确定: the choice, or the first thing missing told to the user (false).
    bool CollectChoice(TRpQueryChoice &choice);
    // 上移/下移 of the selected unit; at the end the user is told.
    void MoveListItemsUp();
    void MoveListItemsDown();
    // 查询条件 (查询): the condition on the unit information, then the units anew.
    void EditCondition();
    QString ConditionText() const { return FCondition; }

private:
    void TableSetTicked(QTreeWidgetItem *item);
    void SelectTableSet(QTreeWidgetItem *node, bool withChildren);
    void LoadAggregateTree();
    void AddAggregates(QTreeWidgetItem *parent, const QList<TDWInfo> &nodes);
    void AggregateTicked(QTreeWidgetItem *item);
    void ListUnits();
    void ShowUnits(const QList<TQueryUnit> &units);
    void MoveListItem(int delta);
    void TickAllUnits(bool ticked);

    TDMConn &FConn;
    TDWLevelTree FTree;
    QTreeWidgetItem *FCurrentTB = nullptr;
    int32_t FClassID = -1, FTBID = -1;
    QList<int32_t> FTicked; // the ticked aggregates' node ids
    QString FCondition, FWhere, FItemsText, FItemsTable;
    bool FUpdating = false;
};

// The dialog shown modally; on OK the choice (ids left alone on cancel).
bool ShowNormalQueryDialog(TDMConn &conn, TRpQueryChoice &choice, QWidget *parent = nullptr);

} // namespace RpCross
