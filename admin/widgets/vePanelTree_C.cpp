/*
 * Drives a popup panel that offers the entries of a code set as a tree and reports a choice
 * through OnCodeSelected. Popup stores the request in the members and then shows the tree,
 * searches or resolves a text, and the tree's callbacks read those members later. For the
 * department set the unit above the chosen entry is looked up before the report. Focus entering or
 * leaving the panel is watched through the application and can hide it.
 */
#include "vePanelTree_C.h"

#include "DMConnUnt.h"
#include "PublicVar_Lib.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTreeWidget>

namespace {

// Table and field names cannot be bound as values, so PersonCode admits only letters, digits and
// underscores, not starting with a digit.
bool IsPlainIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

} // namespace

TvePanel::TvePanel(QWidget *parent) : TKoFormPanel(parent)
{
    SetShowCaption(false);
    SetShowCloseButton(false);
    SetCanSizeable(true);
}

// FCodeTree has to be declared before the members initialised from it, because members are
// initialised in the order of declaration.
TvePanelTree::TvePanelTree(QWidget *parent)
    : TvePanel(parent), FCodeTree(new TKoCodeTree(Body())), veShowCodeItemID(FCodeTree->ShowCodeItemID),
      veTree(FCodeTree->Tree), veEdit(FCodeTree->Edit)
{
    FQueries.LoginUserName = LoginGlobals().CurrentUser;
    // FCodeID is read when a node's children are needed, so one callback serves whichever set is
    // current.
    FCodeTree->ChildrenSQL = [this](const QTreeWidgetItem *node) {
        return FQueries.ChildrenSQL(FCodeID, TKoCodeTree::NodeCode(node));
    };
    FCodeTree->OnPick = [this](QTreeWidgetItem *node) { PickNode(node); };
    // Typing in the filter only lists matches: with both flags false Search never reports a
    // choice.
    FCodeTree->OnFilterEdited = [this](const QString &text) { Search(text, false, false); };
    FCodeTree->OnNodeAdded = [this](QTreeWidgetItem *node) { NodeAdded(node); };
    connect(qApp, &QApplication::focusChanged, this, &TvePanelTree::FocusChanged);
}

bool TvePanelTree::PopupCode(const QString &codeId, const QString &value, TvePopupOption mode,
                             const QString &unitItemId, bool valueIsCode)
{
    return Popup(codeId, {}, {}, {}, {}, mode, value, unitItemId, valueIsCode);
}

bool TvePanelTree::Popup(const QString &codeId, const QString &table, const QString &field, const QString &personId,
                         const QString &dispOrder, TvePopupOption mode, const QString &value, const QString &unitItemId,
                         bool valueIsCode)
{
    if (codeId.isEmpty())
        return false;
    const QString codeSet = codeId.toUpper();
    // The same set, person and value in a visible tree need no second loading.
    if (mode == vpoTree && codeSet == FCodeID && personId == FPersonID && isVisible() && value == FValue)
        return false;
    FValue = value;
    // Compared before FCodeID is overwritten in the next step.
    FCodeUnchanged = codeSet == FCodeID;
    FCodeID = codeSet;
    FIsUnit = FQueries.IsUnitSet(codeSet);
    FIsDept = FQueries.IsDeptSet(codeSet);
    if (FIsDept) // its top level depends on the unit
        FCodeUnchanged = false;
    FTable = table;
    FPersonID = personId;
    FDispOrder = dispOrder;
    FField = field;
    FUnitItemID = unitItemId;
    switch (mode) {
    case vpoTree: ShowTree(value, valueIsCode); break;
    case vpoSearch: Search(value, false, true); break;
    case vpoResolve: Search(value, true, true); break;
    default: return false;
    }
    // Stored last, because ShowTree still needs the mode of the previous popup.
    FPriorMode = mode;
    return false;
}

void TvePanelTree::NodeAdded(QTreeWidgetItem *node)
{
    // Without a unit the department tree starts from the organisation's tops, so units appear only
    // as a way down to their departments. Disabled, they cannot be chosen in PickNode.
    if (FIsDept && FUnitItemID.isEmpty() && FQueries.IsUnitSet(TKoCodeTree::NodeCodeSet(node)))
        TKoCodeTree::SetNodeEnabled(node, false);
    if (veCheckBoxes)
        node->setCheckState(0, Qt::Unchecked);
}

void TvePanelTree::LoadTop()
{
    // Read before the clear, so an error raised while reading leaves the old nodes in place.
    const QList<TKoCodeRow> rows = FCodeTree->ReadRows(FQueries.TopSQL(FCodeID, FUnitItemID), FCodeID);
    veTree->clear();
    FCodeTree->AddNodes(rows, nullptr);
}

QString TvePanelTree::PersonCode()
{
    if (!IsPlainIdentifier(FTable) || !IsPlainIdentifier(FField))
        return {};
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE PersonID=?").arg(FField, FTable);
    QVariantList values{FPersonID};
    if (!FDispOrder.isEmpty()) {
        // An order of "2" is bound as the number 2; "2a" ends the lookup with an empty code.
        bool isNumber = false;
        const int dispOrder = FDispOrder.toInt(&isNumber);
        if (!isNumber)
            return {};
        sql += QStringLiteral(" AND DispOrder=?");
        values << dispOrder;
    }
    QSqlQuery query = FCodeTree->Conn->OpenQuery(sql, values);
    return query.next() ? FieldText(query.value(0)) : QString();
}

void TvePanelTree::ShowTree(const QString &value, bool valueIsCode)
{
    // The top level is kept only between two tree popups of the same set, since a search popup
    // puts its matches in the tree instead.
    if (FPriorMode != vpoTree || !FCodeUnchanged)
        LoadTop();
    // A value that is not a code only tells that there is something to show; the code itself is
    // then read from the person's record.
    const QString code = value.isEmpty() ? QString() : valueIsCode ? value : PersonCode();
    veEdit->hide();
    FCodeTree->ShowCode(code, false);
    if (FPriorMode == vpoTree && veTree->topLevelItemCount() == 0)
        hide();
    else if (isHidden())
        show();
}

void TvePanelTree::Search(const QString &text, bool resolveOnly, bool picking)
{
    const QList<TKoCodeRow> rows = FCodeTree->ReadRows(FQueries.SearchSQL(FCodeID, text), FCodeID);
    // Without a match this is a default row, not an access out of range.
    const TKoCodeRow first = rows.value(0);
    if (!resolveOnly && !rows.isEmpty()) {
        veTree->clear();
        FCodeTree->AddNodes(rows, nullptr);
        if (veShowFilterEdit) {
            // Setting an equal text again would move the cursor to the end while the user is
            // typing.
            if (veEdit->text() != text)
                veEdit->setText(text);
            veEdit->show();
        }
        // A single match of a search popup is taken at once, so a hidden panel is not opened for
        // it.
        if (isHidden() && !(picking && rows.size() == 1))
            show();
        if (picking) {
            if (rows.size() == 1)
                hide();
            // The first match is reported even when there are several. With three matches the
            // panel stays open on them and the user can still pick another.
            AutoChoice(first.Code, first.Name);
            // Visibility is tested after the report because the OnCodeSelected handler may have
            // hidden the panel.
            if (isVisible() && veEdit->isVisible()) {
                veTree->setFocus();
                veTree->setCurrentItem(veTree->topLevelItem(0));
            }
        }
    }
    // A typed text without matches empties the tree but leaves the panel open.
    if (!picking && (rows.isEmpty() || resolveOnly))
        veTree->clear();
    // Resolving, or a search popup that finds nothing, closes the panel and still reports, so the
    // receiver also learns of a failed search.
    if (picking && (resolveOnly || rows.isEmpty())) {
        hide();
        AutoChoice(first.Code, first.Name);
    }
}

void TvePanelTree::AutoChoice(const QString &codeItemId, const QString &codeItemName)
{
    if (FIsDept && !codeItemId.isEmpty())
        FindUnitOfDept(codeItemId, FDeptUnitID, FDeptUnitName);
    // Resolved texts are reported as vpoSearch too; vpoPicked is kept for nodes the user picks.
    DoCodeSelected(codeItemId, codeItemName, vpoSearch);
}

void TvePanelTree::PickNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // A disabled node becomes current but is not reported, and the panel stays open.
    if (!NodeEnabled(node)) {
        veTree->setCurrentItem(node);
        return;
    }
    const QString code = NodeCode(node);
    if (veRClickAfterClose)
        hide();
    else
        veTree->setCurrentItem(node);
    // Must come before the report, which passes on the unit stored here.
    if (FIsDept)
        FindUnitOfDept(code, FDeptUnitID, FDeptUnitName);
    DoCodeSelected(code, NodeName(node), vpoPicked);
}

void TvePanelTree::DoCodeSelected(const QString &codeItemId, const QString &codeItemName, TvePopupOption popupMode)
{
    if (OnCodeSelected)
        OnCodeSelected(this, FCodeID, codeItemId, codeItemName, popupMode, FIsUnit, FIsDept,
                       FIsDept ? FDeptUnitID : QString(), FIsDept ? FDeptUnitName : QString());
}

void TvePanelTree::FindUnitOfDept(const QString &codeItemId, QString &unitItemId, QString &unitItemName)
{
    // Cleared first, so every return without a unit leaves both results empty.
    unitItemId.clear();
    unitItemName.clear();
    // A parent seen before means the entries circle: no unit.
    QSet<QString> seen;
    QString id = codeItemId;
    // Climbs one parent per query. For a department D2 under D1 under unit U, the first query
    // gives D1, the second gives U, and the climb ends there.
    while (!seen.contains(id)) {
        seen.insert(id);
        const TKoSQL sql = TvePanelTreeQueries::OrgParentSQL(id);
        QSqlQuery query = FCodeTree->Conn->OpenQuery(sql.Text, sql.Values);
        if (!query.next())
            return;
        const QString parentId = FieldText(query.value(1));
        if (FQueries.IsUnitSet(FieldText(query.value(0)))) {
            unitItemId = parentId;
            unitItemName = FieldText(query.value(2));
            return;
        }
        // A top entry that is not a unit is its own parent, so there is nothing above it.
        if (parentId == id)
            return;
        id = parentId;
    }
}

void TvePanelTree::DoPanelTreeExit(QWidget *nowFocused)
{
    if (OnPanelTreeExit)
        OnPanelTreeExit(this);
    // Focus going to the owner control keeps the panel open. Focus leaving the application gives a
    // null nowFocused, which hides it.
    if (veOwnerControl && nowFocused != veOwnerControl)
        hide();
}

void TvePanelTree::DoPanelTreeEnter()
{
    if (OnPanelTreeEnter)
        OnPanelTreeEnter(this);
}

void TvePanelTree::FocusChanged(QWidget *old, QWidget *now)
{
    // The panel counts as focused when the focus is on it or on a widget inside it, so moving
    // between the filter edit and the tree is neither an exit nor an entry.
    const bool wasIn = old && (old == this || isAncestorOf(old));
    const bool isIn = now && (now == this || isAncestorOf(now));
    if (wasIn && !isIn)
        DoPanelTreeExit(now);
    else if (isIn && !wasIn)
        DoPanelTreeEnter();
}
