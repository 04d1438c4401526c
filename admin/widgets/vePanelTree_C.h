#pragma once

#include "KoCodeTreeParts.h"
#include "KoStdCtrls.h"
#include "vePanelTreeSQL.h"

#include <QPointer>
#include <cstdint>
#include <functional>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// A bordered panel, resizable by its edges while ResizAble.
class TvePanel : public TKoFormPanel
{
public:
    explicit TvePanel(QWidget *parent = nullptr);
    bool ResizAble() const { return CanSizeable(); }
    void SetResizAble(bool value) { SetCanSizeable(value); }
};

// How a request opens the tree (1 to 3), and how a value was chosen: by the
// user (vpoPicked) or without him (vpoSearch: a search's only, first or no
// match).
enum TvePopupOption : uint8_t { vpoPicked = 0, vpoTree = 1, vpoSearch = 2, vpoResolve = 3 };

// The values of one code set of the personnel database, as a tree read a
// level at a time or as the flat result of a search, beside an owner control
// as a drop-down picker or fixed on a dialog (optionally with check boxes).
// The pick is reported through OnCodeSelected. Database errors are raised
// (EDatabaseError).
class TvePanelTree : public TvePanel
{
    Q_OBJECT
    TKoCodeTree *FCodeTree; // first: the public fields below refer to it

public:
    // sender, code set, code, name, how it was chosen, whether the set is the
    // unit (department) set, and for a department the unit it belongs to.
    using TCodeItemIDSelectedEvent = std::function<void(
        TvePanelTree *sender, const QString &codeId, const QString &codeItemId, const QString &codeItemName,
        TvePopupOption popupMode, bool isUnit, bool isDept, const QString &unitItemId, const QString &unitItemName)>;

    // The exclusions are those of the session's login user.
    explicit TvePanelTree(QWidget *parent = nullptr);

    void SetAdoConnection(TDMConn *conn) { FCodeTree->Conn = conn; }
    // Node texts are "id name", else the name.
    bool &veShowCodeItemID;
    // A pick hides the panel.
    bool veRClickAfterClose = true;
    // A search shows its text in the filter edit.
    bool veShowFilterEdit = true;
    // Nodes carry check boxes.
    bool veCheckBoxes = false;
    // Leaving the panel for another control than this one hides it.
    QPointer<QWidget> veOwnerControl;
    // The current code set, upper case.
    QString veCodeID() const { return FCodeID; }
    // The unit and department sets (veUnitID, veDeptID) and the login user.
    TvePanelTreeQueries &Queries() { return FQueries; }

    TCodeItemIDSelectedEvent OnCodeSelected;
    std::function<void(TvePanelTree *sender)> OnPanelTreeExit;
    std::function<void(TvePanelTree *sender)> OnPanelTreeEnter;

    QTreeWidget *veTree;
    QLineEdit *veEdit;

    // Opens a request on a code set: mode vpoTree shows the tree on the
    // current value (value itself with valueIsCode, else read from the person
    // table's field for the person and display order), vpoSearch lists the
    // matches of value and picks the first, vpoResolve picks the first match
    // without showing anything. An empty code set, another mode, or a repeat
    // of the tree request being shown does nothing. Always false.
    bool Popup(const QString &codeId, const QString &table, const QString &field, const QString &personId,
               const QString &dispOrder, TvePopupOption mode, const QString &value, const QString &unitItemId,
               bool valueIsCode);
    bool PopupCode(const QString &codeId, const QString &value, TvePopupOption mode, const QString &unitItemId,
                   bool valueIsCode);

    virtual void ShowTree(const QString &value, bool valueIsCode);
    virtual void Search(const QString &text, bool resolveOnly, bool picking);
    virtual void LoadChildren(QTreeWidgetItem *node) { FCodeTree->LoadChildren(node); }
    virtual void DoCodeSelected(const QString &codeItemId, const QString &codeItemName, TvePopupOption popupMode);
    virtual void DoPanelTreeExit(QWidget *nowFocused);
    virtual void DoPanelTreeEnter();

    // The unit a department belongs to, climbing its parents; both empty when
    // there is none (a top reached, an entry missing, or its parents circling).
    void FindUnitOfDept(const QString &codeItemId, QString &unitItemId, QString &unitItemName);

    // The user's pick of a node (double-click, Enter, right button); grey
    // nodes are only selected.
    void PickNode(QTreeWidgetItem *node);
    static QString NodeCode(const QTreeWidgetItem *node) { return TKoCodeTree::NodeCode(node); }
    static bool NodeEnabled(const QTreeWidgetItem *node) { return TKoCodeTree::IsNodeEnabled(node); }
    // A node's text without its id part.
    QString NodeName(const QTreeWidgetItem *node) const { return FCodeTree->NodeName(node); }

private:
    // Grey (not to be picked) are the units under the department set read
    // without a unit.
    void NodeAdded(QTreeWidgetItem *node);
    void LoadTop();
    // The code the person holds in the request's table and field; empty when
    // there is none or the names are not plain identifiers.
    QString PersonCode();
    void AutoChoice(const QString &codeItemId, const QString &codeItemName);
    void FocusChanged(QWidget *old, QWidget *now);

    TvePanelTreeQueries FQueries;
    QString FCodeID;
    bool FIsUnit = false;
    bool FIsDept = false;
    QString FTable, FField, FPersonID, FDispOrder, FValue, FUnitItemID;
    QString FDeptUnitID, FDeptUnitName; // the unit of the last department chosen
    TvePopupOption FPriorMode = vpoPicked;
    bool FCodeUnchanged = false;
};
