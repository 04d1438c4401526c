#pragma once

#include "KoCodeTreeParts.h"
#include "KoStdCtrls.h"

#include <functional>
#include <memory>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// How the picker opens: the tree positioned on an item, a list of the items
// matching a text (the first picked at once), or the first match picked
// without showing anything.
enum TKoPopupOption { kpoTree = 0, kpoFilter = 1, kpoDirect = 2 };

// The drop-down picker of code items: a floating panel with a filter edit
// above a tree of one code set's items, loaded a level at a time. A form
// places it by an edit and receives the pick through OnCodeItemSelected.
class TKoCustomPopupTree : public TKoFormPanel
{
    Q_OBJECT
    TKoCodeTree *FCodeTree; // first: the public fields below refer to it

public:
    explicit TKoCustomPopupTree(QWidget *parent = nullptr);
    ~TKoCustomPopupTree() override;

    // code set, code, name (empty on a filter without match), the node
    // (null for a direct pick and the empty pick), the mode of the opening.
    using TCodeSelectedEvent = std::function<void(const QString &codeSet, const QString &code, const QString &name,
                                                  QTreeWidgetItem *node, TKoPopupOption mode)>;
    TCodeSelectedEvent OnCodeItemSelected;

    void SetAdoConnection(TDMConn *conn) { FCodeTree->Conn = conn; }
    bool AutoShowDoFilter = true;
    bool &ShowCodeItemID;
    bool RClickAfterClose = true;
    bool ShowFilterEdit = true;
    // When set, the panel hides when the focus leaves it for another control.
    QWidget *OwnerControl = nullptr;
    TKoCodeQueries &Queries() const { return *FQueries; }

    QTreeWidget *Tree;
    QLineEdit *Edit;

    // Opens on a code set; value is a code (valueIsCode) or an item name.
    // False for an empty code set, an unknown mode, or a tree mode that
    // found no item; raises std::runtime_error "未指定 AdoConnection" without a
    // connection and EDatabaseError when the items cannot be read.
    bool Popup(const QString &codeSet, const QString &value, bool valueIsCode, TKoPopupOption mode);

    // Whether a node can be picked (grey nodes cannot).
    static bool IsNodeEnabled(const QTreeWidgetItem *node) { return TKoCodeTree::IsNodeEnabled(node); }
    // Picks a node as a double-click does.
    void PickNode(QTreeWidgetItem *node);

protected:
    explicit TKoCustomPopupTree(std::unique_ptr<TKoCodeQueries> queries, QWidget *parent);
    // After a node is added (the organisation tree greys what may not be picked).
    virtual void DoTreeNodeAddAfter(QTreeWidgetItem *node);

private:
    void LoadRoots();
    void ShowTree(const QString &value, bool valueIsCode);
    void FillByFilter(const QString &text, bool direct);
    void Select(const QString &code, const QString &text, QTreeWidgetItem *node);
    void EditTextChanged(const QString &text);
    void FocusLeft();

    std::unique_ptr<TKoCodeQueries> FQueries;
    QString FCodeSet;
    TKoPopupOption FPriorMode = kpoTree;
    TKoPopupOption FMode = kpoTree;
    bool FHasPrior = false;
    bool FSameSet = false;
    bool FFilling = false;
};

// The picker of units, departments and jobs from the organisation table.
class TKoStdOrgPopupTree : public TKoCustomPopupTree
{
    Q_OBJECT
public:
    explicit TKoStdOrgPopupTree(QWidget *parent = nullptr);

    TKoOrgCodeQueries &OrgQueries() const { return static_cast<TKoOrgCodeQueries &>(Queries()); }
    bool IsEnableUnit = true;
    bool IsEnableDept = true;

protected:
    void DoTreeNodeAddAfter(QTreeWidgetItem *node) override;
};

// The user whose code-item exclusions apply: the session's login user.
QString KoPopupTreeLoginUser();
