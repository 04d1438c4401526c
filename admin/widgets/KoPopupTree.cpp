/*
 * Runs the drop-down code picker: an opening either positions a tree on one item or lists the
 * items matching a text, and a pick is handed to the form's OnCodeItemSelected. Popup notes the
 * code set and the mode, then goes on to ShowTree or FillByFilter. FQueries builds the statements
 * and FCodeTree reads the rows and turns them into nodes. FCodeSet and FMode are shared with the
 * callbacks, so expanding, typing and picking act on the latest opening. The connection has to be
 * set before the first Popup.
 */
#include "KoPopupTree.h"

#include "DMConnUnt.h"
#include "PublicVar_Lib.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTreeWidget>
#include <stdexcept>

QString KoPopupTreeLoginUser()
{
    return LoginGlobals().CurrentUser;
}

TKoCustomPopupTree::TKoCustomPopupTree(QWidget *parent) : TKoCustomPopupTree(std::make_unique<TKoCodeQueries>(), parent)
{}

TKoCustomPopupTree::TKoCustomPopupTree(std::unique_ptr<TKoCodeQueries> queries, QWidget *parent)
    : TKoFormPanel(parent), FCodeTree(new TKoCodeTree(Body())), ShowCodeItemID(FCodeTree->ShowCodeItemID),
      Tree(FCodeTree->Tree), Edit(FCodeTree->Edit), FQueries(std::move(queries))
{
    // The user is read once, at construction, and the statements keep using this copy.
    FQueries->LoginUserName = KoPopupTreeLoginUser();
    ShowCodeItemID = true;
    resize(width(), 150);
    // FCodeSet is read when a node asks for its children, so one callback serves whichever code
    // set is open.
    FCodeTree->ChildrenSQL = [this](const QTreeWidgetItem *node) {
        return FQueries->GetChildSQL(FCodeSet, TKoCodeTree::NodeCode(node));
    };
    FCodeTree->OnPick = [this](QTreeWidgetItem *node) { PickNode(node); };
    FCodeTree->OnFilterEdited = [this](const QString &text) { EditTextChanged(text); };
    FCodeTree->OnNodeAdded = [this](QTreeWidgetItem *node) { DoTreeNodeAddAfter(node); };
    // A null "now" leaves the panel open, as when the whole application loses the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (isVisible() && now && !isAncestorOf(now))
            FocusLeft();
    });
}

TKoCustomPopupTree::~TKoCustomPopupTree() = default;

void TKoCustomPopupTree::DoTreeNodeAddAfter(QTreeWidgetItem *)
{}

void TKoCustomPopupTree::LoadRoots()
{
    // The rows are read before the tree is cleared, so a read that throws leaves the old nodes in
    // place.
    const QList<TKoCodeRow> rows = FCodeTree->ReadRows(FQueries->GetRootSQL(FCodeSet), FCodeSet);
    Tree->clear();
    FCodeTree->AddNodes(rows, nullptr);
}

bool TKoCustomPopupTree::Popup(const QString &codeSet, const QString &value, bool valueIsCode, TKoPopupOption mode)
{
    if (codeSet.isEmpty())
        return false;
    if (!FCodeTree->Conn)
        throw std::runtime_error("未指定 AdoConnection");
    if (mode != kpoTree && mode != kpoFilter && mode != kpoDirect)
        return false;
    // This has to be compared before FCodeSet is overwritten. "ab" after "AB" counts as the same
    // set.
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
    // Stored only now because ShowTree needs the mode of the previous opening.
    FPriorMode = mode;
    FHasPrior = true;
    return result;
}

void TKoCustomPopupTree::ShowTree(const QString &value, bool valueIsCode)
{
    // The loaded roots are reused only when the previous opening was also a tree of this set. A
    // filter opening leaves a flat list of matches in the same widget, so the roots must be loaded
    // again after it.
    if (FPriorMode != kpoTree || !FSameSet || Tree->topLevelItemCount() == 0)
        LoadRoots();
    QString code = value;
    // A name is turned into its code first. The first row wins when several items share the name,
    // and no match gives an empty code.
    if (!valueIsCode && !value.isEmpty()) {
        const TKoSQL sql = FQueries->GetNameSQL(FCodeSet, value);
        QSqlQuery query = FCodeTree->Conn->OpenQuery(sql.Text, sql.Values);
        code = query.next() ? FieldText(query.value(0)) : QString();
    }
    if (Edit->isVisible())
        Edit->hide();
    FCodeTree->ShowCode(code, true);
    if (isHidden() && (Tree->topLevelItemCount() > 0 || FMode != kpoTree))
        show();
    else if (FMode == kpoTree && Tree->topLevelItemCount() == 0)
        hide();
}

void TKoCustomPopupTree::FillByFilter(const QString &text, bool direct)
{
    const QList<TKoCodeRow> rows = FCodeTree->ReadRows(FQueries->GetFilterSQL(FCodeSet, text), FCodeSet);
    // A direct pick leaves the tree untouched and, unlike the filter mode, calls nothing when
    // there is no match.
    if (direct) {
        hide();
        if (!rows.isEmpty()) {
            const TKoCodeRow &first = rows.first();
            Select(first.Code, ShowCodeItemID ? first.Code + u' ' + first.Name : first.Name, nullptr);
        }
        return;
    }
    // Stops EditTextChanged from running the query a second time while setText fills the edit.
    FFilling = true;
    Tree->clear();
    FCodeTree->AddNodes(rows, nullptr);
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
    // The first match is picked at once. Without a match an empty code and name are handed over,
    // so the form hears of that too.
    if (QTreeWidgetItem *first = Tree->topLevelItem(0)) {
        Tree->setCurrentItem(first);
        Select(TKoCodeTree::NodeCode(first), first->text(0), first);
    } else {
        Select(QString(), QString(), nullptr);
    }
    if (AutoShowDoFilter && isHidden() && Tree->topLevelItemCount() > 0)
        show();
    if (Tree->topLevelItemCount() == 0)
        hide();
}

// Cuts the code off a "code name" text at the first blank: "0101 Head Office" gives "Head Office".
// With ShowCodeItemID off the text is already the name and its blanks are kept.
void TKoCustomPopupTree::Select(const QString &code, const QString &text, QTreeWidgetItem *node)
{
    const int blank = int(text.indexOf(u' '));
    const QString name = ShowCodeItemID && blank >= 0 ? text.mid(blank + 1) : text;
    if (OnCodeItemSelected)
        OnCodeItemSelected(FCodeSet, code, name, node, FMode);
}

// A grey node only becomes the current one: nothing is handed over and the panel stays open.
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
        Select(TKoCodeTree::NodeCode(node), node->text(0), node);
    if (close)
        hide();
}

// Typing replaces the list without picking anything. Emptying the edit switches to kpoTree, so
// later picks are reported with that mode.
void TKoCustomPopupTree::EditTextChanged(const QString &text)
{
    if (!Edit->isVisible() || FFilling)
        return;
    if (!text.isEmpty()) {
        const QList<TKoCodeRow> rows = FCodeTree->ReadRows(FQueries->GetFilterSQL(FCodeSet, text), FCodeSet);
        Tree->clear();
        FCodeTree->AddNodes(rows, nullptr);
        return;
    }
    // The whole tree again, the filter edit staying.
    FMode = kpoTree;
    LoadRoots();
    FPriorMode = kpoTree;
}

// Focus on OwnerControl keeps the panel open, and without an OwnerControl a focus change does not
// hide it.
void TKoCustomPopupTree::FocusLeft()
{
    if (OwnerControl && isVisible() && QApplication::focusWidget() != OwnerControl)
        hide();
}

// OrgQueries casts the query object to TKoOrgCodeQueries, so this class must hand exactly such an
// object to the base.
TKoStdOrgPopupTree::TKoStdOrgPopupTree(QWidget *parent)
    : TKoCustomPopupTree(std::make_unique<TKoOrgCodeQueries>(), parent)
{}

// The node's own set is tested, not the opened one, because a department tree holds units as well.
// With IsEnableUnit off, its "N" nodes turn grey while its "M" nodes can still be picked.
void TKoStdOrgPopupTree::DoTreeNodeAddAfter(QTreeWidgetItem *node)
{
    const QString set = TKoCodeTree::NodeCodeSet(node);
    if ((!IsEnableUnit && set.compare(OrgQueries().UnitCodeID, Qt::CaseInsensitive) == 0)
        || (!IsEnableDept && set.compare(OrgQueries().DeptCodeID, Qt::CaseInsensitive) == 0))
        TKoCodeTree::SetNodeEnabled(node, false);
}
