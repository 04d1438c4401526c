#pragma once

#include "TempletDesignInfo.h"
#include "frmBaseUnt.h"

class QTreeWidget;

// The id proposed for a new person item: the largest id in text order (or
// "F00000" for an empty list) advanced by one.
QString ProposePersonItemID(const QVector<TRpDesignPersonItem> &items);

// The person items of a sub-table ("备注人员指标"): added, changed, deleted and
// reordered on a copy that 保存 hands back.
class TfrmRpTempletDesignItems : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpTempletDesignItems(const QVector<TRpDesignPersonItem> &items, QWidget *parent = nullptr);

    const QVector<TRpDesignPersonItem> &Items() const { return FItems; }

    void AddItem();
    void ModifyItem();
    void DeleteItem();
    void MoveItem(int step);

    QTreeWidget *lvMain;

private:
    // -1 with the message "请选择指标" when no row is selected.
    int SelectedRow();
    // Another row than `except` with that id, without case.
    bool HasItemID(const QString &itemId, int except) const;
    void FillList(int select);

    QVector<TRpDesignPersonItem> FItems;
};

// True on 保存 with items replaced by the window's list, top to bottom; on
// 关闭 items stay as they were.
bool ShowRpTempletDesignItems(QVector<TRpDesignPersonItem> &items, QWidget *parent = nullptr);
