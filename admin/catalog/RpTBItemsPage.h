#pragma once

#include "RpDWInfoTable.h"

#include <QWidget>
#include <cstdint>

class QAction;
class TDMConn;
class TKoInspectorGrid;

// The table-set page of the template manager: the table set's
// unit-information items, added, changed, deleted and moved. Every change is
// stored first, the unit-information table following it (values it would
// lose are asked about); a refused one is told and the list shows what is
// stored.
class TRpTBItemsPage : public QWidget
{
    Q_OBJECT
public:
    explicit TRpTBItemsPage(TDMConn &conn, QWidget *parent = nullptr);

    // Shows the items of the table set; raises EDatabaseError when they cannot be read.
    void Load(int32_t classId, int32_t tbId);

    TKoInspectorGrid *TBItems;
    QAction *actAddItem, *actModifyItem, *actDeleteItem, *actUp, *actDown;

private:
    void AddItem();
    void ModifyItem();
    void DeleteItem();
    void Move(int step);
    void ShowRow(int row, const QString &id, const QString &name, const QString &type);
    // Stores a change of the items with the unit-information table following it.
    TRpDWInfoSync::Outcome Store(const std::function<bool()> &change);
    void Failed(const QString &text);

    TDMConn &FConn;
    int32_t FClassID = -1;
    int32_t FTBID = -1;
};
