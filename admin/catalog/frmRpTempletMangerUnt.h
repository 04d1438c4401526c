#pragma once

#include "RpTempletCatalog.h"
#include "frmBaseUnt.h"

class QAction;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QTreeWidgetItem;
class TF1Book6;
class TRpTBItemsPage;
class TfamRpClassTree;

// The administrator's catalogue of report templates: the tree of systems,
// table sets and sub-tables on the left, on the right a page for the selected
// level (the system's table sets, the table set's unit-information items, a
// preview of the sub-table's template). Every change is written first and the
// tree then shows what the database holds; a refused write is shown.
class TfrmRpTempletManger : public TFormBase
{
    Q_OBJECT
public:
    // Raises EDatabaseError when the catalogue cannot be read.
    explicit TfrmRpTempletManger(TDMConn &conn, QWidget *parent = nullptr);

    // The selected node's system, table set and sub-table (-1 where absent).
    struct TSelection
    {
        int32_t ClassID = -1, TBID = -1, ZBID = -1;
        bool IsEmpty() const { return ClassID < 0; }
        TRpCatalogLevel Level() const;
        TSelection Parent() const;
    };
    TSelection Selected() const;
    // Selects the system, table set and sub-table as deep as they are found.
    void Locate(const TSelection &selection);

    TfamRpClassTree *famTree;
    QStackedWidget *PCMain;
    QWidget *tsTB;
    QListWidget *lvTB;
    TRpTBItemsPage *tsTBInfo;
    QWidget *tsZBTemplet;
    QSplitter *sptmm;
    TF1Book6 *F1Book;
    QPlainTextEdit *mm;
    QMenu *PopupMenu2;
    QMenu *PopupMenu3;

    QAction *actInport, *actExport, *actClose;
    QAction *actEditAddClass, *actEditAddTB, *actEditAddZB, *actEditReName, *actEditDelete, *actEditSort,
        *actEditModify;
    QAction *actHelpConent, *actHelpAbout, *actTBStruct, *actRefresh, *actDefFormula, *actDefFormulaSimple,
        *ActSetupDWInfoCheck;

    // The preview's zoom in percent, kept for the next previews.
    int Zoom() const { return FZoom; }
    void SetZoom(int percent);

private:
    void CreateActions();
    void CreateLayout();
    void CreateMenus();
    void UpdateActions();
    void TreeChange();
    void ShowTBs(int32_t classId);
    void ShowPreview(const TSelection &zb);
    void Reload(const TSelection &selection);
    void AddClass();
    void AddTB();
    // A new sub-table of the selected table set, or the selected sub-table, in the designer.
    void AddZB();
    void ModifyZB();
    void StartRename();
    void FinishRename(QTreeWidgetItem *node);
    void DeleteSelected();
    void Sort();
    void Refresh();
    void SetupDWInfoCheck();
    void SendOrReceive(bool send);

    TDMConn &FConn;
    int FZoom = 100;
    QTreeWidgetItem *FRenaming = nullptr;
    QString FNameBefore;
};

// Shows the manager on the current system and table set of the login globals.
void ShowRpTempletManger(TDMConn &conn, QWidget *parent);
