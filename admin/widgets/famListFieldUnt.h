#pragma once

#include "famFieldSQL.h"

#include <QFrame>
#include <functional>

class QComboBox;
class QListWidget;
class TDMConn;

// A drop-down of the personnel item sets above a list of the current set's
// items, for a dialog that picks an item. Set the options, then LoadTables.
// Database errors are raised (EDatabaseError); an item whose type letter is
// not S, N, D, M or C raises std::runtime_error "指标类型错误".
class TfamListField : public QFrame
{
    Q_OBJECT
public:
    explicit TfamListField(TDMConn &conn, QWidget *parent = nullptr);

    TveFieldTypes FieldTypes = kAllFieldTypes;
    TveSelectOptions SetTableOptions = kBothSelectOptions;
    TveSelectOptions SetItemOptions = kBothSelectOptions;
    // Exactly one kind filters the sets by it; several (or none) do not.
    TvePersonDBs DBOptions{xpdPerson, xpdUnit, xpdPost, xpdZPInfo, xpdZPPerson, xpdPXInfo, xpdPXPerson};
    // Items shown as "id name", else by name alone.
    bool DispItemID = true;
    // Asked for each set (set id) and each item (set id, item id); showIt
    // comes in true, false leaves the set or item out.
    TShowTableEvent OnShowTable;
    TShowFieldEvent OnShowField;

    // Lists the sets as "id name", selects the first and lists its items.
    void LoadTables();
    // Lists the items of one set and selects the first.
    void LoadItems(const QString &setId);
    // False when no set (no item) is current.
    bool GetCurrentTable(QString &setId) const;
    bool GetCurrentItem(QString &itemId, QString &displayText) const;
    // Makes a listed set current and lists its items; an unlisted one changes nothing.
    void SelectTable(const QString &setId);

    QComboBox *cboTable;
    QListWidget *lbItems;

Q_SIGNALS:
    // The user chose another set; its items are listed already.
    void TableChanged(const QString &setId);

private:
    void TableActivated(int index);

    TDMConn &FConn;
};
