#pragma once
// The organisation of the personnel database (Organization) as a tree: each
// node a unit or department, its text the name and its code kept with it.
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class TDMConn;

class TfamOrgPersonTree : public QWidget
{
    Q_OBJECT
public:
    explicit TfamOrgPersonTree(QWidget *parent = nullptr);

    // The units by code in byte order, departments (code set "M") with their
    // own picture; one top unit is shown opened. Raises EDatabaseError.
    void LoadTree(TDMConn &conn);
    // Selects the first node of that code, without case; false when none.
    bool SelectNode(const QString &code);
    static QString NodeCode(const QTreeWidgetItem *node);

    QTreeWidget *veTree;
};
