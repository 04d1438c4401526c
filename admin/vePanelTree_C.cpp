/*
 * Shows a code set as a popup tree and reports the code chosen through OnCodeSelected. Popup
 * stores the request in fields the other methods share, then either ShowTree reads the top level
 * and walks down to the present value, or Search puts the matches in as top nodes or just reports
 * the first. Deeper levels are read when a node is selected or expanded, except while FLocating is
 * set during that walk. A user's choice goes through PickNode and a search's through AutoChoice;
 * both look up the enclosing unit of a department before reporting.
 */
#include "vePanelTree_C.h"

#include "DMConnUnt.h"
#include "KoCodeTreeParts.h"
#include "PublicVar_Lib.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>

namespace {

// Kept in a node's column 0: its code, as the text may be "id name" or the name alone, and whether
// it may be picked.
enum TNodeRole { roleCode = Qt::UserRole, roleEnabled };

const QColor MedGray(0xa0, 0xa0, 0xa4);

// For names pasted into SQL text, since a placeholder can stand for a value but not for a table or
// column. A01 passes; an empty name, 1A and dbo.A01 do not.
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

TvePanelTree::TvePanelTree(QWidget *parent) : TvePanel(parent)
{
    FQueries.LoginUserName = LoginGlobals().CurrentUser;
    BuildCodeTreeBody(Body(), veEdit, veTree);

    connect(veTree, &QTreeWidget::itemExpanded, this, &TvePanelTree::LoadChildren);
    // Selecting a node loads its children too. Clearing the tree can pass null here, which
    // LoadChildren ignores.
    connect(veTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { LoadChildren(node); });
    connect(veTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { PickNode(node); });
    // textEdited fires for the user's typing only, so Search can set the text itself without being
    // started again.
    connect(veEdit, &QLineEdit::textEdited, this, [this](const QString &text) { Search(text, false, false); });
    connect(qApp, &QApplication::focusChanged, this, &TvePanelTree::FocusChanged);
    veTree->installEventFilter(this);
    veTree->viewport()->installEventFilter(this);
    veEdit->installEventFilter(this);
}

QString TvePanelTree::NodeCode(const QTreeWidgetItem *node)
{
    return node ? node->data(0, roleCode).toString() : QString();
}

bool TvePanelTree::NodeEnabled(const QTreeWidgetItem *node)
{
    return node && node->data(0, roleEnabled).toBool();
}

// With ids shown, the part up to the first blank is the code: "01 Head Office" gives "Head
// Office". This relies on codes holding no blank.
QString TvePanelTree::NodeName(const QTreeWidgetItem *node) const
{
    const QString text = node->text(0);
    const qsizetype blank = text.indexOf(u' ');
    return veShowCodeItemID && blank >= 0 ? text.mid(blank + 1) : text;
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
    // The same request repeated while its tree is on screen leaves the user's expanded nodes and
    // selection alone. The test needs the fields as the last call left them, so it comes before
    // they are overwritten.
    if (mode == vpoTree && codeSet == FCodeID && personId == FPersonID && isVisible() && value == FValue)
        return false;
    FValue = value;
    // Compared before FCodeID takes the new set; ShowTree keeps the loaded top level only when
    // this holds.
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
    // Set after the switch, because ShowTree reads the previous call's mode to tell whether the
    // tree may hold search matches instead of the set's top level.
    FPriorMode = mode;
    return false;
}

// Columns are taken by position: code, name, child flag and, in statements with a fourth column,
// the row's own code set. Other rows count as FCodeID's.
QList<TvePanelTree::TCodeRow> TvePanelTree::ReadRows(const TKoSQL &sql)
{
    if (!FConn)
        throw EDatabaseError("未指定 AdoConnection");
    QSqlQuery query = FConn->OpenQuery(sql.Text, sql.Values);
    const bool hasSet = query.record().count() > 3;
    QList<TCodeRow> rows;
    while (query.next())
        rows.append({FieldText(query.value(0)), FieldText(query.value(1)),
                     FieldText(query.value(2)).trimmed() == QLatin1String("1"),
                     hasSet ? FieldText(query.value(3)) : FCodeID});
    return rows;
}

void TvePanelTree::AddNodes(const QList<TCodeRow> &rows, QTreeWidgetItem *parent)
{
    // A department tree opened without a unit also lists units as the way down to the departments.
    // They are greyed and PickNode refuses them, but they can still be expanded.
    const bool greyUnits = FIsDept && FUnitItemID.isEmpty();
    veTree->setUpdatesEnabled(false);
    for (const TCodeRow &row : rows) {
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(veTree);
        node->setText(0, veShowCodeItemID ? row.Code + u' ' + row.Name : row.Name);
        node->setData(0, roleCode, row.Code);
        node->setChildIndicatorPolicy(row.HasChildren ? QTreeWidgetItem::ShowIndicator
                                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
        const bool grey = greyUnits && FQueries.IsUnitSet(row.CodeSet);
        node->setData(0, roleEnabled, !grey);
        if (grey)
            node->setForeground(0, MedGray);
        // A node has no check box until a check state is set, so this line is what makes the box
        // appear.
        if (veCheckBoxes)
            node->setCheckState(0, Qt::Unchecked);
    }
    veTree->setUpdatesEnabled(true);
}

void TvePanelTree::LoadTop()
{
    veTree->clear();
    AddNodes(ReadRows(FQueries.TopSQL(FCodeID, FUnitItemID)), nullptr);
}

// Reads a level once: a node with children, or one marked as having none, is left alone. When the
// statement returns nothing, the expand mark is dropped, which also stops the query from being
// repeated.
void TvePanelTree::LoadChildren(QTreeWidgetItem *node)
{
    if (!node || FLocating || node->childCount() > 0 || node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    const QList<TCodeRow> rows = ReadRows(FQueries.ChildrenSQL(FCodeID, NodeCode(node)));
    AddNodes(rows, node);
    if (rows.isEmpty())
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Finds the code stored for the person, for calls that pass something other than a code as the
// value. Unusable names, a DispOrder that is not a number or a missing record give an empty
// string, and ShowTree then locates nothing.
QString TvePanelTree::PersonCode()
{
    if (!IsPlainIdentifier(FTable) || !IsPlainIdentifier(FField))
        return {};
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE PersonID=?").arg(FField, FTable);
    QVariantList values{FPersonID};
    if (!FDispOrder.isEmpty()) {
        bool isNumber = false;
        const int dispOrder = FDispOrder.toInt(&isNumber);
        if (!isNumber)
            return {};
        sql += QStringLiteral(" AND DispOrder=?");
        values << dispOrder;
    }
    QSqlQuery query = FConn->OpenQuery(sql, values);
    return query.next() ? FieldText(query.value(0)) : QString();
}

QTreeWidgetItem *TvePanelTree::LocateCode(const QString &code)
{
    // The located node's children are wanted, though other loading waits.
    return LocateCodeNode(veTree, code, &TvePanelTree::NodeCode, [this](QTreeWidgetItem *node) {
        FLocating = false;
        LoadChildren(node);
        FLocating = true;
    });
}

void TvePanelTree::ShowTree(const QString &value, bool valueIsCode)
{
    // The top level is read again after a search, for another set, and for every department set,
    // as Popup clears FCodeUnchanged for those.
    if (FPriorMode != vpoTree || !FCodeUnchanged)
        LoadTop();
    // Expanding the parents and selecting the node below emit the signals tied to LoadChildren;
    // the flag keeps these from running queries of their own.
    FLocating = true;
    QTreeWidgetItem *located = nullptr;
    if (!value.isEmpty())
        located = LocateCode(valueIsCode ? value : PersonCode());
    veEdit->hide();
    if (located) {
        for (QTreeWidgetItem *up = located->parent(); up; up = up->parent())
            up->setExpanded(true);
        veTree->setCurrentItem(located);
        veTree->scrollToItem(located);
    } else if (veTree->topLevelItemCount() > 0) {
        veTree->collapseAll();
        veTree->scrollToItem(veTree->topLevelItem(0));
    }
    FLocating = false;
    if (FPriorMode == vpoTree && veTree->topLevelItemCount() == 0)
        hide();
    else if (isHidden())
        show();
}

// Serves three callers. Typing (both flags false) only refreshes the list. vpoSearch (picking)
// lists the matches and reports the first, staying hidden when there is just one. vpoResolve (both
// true) leaves the tree as it is, hides the panel and reports the first match.
void TvePanelTree::Search(const QString &text, bool resolveOnly, bool picking)
{
    const QList<TCodeRow> rows = ReadRows(FQueries.SearchSQL(FCodeID, text));
    // With no rows this is a blank row, so a picking search without a match reports an empty code
    // and name.
    const TCodeRow first = rows.value(0);
    if (!resolveOnly && !rows.isEmpty()) {
        veTree->clear();
        AddNodes(rows, nullptr);
        if (veShowFilterEdit) {
            // Setting equal text would still move the cursor to the end while the user types in
            // the middle.
            if (veEdit->text() != text)
                veEdit->setText(text);
            veEdit->show();
        }
        if (isHidden() && !(picking && rows.size() == 1))
            show();
        if (picking) {
            if (rows.size() == 1)
                hide();
            AutoChoice(first.Code, first.Name);
            // Tested again because the single match has hidden the panel, and the OnCodeSelected
            // handler may have done so too.
            if (isVisible() && veEdit->isVisible()) {
                veTree->setFocus();
                veTree->setCurrentItem(veTree->topLevelItem(0));
            }
        }
    }
    if (!picking && (rows.isEmpty() || resolveOnly))
        veTree->clear();
    if (picking && (resolveOnly || rows.isEmpty())) {
        hide();
        AutoChoice(first.Code, first.Name);
    }
}

void TvePanelTree::AutoChoice(const QString &codeItemId, const QString &codeItemName)
{
    // Comes before DoCodeSelected, which passes on the unit fields filled here.
    if (FIsDept && !codeItemId.isEmpty())
        FindUnitOfDept(codeItemId, FDeptUnitID, FDeptUnitName);
    DoCodeSelected(codeItemId, codeItemName, vpoSearch);
}

// Reached by double-click, Enter and the right button alike, so veRClickAfterClose decides for all
// three whether the panel closes. A greyed node is just selected and nothing is reported.
void TvePanelTree::PickNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    if (!NodeEnabled(node)) {
        veTree->setCurrentItem(node);
        return;
    }
    const QString code = NodeCode(node);
    if (veRClickAfterClose)
        hide();
    else
        veTree->setCurrentItem(node);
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

// Climbs from the code to its parents until one belongs to a unit set: from department 010203
// through department 0102 to unit 01, the result is 01. The starting code itself is not tested.
// Both outputs are cleared first, so codeItemId must not refer to either of them.
void TvePanelTree::FindUnitOfDept(const QString &codeItemId, QString &unitItemId, QString &unitItemName)
{
    unitItemId.clear();
    unitItemName.clear();
    // A parent seen before means the entries circle: no unit.
    QSet<QString> seen;
    QString id = codeItemId;
    while (!seen.contains(id)) {
        seen.insert(id);
        const TKoSQL sql = TvePanelTreeQueries::OrgParentSQL(id);
        QSqlQuery query = FConn->OpenQuery(sql.Text, sql.Values);
        if (!query.next())
            return;
        const QString parentId = FieldText(query.value(1));
        if (FQueries.IsUnitSet(FieldText(query.value(0)))) {
            unitItemId = parentId;
            unitItemName = FieldText(query.value(2));
            return;
        }
        // Checked after the unit test, so a unit entered as its own parent is still found.
        if (parentId == id)
            return;
        id = parentId;
    }
}

// Focus going to veOwnerControl keeps the panel open; focus going anywhere else, or out of the
// program (null), hides it. Without an owner control the panel stays.
void TvePanelTree::DoPanelTreeExit(QWidget *nowFocused)
{
    if (OnPanelTreeExit)
        OnPanelTreeExit(this);
    if (veOwnerControl && nowFocused != veOwnerControl)
        hide();
}

void TvePanelTree::DoPanelTreeEnter()
{
    if (OnPanelTreeEnter)
        OnPanelTreeEnter(this);
}

// The signal covers the whole program, so only moves across the panel's border count; going from
// the edit to the tree is neither an exit nor an enter.
void TvePanelTree::FocusChanged(QWidget *old, QWidget *now)
{
    const bool wasIn = old && (old == this || isAncestorOf(old));
    const bool isIn = now && (now == this || isAncestorOf(now));
    if (wasIn && !isIn)
        DoPanelTreeExit(now);
    else if (isIn && !wasIn)
        DoPanelTreeEnter();
}

bool TvePanelTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == veTree && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            PickNode(veTree->currentItem());
            return true;
        }
        // Typing in the tree goes on in the filter edit.
        const QString text = key->text();
        // Ctrl+A yields a control character and fails this test, so shortcuts stay with the tree.
        const bool typed = key->key() == Qt::Key_Backspace
            || (text.size() == 1 && (text == u'-' || (text.at(0).unicode() < 0x80 && text.at(0).isLetterOrNumber())));
        if (typed && veEdit->isVisible()) {
            veEdit->setFocus();
            // Puts the cursor at the end with nothing selected, so the key sent next adds to the
            // text instead of replacing it.
            veEdit->end(false);
            QApplication::sendEvent(veEdit, event);
            return true;
        }
    } else if (watched == veEdit && event->type() == QEvent::KeyPress) {
        const int code = static_cast<QKeyEvent *>(event)->key();
        if (code == Qt::Key_Tab || code == Qt::Key_Return || code == Qt::Key_Enter) {
            veTree->setFocus();
            if (veTree->topLevelItemCount() > 0)
                veTree->setCurrentItem(veTree->topLevelItem(0));
            return true;
        }
    } else if (watched == veTree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            if (QTreeWidgetItem *node = veTree->itemAt(mouse->position().toPoint())) {
                veTree->setCurrentItem(node);
                PickNode(node);
            }
            // The press is swallowed even beside the nodes, so the tree does not handle it as
            // well.
            return true;
        }
    }
    return TvePanel::eventFilter(watched, event);
}
