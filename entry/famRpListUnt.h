#pragma once

#include "RpCatalog.h"

#include <QList>
#include <QWidget>

class QLineEdit;
class QListWidget;

// A searchable list of sub-tables or units (the open-report dialog's two
// lists): lines "id name", found by pinyin initials or by part of the name.
class TfamRpList : public QWidget
{
    Q_OBJECT

public:
    explicit TfamRpList(QWidget *parent = nullptr);

    QListWidget *lbItem;
    QWidget *pnlSearch;
    QLineEdit *Edit1;

    void Load(const QList<TRpCatalogEntry> &entries);
    // Shows the entries whose name matches text (pinyin initials when it is
    // made of capital letters and "?", else part of the name); the id is never
    // searched. The first line shown is selected.
    void Filter(const QString &text);
    bool GetSelected(int &id, QString &name) const;
    void SelectID(int id);
    void Clear();

Q_SIGNALS:
    void Chosen(); // a double click on a line

private:
    QList<TRpCatalogEntry> FAllItems;
};
