#include "famRpListUnt.h"

#include "FunStr_Lib.h"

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
    layout->addWidget(lbItem, 1);
    pnlSearch = new QWidget(this);
    auto *search = new QHBoxLayout(pnlSearch);
    search->setContentsMargins(0, 2, 0, 0);
    search->addWidget(new QLabel(QStringLiteral("输入简拼或中文"), pnlSearch));
    Edit1 = new QLineEdit(pnlSearch);
    search->addWidget(Edit1, 1);
    layout->addWidget(pnlSearch);
    pnlSearch->hide();
    connect(Edit1, &QLineEdit::textChanged, this, &TfamRpList::Filter);
    connect(lbItem, &QListWidget::itemDoubleClicked, this, &TfamRpList::Chosen);
}

void TfamRpList::Load(const QList<TRpCatalogEntry> &entries)
{
    FAllItems = entries;
    Filter(QString());
}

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
        auto *line = new QListWidgetItem(QStringLiteral("%1 %2").arg(entry.ID).arg(entry.Name), lbItem);
        line->setData(Qt::UserRole, entry.ID);
    }
    if (lbItem->count() > 0)
        lbItem->setCurrentRow(0);
}

bool TfamRpList::GetSelected(int &id, QString &name) const
{
    const QListWidgetItem *line = lbItem->currentItem();
    if (!line)
        return false;
    id = line->data(Qt::UserRole).toInt();
    name = TveFunctionStr::TextAfter(line->text(), QStringLiteral(" "));
    return true;
}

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
