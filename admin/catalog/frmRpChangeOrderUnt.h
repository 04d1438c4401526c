#pragma once

#include "RpTempletCatalog.h"
#include "frmBaseUnt.h"

class QListWidget;
class QPushButton;

// Which entries to rearrange, and whether their order was changed.
struct TRpChangeOrderPar
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    TRpCatalogLevel Level = TRpCatalogLevel::Class;
    bool Changed = false; // out
};

// The text of entry n (1-based): "n> " and the entry's text after its first
// space, so " [3]名称" reads "1> [3]名称" and keeps that form on every renumbering.
QString NumberedOrderText(int n, const QString &text);

// Rearranges the display order of systems, table sets or sub-tables.
class TfrmRpChangeOrder : public TFormDlgEsc
{
    Q_OBJECT
public:
    // Raises EDatabaseError when the entries cannot be read.
    TfrmRpChangeOrder(TDMConn &conn, TRpChangeOrderPar &par, QWidget *parent = nullptr);

    QListWidget *lbItem;
    QPushButton *btUp;
    QPushButton *btDown;
    QPushButton *btOK;

private:
    void Move(int step);
    void Renumber();
    void btOKClick();

    TDMConn &FConn;
    TRpChangeOrderPar &FPar;
};

// True when the order was changed and stored.
bool ShowRpChangeOrder(TDMConn &conn, TRpChangeOrderPar &par, QWidget *parent = nullptr);
