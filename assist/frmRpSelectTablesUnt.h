#pragma once
// 选表: any sub-tables of any systems and table sets, ticked in a tree. A
// ticked system or table set stands for all of its sub-tables the login user
// may see.
#include "frmBaseUnt.h"

class QMenu;
class QPushButton;
class QTreeWidgetItem;
class TDMConn;
class TfamRpClassTree;
class TveZBs;

class TfrmRpSelectTables : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpSelectTables(TDMConn &conn, QWidget *parent = nullptr);

    // Loads the tree at the current table set and ticks the chosen
    // sub-tables that still exist. Raises EDatabaseError.
    void LoadZBs(const TveZBs &zbs);
    // The ticked sub-tables, each once, in tree order. Raises EDatabaseError.
    void WriteZBs(TveZBs &zbs) const;

    TfamRpClassTree *famRpClassTree;
    QMenu *pmTree;
    QPushButton *btOK;
    QPushButton *btCancel;

private:
    // Gives every node below node its state.
    void SetStateBelow(QTreeWidgetItem *node, Qt::CheckState state);
    void SetSelectedChecked(bool checked);
    void NodeChanged(QTreeWidgetItem *node);

    TDMConn &FConn;
    bool FSpreading = false;
};

// True, with zbs the chosen sub-tables, when the user confirmed; the chosen
// table set then becomes the current one. Raises EDatabaseError.
bool ShowRpSelectTables(TDMConn &conn, TveZBs &zbs, QWidget *parent = nullptr);
