#pragma once

#include "RpTempletCatalog.h"
#include "frmBaseUnt.h"

class QPushButton;
class QTreeWidget;

// The database-wide list of cover items of the table sets: add, rename,
// delete, move, and save as a whole.
class TfrmRpTBInfoItems : public TFormDlgEsc
{
    Q_OBJECT
public:
    // Raises EDatabaseError when the items cannot be read.
    explicit TfrmRpTBInfoItems(TDMConn &conn, QWidget *parent = nullptr);

    QTreeWidget *lvItem;
    QPushButton *btAdd;
    QPushButton *btDelete;
    QPushButton *btModify;
    QPushButton *btUp;
    QPushButton *btDown;
    QPushButton *btSave;

private:
    QVector<TRpTBInfoItem> Items() const;
    bool NameInUse(const QString &name, int exceptRow) const;
    void AddItem(const TRpTBInfoItem &item);
    void btAddClick();
    void btModifyClick();
    void btDeleteClick();
    void Move(int step);
    void btSaveClick();

    TDMConn &FConn;
    bool FChanged = false;
};

// True when the list was changed and saved.
bool ShowRpTBInfoItems(TDMConn &conn, QWidget *parent = nullptr);
