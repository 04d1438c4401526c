#pragma once

#include "RpPrivileges.h"
#include "frmBaseUnt.h"

class QCheckBox;
class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TDMConn;
class TfamRpClassTree;

// Browse and modify rights of the login users on the sub-tables: the users
// on the left, the catalogue on the right with the selected user's rights as
// a mark behind each sub-table. 保存 writes what was changed on screen, for
// the user or for every member of the group selected, and nothing else.
class TfrmRpTempletPriv : public TFormDlg
{
    Q_OBJECT
public:
    // Raises EDatabaseError when the users or the catalogue cannot be read.
    explicit TfrmRpTempletPriv(TDMConn &conn, QWidget *parent = nullptr);

    QTreeWidget *DCUser;
    TfamRpClassTree *famTree;
    QStackedWidget *Panel1;
    QLabel *lblAdministrators;
    QWidget *pnlPrivilege;
    QCheckBox *cbBrowse;
    QCheckBox *cbModify;
    QAction *actSelectAll, *actSelectNone, *actSave, *actClose;

    // The rights shown behind a sub-table node, empty when it has none.
    static QString NodeRights(const QTreeWidgetItem *node);
    // Sets the rights of the selected sub-table, or of every loaded
    // sub-table of the selected table set.
    void SetSelectedRights(const QString &rights);
    void SelectAll();
    // Takes away every right of the selected user or group, loaded or not.
    void SelectNone();
    // Writes the changes on screen for the selected user or group and says so.
    void Save();

private:
    void UserChanged();
    void ClassNodeChanged();
    void BrowseClicked();
    void ModifyClicked();
    void SetRights(QTreeWidgetItem *node, const QString &rights);
    QList<QTreeWidgetItem *> LoadedZBNodes() const;
    static TRpZBKey NodeKey(const QTreeWidgetItem *node);

    TDMConn &FConn;
    // The rights changed on screen since the user was selected or saved.
    QMap<TRpZBKey, QString> FChanges;
    // 全不选 since then: the stored rights go before the changes are written.
    bool FClearAll = false;
};

// Shows the window modally.
void ShowRpTempletPriv(TDMConn &conn, QWidget *parent);
