#pragma once

#include "RpCoverInfo.h"
#include "frmBaseUnt.h"

class QAction;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class QTreeWidgetItem;
class TDMConn;
class TF1Book6;
class TfamRpClassTree;

// 录改封面信息: a system's table sets, or a table set's cover values in a
// two-column grid (names, values; row 1 the heading). Every finished edit of
// a value is stored at once; one the database refuses is said so and the
// cell shows the stored value again.
class TfrmRpEntryCover : public TFormBase
{
    Q_OBJECT
public:
    explicit TfrmRpEntryCover(TDMConn &conn, QWidget *parent = nullptr);

    TfamRpClassTree *famTree;
    QStackedWidget *pcMain;
    QWidget *tsTB;
    QListWidget *lvTB;
    QWidget *tsTBInfo;
    TF1Book6 *GridValue;
    QAction *actRefresh;
    QAction *actClose;

    // The table set whose values are shown; false when none is.
    bool ShownTB(int &classId, int &tbId) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FitValueColumn();
    void famTreeChange(QTreeWidgetItem *node);
    void lvTBDblClick(QListWidgetItem *item);
    void GridValueDblClick(int row, int col);
    void GridValueEndEdit(QString &text, bool &cancel);
    void actRefreshExecute();
    void ShowTBs(int classId);
    void ShowValues(int classId, int tbId);
    // Lays the grid out for the item list, once per window.
    void PrepareGrid();

    TDMConn &FConn;
    QList<TRpCoverItem> FItems;
    bool FPrepared = false;
    int FClassID = -1;
    int FTBID = -1;
};

// Shows the window modally.
void ShowRpEntryCover(TDMConn &conn, QWidget *parent);
