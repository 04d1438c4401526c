#pragma once

#include "frmBaseUnt.h"

class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class TDMConn;
class TfamRpClassTree;

// The units (kind 2) of a table set granted to the login users: users on the
// left, the catalogue in the middle, the table set's units on the right;
// every check is stored at once, for the user or for every member of the
// group selected, and changes only the units checked or unchecked.
class TfrmRpDWPrivSetup : public TFormBase
{
    Q_OBJECT
public:
    // Raises EDatabaseError when the users or the catalogue cannot be read.
    explicit TfrmRpDWPrivSetup(TDMConn &conn, QWidget *parent = nullptr);

    QTreeWidget *DCUser;
    TfamRpClassTree *famTree;
    QListWidget *lbDW;
    QAction *actSelectAll, *actUnSelectAll, *actClose;

    // Lists the units of the selected table set for the selected user.
    void ListUnits();
    // Checks or unchecks every unit and stores it.
    void CheckAll(bool checked);

private:
    void ItemChanged(QListWidgetItem *item);
    bool SelectedTB(int &classId, int &tbId) const;
    // Grants or takes back the names for the selected user or group.
    void Store(const QStringList &names, bool granted);

    TDMConn &FConn;
    bool FListing = false;
};

void ShowRpDWPriv(TDMConn &conn, QWidget *parent);
