#pragma once

#include "RpDWUnits.h"
#include "frmBaseUnt.h"

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TfamRpClassTree;

// The reporting units of one kind of the table set picked in the class tree:
// added, renamed, described, reordered, renumbered, deleted with all their
// data, their information edited, the list exported. Every change is written
// at once, whole or not at all; the list is then read again, so it shows what
// the database holds. Only an administrator deletes units.
class TfrmRpDWManger : public TFormBase
{
    Q_OBJECT
public:
    // Raises EDatabaseError when the catalogue cannot be read.
    TfrmRpDWManger(TDMConn &conn, int32_t flag, bool administrator, QWidget *parent = nullptr);

    // The selected table set with the window's kind; ClassID -1 when none.
    TRpDWSet SelectedSet() const;
    // Selects the table set in the tree (and lists its units).
    void Locate(int32_t classId, int32_t tbId);

    TfamRpClassTree *famTree;
    QTreeWidget *lvDW;
    QMenu *PopupMenuTree;
    QMenu *PopupMenuList;
    QAction *actDWAdd, *actDWBatAdd, *actDWPublicAdd, *actDWDelete, *actDWModify, *actDWInfo, *ActDescript,
        *actChangeID, *actMoveUp, *actMoveDown, *actToExcel, *ActExport, *actSelectAll, *actUnSelectAll, *actHelpConent,
        *actHelpAbout, *actClose;

    // The window's steps, also for the tests: the dialogs they ask with are
    // the input box, the unit dialogs and the file dialogs.
    void AddUnit();
    // Adds names one by one, skipping blank ones and names in use.
    void AddNames(const QStringList &names);
    void RenameUnit();
    void DeleteUnits();
    void ChangeID();
    void MoveUnit(int step);
    void EditDescript();
    void EditInfo();
    void ExportNames(const QString &fileName);
    void ExportList(const QString &fileName);

private:
    void CreateActions();
    void CreateLayout();
    void CreateMenus();
    void UpdateActions();
    // Lists the selected table set's units, selecting those of the ids.
    void LoadUnits(const QVector<int32_t> &selectIds = {});
    QVector<int32_t> SelectedIds() const;
    QTreeWidgetItem *CurrentUnit() const;
    void OpenInfo(int32_t dwId, const QString &name, bool showMsg);
    void AskExportNames();
    void AskExportList();

    TDMConn &FConn;
    int32_t FFlag;
    bool FAdministrator;
};

// Shows the unit manager of the kind on the current system and table set of
// the login globals.
void ShowRpDWManger(TDMConn &conn, int32_t flag, QWidget *parent);
