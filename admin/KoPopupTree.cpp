/*
 * Shows a panel with a lazily filled code tree and hands the chosen code to OnCodeItemSelected.
 * Popup stores the code set and mode, then either locates a value in the whole tree (ShowTree) or
 * lists the matches of a filter (FillByFilter). AddRows turns query rows into nodes and keeps
 * code, code set and enabled state in their item data; children are queried when a node is
 * expanded or becomes current. FPriorMode and FSameSet tell whether the tree from the previous
 * call can be used again, and FLocating and FFilling hold handlers back while the panel changes
 * its own widgets.
 */
#include "KoPopupTree.h"

#include "DMConnUnt.h"
#include "KoCodeTreeParts.h"
#include "PublicVar_Lib.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <stdexcept>

namespace {

enum TNodeRole { roleCode = Qt::UserRole, roleCodeSet, roleEnabled };

const QColor DisabledColor = QColor(0x80, 0x80, 0x80);

} // namespace

QString KoPopupTreeLoginUser()
{
    return LoginGlobals().CurrentUser;
}

TKoCustomPopupTree::TKoCustomPopupTree(QWidget *parent) : TKoCustomPopupTree(std::make_unique<TKoCodeQueries>(), parent)
{}

// The panel owns the queries object. A derived picker passes its own to read other tables through
// the same tree logic, as TKoStdOrgPopupTree does.
TKoCustomPopupTree::TKoCustomPopupTree(std::unique_ptr<TKoCodeQueries> queries, QWidget *parent)
    : TKoFormPanel(parent), FQueries(std::move(queries))
{
    FQueries->LoginUserName = KoPopupTreeLoginUser();
    Build();
}

TKoCustomPopupTree::~TKoCustomPopupTree() = default;

void TKoCustomPopupTree::Build()
{
    resize(width(), 150);
    BuildCodeTreeBody(Body(), Edit, Tree);

    connect(Tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        // ShowTree expands the ancestors of the located node itself; without this test each
        // expansion would move the current item to an ancestor.
        if (!FLocating)
            Tree->setCurrentItem(node);
        LoadChildren(node);
    });
    // Clearing the tree can send a null node here, which LoadChildren accepts.
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { LoadChildren(node); });
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { PickNode(node); });
    connect(Edit, &QLineEdit::textEdited, this, &TKoCustomPopupTree::EditTextChanged);
    // A null receiver means the whole application lost the focus, and the panel then stays. Moves
    // between the tree and the filter edit are ignored too.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (isVisible() && now && !isAncestorOf(now))
            FocusLeft();
    });
    Tree->installEventFilter(this);
    // Mouse events of an item view arrive at its viewport and key events at the view itself, so
    // both need the filter.
    Tree->viewport()->installEventFilter(this);
    Edit->installEventFilter(this);
}

bool TKoCustomPopupTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Tree && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            PickNode(Tree->currentItem());
            return true;
        }
        // Typing in the tree types into the filter.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && Edit->isVisible()) {
            Edit->setFocus();
            QApplication::sendEvent(Edit, event);
            return true;
        }
    } else if (watched == Edit && event->type() == QEvent::KeyPress) {
        const int code = static_cast<QKeyEvent *>(event)->key();
        // With an empty tree there is nothing to move to, and the key goes on to its usual
        // handling.
        if ((code == Qt::Key_Tab || code == Qt::Key_Return || code == Qt::Key_Enter) && Tree->topLevelItemCount() > 0) {
            Tree->setFocus();
            return true;
        }
    } else if (watched == Tree->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            // A right click picks the node under the mouse. Over empty space it picks nothing, but
            // the release is still consumed.
            if (QTreeWidgetItem *node = Tree->itemAt(mouse->position().toPoint())) {
                Tree->setCurrentItem(node);
                PickNode(node);
            }
            return true;
        }
    }
    return TKoFormPanel::eventFilter(watched, event);
}

bool TKoCustomPopupTree::IsNodeEnabled(const QTreeWidgetItem *node)
{
    return node && node->data(0, roleEnabled).toBool();
}

// The state lives in a data role and the text colour, not in the Qt item flags. A disabled node
// can therefore still become current and be expanded; PickNode tests the role before handing it
// over.
void TKoCustomPopupTree::SetNodeEnabled(QTreeWidgetItem *node, bool enabled)
{
    node->setData(0, roleEnabled, enabled);
    node->setForeground(0, enabled ? QBrush(Qt::black) : QBrush(DisabledColor));
}

QString TKoCustomPopupTree::NodeCode(const QTreeWidgetItem *node)
{
    return node ? node->data(0, roleCode).toString() : QString();
}

QString TKoCustomPopupTree::NodeCodeSet(const QTreeWidgetItem *node)
{
    return node ? node->data(0, roleCodeSet).toString() : QString();
}

void TKoCustomPopupTree::DoTreeNodeAddAfter(QTreeWidgetItem *)
{}

// Columns are read by position: code, name, then the has-children mark. A null parent adds the
// rows as roots.
void TKoCustomPopupTree::AddRows(const TKoSQL &sql, QTreeWidgetItem *parent)
{
    QSqlQuery query = FConn->OpenQuery(sql.Text, sql.Values);
    const int setColumn = query.record().indexOf(QStringLiteral("CodeID_IN")) >= 0
        ? query.record().indexOf(QStringLiteral("CodeID_IN"))
        : query.record().indexOf(QStringLiteral("codeid_in"));
    Tree->setUpdatesEnabled(false);
    while (query.next()) {
        const QString code = FieldText(query.value(0));
        const QString name = FieldText(query.value(1));
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
        node->setText(0, ShowCodeItemID ? code + u' ' + name : name);
        node->setData(0, roleCode, code);
        // Without a code set column the index is -1 and the node takes the set the panel was
        // opened for.
        node->setData(0, roleCodeSet, setColumn >= 0 ? FieldText(query.value(setColumn)) : FCodeSet);
        // The mark gives the node its expand arrow before any child exists. LoadChildren reads the
        // same policy to know that a query is worthwhile.
        node->setChildIndicatorPolicy(FieldText(query.value(2)).trimmed() == QLatin1String("1")
                                          ? QTreeWidgetItem::ShowIndicator
                                          : QTreeWidgetItem::DontShowIndicatorWhenChildless);
        // Enabling comes before the hook, so that an override of DoTreeNodeAddAfter can disable
        // the node and have it stay so.
        SetNodeEnabled(node, true);
        DoTreeNodeAddAfter(node);
    }
    Tree->setUpdatesEnabled(true);
}

void TKoCustomPopupTree::LoadRoots()
{
    Tree->clear();
    AddRows(FQueries->GetRootSQL(FCodeSet), nullptr);
}

// Safe to call repeatedly: a node that has children, or is not marked as having them, causes no
// query.
void TKoCustomPopupTree::LoadChildren(QTreeWidgetItem *node)
{
    if (!node || node->childCount() > 0 || node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    AddRows(FQueries->GetChildSQL(FCodeSet, NodeCode(node)), node);
    // A marked node that turns out to be empty loses its arrow, which also keeps the query from
    // running again.
    if (node->childCount() == 0)
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Returns false for an empty code set or an unknown mode, and throws without a connection. In tree
// mode the result says whether the panel is visible; the filter modes return true even when
// nothing matched.
bool TKoCustomPopupTree::Popup(const QString &codeSet, const QString &value, bool valueIsCode, TKoPopupOption mode)
{
    if (codeSet.isEmpty())
        return false;
    if (!FConn)
        throw std::runtime_error("未指定 AdoConnection");
    if (mode != kpoTree && mode != kpoFilter && mode != kpoDirect)
        return false;
    // This has to be worked out before FCodeSet is overwritten. FHasPrior keeps the first call
    // from passing as a repeat.
    FSameSet = FHasPrior && codeSet.compare(FCodeSet, Qt::CaseInsensitive) == 0;
    FCodeSet = codeSet.toUpper();
    FMode = mode;
    bool result = true;
    if (mode == kpoTree) {
        ShowTree(value, valueIsCode);
        result = isVisible();
    } else {
        FillByFilter(value, mode == kpoDirect);
    }
    // Written last, because ShowTree reads it to learn what the tree still holds from the call
    // before.
    FPriorMode = mode;
    FHasPrior = true;
    return result;
}

QTreeWidgetItem *TKoCustomPopupTree::LocateCode(const QString &code)
{
    return LocateCodeNode(Tree, code, &TKoCustomPopupTree::NodeCode,
                          [this](QTreeWidgetItem *node) { LoadChildren(node); });
}

void TKoCustomPopupTree::ShowTree(const QString &value, bool valueIsCode)
{
    // After a filter the tree holds a flat list of matches, so the roots are read again. A
    // repeated tree call for the same set keeps the nodes already loaded.
    if (FPriorMode != kpoTree || !FSameSet || Tree->topLevelItemCount() == 0)
        LoadRoots();
    FLocating = true;
    QString code = value;
    if (!valueIsCode && !value.isEmpty()) {
        const TKoSQL sql = FQueries->GetNameSQL(FCodeSet, value);
        QSqlQuery query = FConn->OpenQuery(sql.Text, sql.Values);
        // A name without a match becomes an empty code, which LocateCode answers with null; the
        // tree then opens collapsed on its first root.
        code = query.next() ? FieldText(query.value(0)) : QString();
    }
    QTreeWidgetItem *located = LocateCode(code);
    if (Edit->isVisible())
        Edit->hide();
    if (located) {
        // Just the ancestors are opened; the located node itself is not expanded.
        for (QTreeWidgetItem *up = located->parent(); up; up = up->parent())
            up->setExpanded(true);
        Tree->setCurrentItem(located);
        Tree->scrollToItem(located);
    } else if (Tree->topLevelItemCount() > 0) {
        Tree->collapseAll();
        Tree->setCurrentItem(Tree->topLevelItem(0));
    }
    FLocating = false;
    if (isHidden() && (Tree->topLevelItemCount() > 0 || FMode != kpoTree))
        show();
    else if (FMode == kpoTree && Tree->topLevelItemCount() == 0)
        hide();
}

void TKoCustomPopupTree::FillByFilter(const QString &text, bool direct)
{
    const TKoSQL sql = FQueries->GetFilterSQL(FCodeSet, text);
    // Direct mode leaves the tree alone and hands over the first match with a null node. Without a
    // match the callback is not called.
    if (direct) {
        hide();
        QSqlQuery query = FConn->OpenQuery(sql.Text, sql.Values);
        if (query.next()) {
            const QString code = FieldText(query.value(0));
            const QString name = FieldText(query.value(1));
            Select(code, ShowCodeItemID ? code + u' ' + name : name, nullptr);
        }
        return;
    }
    FFilling = true;
    Tree->clear();
    AddRows(sql, nullptr);
    if (ShowFilterEdit) {
        Edit->setText(text);
        if (Edit->isHidden()) {
            Edit->show();
            Edit->setFocus();
        }
    } else {
        Edit->hide();
    }
    FFilling = false;
    if (QTreeWidgetItem *first = Tree->topLevelItem(0)) {
        Tree->setCurrentItem(first);
        // The first match is handed over at once, before the user has picked anything, so the
        // receiver may be called again for a later pick.
        Select(NodeCode(first), first->text(0), first);
    } else {
        // Unlike direct mode, an empty result is reported too, with empty code and text and no
        // node.
        Select(QString(), QString(), nullptr);
    }
    if (AutoShowDoFilter && isHidden() && Tree->topLevelItemCount() > 0)
        show();
    if (Tree->topLevelItemCount() == 0)
        hide();
}

void TKoCustomPopupTree::Select(const QString &code, const QString &text, QTreeWidgetItem *node)
{
    // The code shown before the name is cut off at the first blank: "0101 Sales Office" is handed
    // over as "Sales Office". Text without a blank goes over whole.
    const int blank = int(text.indexOf(u' '));
    const QString name = ShowCodeItemID && blank >= 0 ? text.mid(blank + 1) : text;
    if (OnCodeItemSelected)
        OnCodeItemSelected(FCodeSet, code, name, node, FMode);
}

// A disabled node just becomes current, and the panel stays open. An enabled one is handed over,
// and RClickAfterClose decides whether the panel then hides.
void TKoCustomPopupTree::PickNode(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const bool enabled = IsNodeEnabled(node);
    const bool close = RClickAfterClose && enabled;
    if (!close)
        Tree->setCurrentItem(node);
    // The pick is handed over before the panel hides: hiding moves the focus
    // on, and the form would take the next control for the one picked for.
    if (enabled)
        Select(NodeCode(node), node->text(0), node);
    if (close)
        hide();
}

void TKoCustomPopupTree::EditTextChanged(const QString &text)
{
    if (!Edit->isVisible() || FFilling)
        return;
    if (!text.isEmpty()) {
        // Typing refreshes the list without calling Select; the receiver hears nothing until a
        // node is picked.
        const TKoSQL sql = FQueries->GetFilterSQL(FCodeSet, text);
        Tree->clear();
        AddRows(sql, nullptr);
        return;
    }
    // The whole tree again, the filter edit staying.
    FMode = kpoTree;
    LoadRoots();
    // Lets the next tree call for the same set use these roots instead of reading them again.
    FPriorMode = kpoTree;
}

// The panel stays open while its OwnerControl has the focus, and without an OwnerControl it does
// not hide on a focus change.
void TKoCustomPopupTree::FocusLeft()
{
    if (OwnerControl && isVisible() && QApplication::focusWidget() != OwnerControl)
        hide();
}

TKoStdOrgPopupTree::TKoStdOrgPopupTree(QWidget *parent)
    : TKoCustomPopupTree(std::make_unique<TKoOrgCodeQueries>(), parent)
{}

// Decides by the node's own code set, not the panel's, since rows may bring their own. The hook
// runs as nodes are added, so changing IsEnableUnit or IsEnableDept later does not affect nodes
// already in the tree.
void TKoStdOrgPopupTree::DoTreeNodeAddAfter(QTreeWidgetItem *node)
{
    const QString set = NodeCodeSet(node);
    if ((!IsEnableUnit && set.compare(OrgQueries().UnitCodeID, Qt::CaseInsensitive) == 0)
        || (!IsEnableDept && set.compare(OrgQueries().DeptCodeID, Qt::CaseInsensitive) == 0))
        SetNodeEnabled(node, false);
}
