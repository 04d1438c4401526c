/*
 * Fills a drop-down with the item sets and a list with the items of the current one. LoadTables
 * reads the sets and passes the first to LoadItems; SelectTable and a choice by the user lead to
 * LoadItems as well. The bare ids travel as item data beside the displayed texts, and the getters
 * return those. The options and callbacks are read at each load, so a change shows only after
 * loading again.
 */
#include "famListFieldUnt.h"

#include "DMConnUnt.h"
#include "RpWaitCursor.h"

#include <QComboBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr int kIdRole = Qt::UserRole;

} // namespace

TfamListField::TfamListField(TDMConn &conn, QWidget *parent) : QFrame(parent), FConn(conn)
{
    cboTable = new QComboBox(this);
    cboTable->setObjectName(QStringLiteral("cboTable"));
    lbItems = new QListWidget(this);
    lbItems->setObjectName(QStringLiteral("lbItems"));
    lbItems->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(cboTable);
    layout->addWidget(lbItems, 1);
    // The activated signal comes from the user's choice and not from setCurrentIndex, which is why
    // LoadTables and SelectTable call LoadItems themselves.
    connect(cboTable, &QComboBox::activated, this, &TfamListField::TableActivated);
}

void TfamListField::LoadTables()
{
    TRpWaitCursor wait;
    cboTable->clear();
    lbItems->clear();
    ReadShownSets(FConn, SetTableOptions, DBOptions, OnShowTable,
                  [this](const QString &setId, const QString &name, const QString &) {
                      cboTable->addItem(setId + u' ' + name, setId);
                  });
    // With no set listed both controls stay empty and GetCurrentTable returns false.
    if (cboTable->count() > 0) {
        cboTable->setCurrentIndex(0);
        LoadItems(cboTable->itemData(0).toString());
    }
}

void TfamListField::LoadItems(const QString &setId)
{
    lbItems->clear();
    const TKoSQL sql = FieldItemsOfSetSQL(setId, SetItemOptions);
    QSqlQuery query = FConn.OpenQuery(sql.Text, sql.Values);
    while (query.next()) {
        const QString itemId = FieldText(query.value(0));
        // The statement does not filter by type, so it is done here; the letter is checked before
        // OnShowField is asked.
        if (!FieldTypes.Contains(FieldTypeOfLetter(FieldText(query.value(2)))))
            continue;
        bool showIt = true;
        if (OnShowField)
            OnShowField(setId, itemId, showIt);
        if (!showIt)
            continue;
        const QString name = FieldText(query.value(1));
        // Passing lbItems to the constructor already appends the row.
        auto *item = new QListWidgetItem(DispItemID ? itemId + u' ' + name : name, lbItems);
        item->setData(kIdRole, itemId);
    }
    if (lbItems->count() > 0)
        lbItems->setCurrentRow(0);
}

bool TfamListField::GetCurrentTable(QString &setId) const
{
    // On false the caller's setId is left as it was.
    if (cboTable->currentIndex() < 0)
        return false;
    setId = cboTable->currentData().toString();
    return true;
}

bool TfamListField::GetCurrentItem(QString &itemId, QString &displayText) const
{
    const QListWidgetItem *item = lbItems->currentItem();
    if (!item)
        return false;
    itemId = item->data(kIdRole).toString();
    displayText = item->text();
    return true;
}

void TfamListField::SelectTable(const QString &setId)
{
    for (int index = 0; index < cboTable->count(); ++index) {
        const QString listed = cboTable->itemData(index).toString();
        if (listed.compare(setId, Qt::CaseInsensitive) == 0) {
            cboTable->setCurrentIndex(index);
            // The listed spelling is passed on, since the comparison ignores case but SetID=? may
            // not.
            LoadItems(listed);
            return;
        }
    }
}

void TfamListField::TableActivated(int index)
{
    const QString setId = cboTable->itemData(index).toString();
    LoadItems(setId);
    // Sent after loading, so a receiver finds the new set's items in the list.
    Q_EMIT TableChanged(setId);
}
