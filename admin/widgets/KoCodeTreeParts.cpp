/*
 * Builds a filter edit above a code tree and runs both for an owner that supplies the statements
 * and reacts to picks through callbacks. Rows go from ReadRows to AddNodes, which stores code, set
 * and enabled state in each node; a node's children are read when it is first selected or
 * expanded. ShowCode walks to a given code and loads the levels on the way itself, while FLocating
 * mutes the loading that the tree's signals would start. The owner must set Conn before rows are
 * read, and ChildrenSQL, OnPick and OnFilterEdited before the user can act, as these are called
 * untested.
 */
#include "KoCodeTreeParts.h"

#include "DMConnUnt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

enum TNodeRole { roleCode = Qt::UserRole, roleCodeSet, roleEnabled };

const QColor DisabledColor(0x80, 0x80, 0x80);

// The node of a code, going down a level at a time (loadChildren fills a
// node's children on the way); null when the code is not in the tree. Codes
// extend their parent's.
QTreeWidgetItem *LocateCodeNode(QTreeWidget *tree, const QString &code,
                                const std::function<void(QTreeWidgetItem *)> &loadChildren)
{
    // The code's length at each level is taken from the first node there, so siblings must have
    // codes of equal length. For 010203 in a tree with lengths 2, 4 and 6, the walk matches 01,
    // then 0102, then 010203. A code such as 01020 ends the loop after 0102, as the next level
    // needs six characters, and gives null.
    if (code.isEmpty() || tree->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem *found = nullptr;
    qsizetype length = TKoCodeTree::NodeCode(tree->topLevelItem(0)).size();
    while (length > 0 && code.size() >= length) {
        const int count = found ? found->childCount() : tree->topLevelItemCount();
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem *node = found ? found->child(i) : tree->topLevelItem(i);
            if (TKoCodeTree::NodeCode(node) == code.left(length))
                next = node;
        }
        if (!next)
            return nullptr;
        found = next;
        // Returns before loading, so the located node's own children are not read here.
        if (length == code.size())
            return found;
        loadChildren(found);
        if (found->childCount() == 0)
            return nullptr;
        const qsizetype childLength = TKoCodeTree::NodeCode(found->child(0)).size();
        // This also guarantees that the loop ends, since the length grows with every round.
        if (childLength <= length) // codes that do not grow by level: no deeper step
            return nullptr;
        length = childLength;
    }
    return nullptr;
}

// A key typed in the tree that belongs to the filter.
bool IsFilterKey(const QKeyEvent &key)
{
    // Printable characters of any script count, the blank included; the control characters that
    // Ctrl shortcuts yield do not.
    const QString text = key.text();
    return key.key() == Qt::Key_Backspace || (text.size() == 1 && text.at(0).isPrint());
}

} // namespace

// This object, the edit and the tree all become children of body and are destroyed with it. Body
// must not have a layout yet, because one is installed here.
TKoCodeTree::TKoCodeTree(QWidget *body) : QObject(body)
{
    Edit = new QLineEdit(body);
    Edit->setObjectName(QStringLiteral("SubEdit"));
    Edit->setFrame(false);
    Edit->hide();
    Tree = new QTreeWidget(body);
    Tree->setObjectName(QStringLiteral("SubTree"));
    Tree->setHeaderHidden(true);
    Tree->setFrameShape(QFrame::NoFrame);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Edit);
    layout->addWidget(Tree);

    connect(Tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *node) {
        // ShowCode expands the parents of the node it looks for; selecting each of them would move
        // the current node about.
        if (!FLocating)
            Tree->setCurrentItem(node);
        // Needed although selecting also loads: a node that is already current emits no change
        // when it is expanded.
        LoadChildren(node);
    });
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { LoadChildren(node); });
    connect(Tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { OnPick(node); });
    connect(Edit, &QLineEdit::textEdited, this, [this](const QString &text) { OnFilterEdited(text); });
    Tree->installEventFilter(this);
    Tree->viewport()->installEventFilter(this);
    Edit->installEventFilter(this);
}

QString TKoCodeTree::NodeCode(const QTreeWidgetItem *node)
{
    return node ? node->data(0, roleCode).toString() : QString();
}

QString TKoCodeTree::NodeCodeSet(const QTreeWidgetItem *node)
{
    return node ? node->data(0, roleCodeSet).toString() : QString();
}

bool TKoCodeTree::IsNodeEnabled(const QTreeWidgetItem *node)
{
    return node && node->data(0, roleEnabled).toBool();
}

// The state is kept as data and colour, not as an item flag, so a grey node can still be selected
// and expanded. Whoever handles OnPick has to ask IsNodeEnabled, as picks are passed on without
// that test. An empty foreground brings back the normal colour.
void TKoCodeTree::SetNodeEnabled(QTreeWidgetItem *node, bool enabled)
{
    node->setData(0, roleEnabled, enabled);
    node->setData(0, Qt::ForegroundRole, enabled ? QVariant() : QVariant(QBrush(DisabledColor)));
}

QString TKoCodeTree::NodeName(const QTreeWidgetItem *node) const
{
    const QString text = node->text(0);
    const qsizetype blank = text.indexOf(u' ');
    return ShowCodeItemID && blank >= 0 ? text.mid(blank + 1) : text;
}

QList<TKoCodeRow> TKoCodeTree::ReadRows(const TKoSQL &sql, const QString &codeSet) const
{
    if (!Conn)
        throw EDatabaseError("未指定 AdoConnection");
    QSqlQuery query = Conn->OpenQuery(sql.Text, sql.Values);
    // Looked up by name, so its place in the statement does not matter; -1 means that the rows
    // take codeSet.
    const int setColumn = query.record().indexOf(QStringLiteral("CodeID_IN"));
    QList<TKoCodeRow> rows;
    while (query.next())
        rows.append({FieldText(query.value(0)), FieldText(query.value(1)),
                     FieldText(query.value(2)).trimmed() == QLatin1String("1"),
                     setColumn >= 0 ? FieldText(query.value(setColumn)) : codeSet});
    return rows;
}

void TKoCodeTree::AddNodes(const QList<TKoCodeRow> &rows, QTreeWidgetItem *parent)
{
    Tree->setUpdatesEnabled(false);
    for (const TKoCodeRow &row : rows) {
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(Tree);
        node->setText(0, ShowCodeItemID ? row.Code + u' ' + row.Name : row.Name);
        node->setData(0, roleCode, row.Code);
        node->setData(0, roleCodeSet, row.CodeSet);
        node->setChildIndicatorPolicy(row.HasChildren ? QTreeWidgetItem::ShowIndicator
                                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
        // Enabled first, and the code and set stored before that, so OnNodeAdded can read the node
        // and grey it without being overruled.
        SetNodeEnabled(node, true);
        if (OnNodeAdded)
            OnNodeAdded(node);
    }
    Tree->setUpdatesEnabled(true);
}

// The entry for the tree's signals, muted during a walk. ShowCode calls LoadChildrenNow instead,
// since it sets the flag itself and still needs the levels.
void TKoCodeTree::LoadChildren(QTreeWidgetItem *node)
{
    if (!FLocating)
        LoadChildrenNow(node);
}

void TKoCodeTree::LoadChildrenNow(QTreeWidgetItem *node)
{
    if (!node || node->childCount() > 0 || node->childIndicatorPolicy() != QTreeWidgetItem::ShowIndicator)
        return;
    const QList<TKoCodeRow> rows = ReadRows(ChildrenSQL(node), NodeCodeSet(node));
    AddNodes(rows, node);
    // Removes the expand mark, so an empty node is not queried at every selection.
    if (rows.isEmpty())
        node->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// With a code not found and selectFirst false, the current node stays what it was. While FLocating
// is set, selecting a node reads nothing; its children come when the user expands it or selects it
// anew.
QTreeWidgetItem *TKoCodeTree::ShowCode(const QString &code, bool selectFirst)
{
    FLocating = true;
    QTreeWidgetItem *located = LocateCodeNode(Tree, code, [this](QTreeWidgetItem *node) { LoadChildrenNow(node); });
    if (located) {
        for (QTreeWidgetItem *up = located->parent(); up; up = up->parent())
            up->setExpanded(true);
        Tree->setCurrentItem(located);
        Tree->scrollToItem(located);
    } else if (QTreeWidgetItem *first = Tree->topLevelItem(0)) {
        Tree->collapseAll();
        if (selectFirst)
            Tree->setCurrentItem(first);
        Tree->scrollToItem(first);
    }
    FLocating = false;
    return located;
}

bool TKoCodeTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Tree && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The current item may be null, so OnPick has to accept that.
            OnPick(Tree->currentItem());
            return true;
        }
        // Typing in the tree goes on in the filter edit.
        if (IsFilterKey(*key) && Edit->isVisible()) {
            Edit->setFocus();
            // Clears any selection in the edit, so the forwarded key is added at the end of the
            // filter.
            Edit->end(false);
            QApplication::sendEvent(Edit, event);
            return true;
        }
    } else if (watched == Edit && event->type() == QEvent::KeyPress) {
        const int code = static_cast<QKeyEvent *>(event)->key();
        // With an empty tree the key goes to the edit as usual and the focus stays there.
        if ((code == Qt::Key_Tab || code == Qt::Key_Return || code == Qt::Key_Enter) && Tree->topLevelItemCount() > 0) {
            Tree->setFocus();
            Tree->setCurrentItem(Tree->topLevelItem(0));
            return true;
        }
    } else if (watched == Tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The right button picks, the node selected first.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            if (QTreeWidgetItem *node = Tree->itemAt(mouse->position().toPoint())) {
                Tree->setCurrentItem(node);
                OnPick(node);
            }
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
