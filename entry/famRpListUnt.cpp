/*
 * Holds catalogue entries in a list that can be narrowed by typed text, with variants for
 * sub-tables, for units and for units with check boxes. A variant's Load reads the current user's
 * entries and hands them to SetEntries, which keeps the full set in FAllItems and lets Filter
 * build the visible lines. Every change of the search text builds those lines anew from FAllItems.
 * The lines carry the entry's ID as item data, and selecting, checking and removing work by that
 * ID and not by the row.
 */
#include "famRpListUnt.h"

#include "DBErrorText.h"
#include "DMConnUnt.h"
#include "FunStr_Lib.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpDWUnits.h"
#include "RpImageLists.h"
#include "RpUserKind.h"
#include "RpUserRights.h"
#include "RpWaitCursor.h"
#include "veFunDialog.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QVBoxLayout>

TfamRpList::TfamRpList(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lbItem = new QListWidget(this);
    lbItem->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(lbItem, 1);
    pnlSearch = new QWidget(this);
    auto *search = new QHBoxLayout(pnlSearch);
    search->setContentsMargins(0, 2, 0, 0);
    lblSearch = new QLabel(QStringLiteral("输入简拼"), pnlSearch);
    search->addWidget(lblSearch);
    Edit1 = new QLineEdit(pnlSearch);
    search->addWidget(Edit1, 1);
    layout->addWidget(pnlSearch);
    pnlSearch->hide();
    actFind = new QAction(QStringLiteral("查找"), this);
    lbItem->addAction(actFind);
    connect(actFind, &QAction::triggered, this, &TfamRpList::ToggleSearch);
    connect(Edit1, &QLineEdit::textChanged, this, &TfamRpList::Filter);
    connect(lbItem, &QListWidget::itemDoubleClicked, this, &TfamRpList::Chosen);
    // Needed for eventFilter to see the keys typed into the search box.
    Edit1->installEventFilter(this);
}

void TfamRpList::SetEntries(const QList<TRpCatalogEntry> &entries)
{
    FAllItems = entries;
    Filter(QString());
}

// The upper-cased text decides the kind of match. Made of letters A to Z and question marks alone,
// it is compared with the pinyin initials; anything else is looked for inside the upper-cased
// name. So "ab" becomes "AB" and is matched as initials, while "a1" is searched as the plain text
// "A1". An empty text shows all entries.
void TfamRpList::Filter(const QString &text)
{
    static const QRegularExpression initials(QStringLiteral("^[A-Z?]+$"));
    const QString pattern = text.toUpper();
    lbItem->clear();
    for (const TRpCatalogEntry &entry : FAllItems) {
        const bool shown = pattern.isEmpty()
            || (initials.match(pattern).hasMatch() ? TveFunctionStr::MatchPinyinInitials(entry.Name, pattern)
                                                   : entry.Name.toUpper().contains(pattern));
        if (!shown)
            continue;
        auto *line = new QListWidgetItem(
            LineIcon(entry), ShowID ? QStringLiteral("%1 %2").arg(entry.ID).arg(entry.Name) : entry.Name, lbItem);
        line->setData(Qt::UserRole, entry.ID);
        // The flag is read while lines are built, so it has to be set before the entries are
        // loaded. New lines start unchecked.
        if (Checkable) {
            line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
            line->setCheckState(Qt::Unchecked);
        }
    }
    // The first line becomes current so that GetSelected has an answer whenever the list is not
    // empty.
    if (lbItem->count() > 0)
        lbItem->setCurrentRow(0);
}

// On false, id and name are left as the caller set them.
bool TfamRpList::GetSelected(int &id, QString &name) const
{
    const QListWidgetItem *line = lbItem->currentItem();
    if (!line)
        return false;
    id = line->data(Qt::UserRole).toInt();
    name = LineName(line);
    return true;
}

// With ShowID the line reads like "12 ABC", so the number has to come off before the text serves
// as a name.
QString TfamRpList::LineName(const QListWidgetItem *line) const
{
    return ShowID ? TveFunctionStr::TextAfter(line->text(), QStringLiteral(" ")) : line->text();
}

// Looks only among the lines now shown; when the ID is not there, the selection stays as it was.
void TfamRpList::SelectID(int id)
{
    for (int row = 0; row < lbItem->count(); ++row)
        if (lbItem->item(row)->data(Qt::UserRole).toInt() == id) {
            lbItem->setCurrentRow(row);
            return;
        }
}

void TfamRpList::Clear()
{
    FAllItems.clear();
    lbItem->clear();
}

// Hiding the search row leaves its text, and with it the filter, in place.
void TfamRpList::ToggleSearch()
{
    pnlSearch->setVisible(!pnlSearch->isVisible());
    if (pnlSearch->isVisible())
        Edit1->setFocus();
}

bool TfamRpList::eventFilter(QObject *watched, QEvent *event)
{
    // Up and Down move the list's selection while the search text is typed.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            QApplication::sendEvent(lbItem, event);
            // Returning true ends the key's handling, so the search box does not get it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The entry leaves FAllItems too, otherwise the next filter pass would bring its line back.
void TfamRpList::Forget(int id)
{
    FAllItems.removeIf([id](const TRpCatalogEntry &entry) { return entry.ID == id; });
    // Runs from the last row up because taking a line out shifts the rows after it. takeItem hands
    // over ownership, hence the delete.
    for (int row = lbItem->count() - 1; row >= 0; --row)
        if (lbItem->item(row)->data(Qt::UserRole).toInt() == id)
            delete lbItem->takeItem(row);
}

TfamRpListZB::TfamRpListZB(QWidget *parent) : TfamRpList(parent)
{}

void TfamRpListZB::Load(TDMConn &conn, int32_t classId, int32_t tbId)
{
    SetEntries(ReadGrantedRpZBs(conn, LoginGlobals().CurrentUser, classId, tbId));
}

QIcon TfamRpListZB::LineIcon(const TRpCatalogEntry &entry) const
{
    // value() yields an empty icon when the image list has no such index.
    return ImageListEdit().value(entry.IsStandard ? riStandardSubTable : riSubTable);
}

TfamRpListDW::TfamRpListDW(QWidget *parent) : TfamRpList(parent)
{
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    actDelete = new QAction(QStringLiteral("删除"), this);
    // Operators may not clear data: the entry is not there for them.
    if (IsRpAdministrator(LoginGlobals().CurrentUser))
        lbItem->addActions({separator, actDelete});
    connect(actDelete, &QAction::triggered, this, &TfamRpListDW::DeleteSelected);
}

// The connection and the key of the unit set are kept for DeleteSelected, so conn must outlive the
// list or be replaced by another Load.
void TfamRpListDW::Load(TDMConn &conn, int32_t classId, int32_t tbId, int32_t flag)
{
    FConn = &conn;
    ClsID = classId;
    TBID = tbId;
    Flag = flag;
    SetEntries(ReadGrantedRpDWs(conn, LoginGlobals().CurrentUser, classId, tbId, flag));
}

QIcon TfamRpListDW::LineIcon(const TRpCatalogEntry &) const
{
    return ImageListEdit().value(riUnit);
}

// Deletes in the database first and drops the line only on success, so a failure leaves the list
// unchanged. The administrator check is made again here, apart from the menu entry's presence, and
// FConn is null until the first Load.
void TfamRpListDW::DeleteSelected()
{
    int id = 0;
    QString name;
    if (!FConn || !IsRpAdministrator(LoginGlobals().CurrentUser) || !GetSelected(id, name))
        return;
    if (TveFunctionDialog::ConfirmYesNo(this, QStringLiteral("此操作不可恢复，要继续吗？")) != IDYES)
        return;
    bool deleted = false;
    QString failure;
    {
        // The inner block ends the wait cursor's life before a failure message can open.
        TRpWaitCursor wait;
        deleted = DeleteDWUnits(*FConn, TRpDWSet{ClsID, TBID, Flag}, {id}, &failure);
    }
    if (!deleted) {
        ShowMessageBox(this, DatabaseErrorMessage(QStringLiteral("单位 %1 没有删除").arg(name), failure), ErrorCaption,
                       MB_OK | MB_ICONERROR);
        return;
    }
    // The row is noted before the line goes, so the selection stays at the same place. Deleting
    // row 4 of five lines gives min(4, 3) = 3, the new last line; deleting the only line gives
    // min(0, -1) = -1, no selection.
    const int row = lbItem->currentRow();
    Forget(id);
    lbItem->setCurrentRow(qMin(row, lbItem->count() - 1));
}

TfamRpListDWMul::TfamRpListDWMul(QWidget *parent) : TfamRpList(parent)
{
    // Set in the constructor, ahead of any Load, because Filter decides by it whether a line gets
    // a check box.
    Checkable = true;
    lbItem->setToolTip(QStringLiteral("右键调用  查找、全选、全撤"));
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    auto *all = new QAction(QStringLiteral("全选"), this);
    auto *none = new QAction(QStringLiteral("全撤"), this);
    auto *invert = new QAction(QStringLiteral("反向选择"), this);
    lbItem->addActions({separator, all, none, invert});
    connect(all, &QAction::triggered, this, [this] { SetAllChecked(true); });
    connect(none, &QAction::triggered, this, [this] { SetAllChecked(false); });
    connect(invert, &QAction::triggered, this, &TfamRpListDWMul::InvertChecks);
}

void TfamRpListDWMul::Load(TDMConn &conn, int32_t classId, int32_t tbId, int32_t flag)
{
    SetEntries(ReadGrantedRpDWs(conn, LoginGlobals().CurrentUser, classId, tbId, flag));
}

// Collects from the lines on the list, in their order. The returned entries carry only ID and
// name; their other fields keep the defaults.
QList<TRpCatalogEntry> TfamRpListDWMul::GetChecked() const
{
    QList<TRpCatalogEntry> checked;
    for (int row = 0; row < lbItem->count(); ++row) {
        const QListWidgetItem *line = lbItem->item(row);
        if (line->checkState() == Qt::Checked)
            checked.append({line->data(Qt::UserRole).toInt(), LineName(line)});
    }
    return checked;
}

// Adds a check mark to the first shown line with the ID and leaves the other marks and the
// selection alone. An ID that is not shown changes nothing.
void TfamRpListDWMul::CheckID(int id)
{
    for (int row = 0; row < lbItem->count(); ++row)
        if (lbItem->item(row)->data(Qt::UserRole).toInt() == id) {
            lbItem->item(row)->setCheckState(Qt::Checked);
            return;
        }
}

bool TfamRpListDWMul::HasChecked() const
{
    for (int row = 0; row < lbItem->count(); ++row)
        if (lbItem->item(row)->checkState() == Qt::Checked)
            return true;
    return false;
}

// Reaches the lines now shown, so under a filter it sets the matching ones only.
void TfamRpListDWMul::SetAllChecked(bool checked)
{
    for (int row = 0; row < lbItem->count(); ++row)
        lbItem->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// A line that is not fully checked becomes checked, as the test is against Qt::Checked alone.
void TfamRpListDWMul::InvertChecks()
{
    for (int row = 0; row < lbItem->count(); ++row) {
        QListWidgetItem *line = lbItem->item(row);
        line->setCheckState(line->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

QIcon TfamRpListDWMul::LineIcon(const TRpCatalogEntry &) const
{
    return QIcon(); // plain text lines
}
