#pragma once

#include "RpCatalog.h"

#include <QList>
#include <QWidget>
#include <cstdint>

class QAction;
class QIcon;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class TDMConn;

// A searchable list of sub-tables or units (the open-report dialog's two
// lists): lines "id name" (or the name alone), found by pinyin initials or by
// part of the name; its pop-up menu holds 查找.
class TfamRpList : public QWidget
{
    Q_OBJECT

public:
    explicit TfamRpList(QWidget *parent = nullptr);

    bool ShowID = false; // lines read "id name"
    QListWidget *lbItem;
    QWidget *pnlSearch;
    QLabel *lblSearch;
    QLineEdit *Edit1;
    QAction *actFind;

    void SetEntries(const QList<TRpCatalogEntry> &entries);
    // Shows the entries whose name matches text (pinyin initials when it is
    // made of capital letters and "?", else part of the name); the id is never
    // searched. The first line shown is selected.
    void Filter(const QString &text);
    bool GetSelected(int &id, QString &name) const;
    void SelectID(int id);
    void Clear();
    // Shows or hides the search panel (查找).
    void ToggleSearch();

Q_SIGNALS:
    void Chosen(); // a double click on a line

protected:
    virtual QIcon LineIcon(const TRpCatalogEntry &entry) const = 0;
    // A line's name: its text without the id in front.
    QString LineName(const QListWidgetItem *line) const;
    // Lines carry check marks (a rebuilt list starts with none checked).
    bool Checkable = false;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Takes an entry out of the list and the lines shown.
    void Forget(int id);

private:
    QList<TRpCatalogEntry> FAllItems;
};

// The sub-tables of a table set, marked standard or free-form.
class TfamRpListZB : public TfamRpList
{
    Q_OBJECT

public:
    explicit TfamRpListZB(QWidget *parent = nullptr);

    // The sub-tables granted to the login user.
    void Load(TDMConn &conn, int32_t classId, int32_t tbId);

protected:
    QIcon LineIcon(const TRpCatalogEntry &entry) const override;
};

// The units of a table set of one data kind. 删除 deletes the chosen unit with
// all its data; it is offered only to a user who may clear data.
class TfamRpListDW : public TfamRpList
{
    Q_OBJECT

public:
    explicit TfamRpListDW(QWidget *parent = nullptr);

    QAction *actDelete;

    // The units granted to the login user.
    void Load(TDMConn &conn, int32_t classId, int32_t tbId, int32_t flag);
    // After the question "此操作不可恢复，要继续吗？", all or nothing; a refusal is shown.
    void DeleteSelected();

protected:
    QIcon LineIcon(const TRpCatalogEntry &entry) const override;

private:
    TDMConn *FConn = nullptr;
    int32_t ClsID = -1;
    int32_t TBID = -1;
    int32_t Flag = 1;
};

// The units of a table set of one data kind with check marks, several of
// which are chosen; its pop-up menu adds 全选, 全撤 and 反向选择.
class TfamRpListDWMul : public TfamRpList
{
    Q_OBJECT

public:
    explicit TfamRpListDWMul(QWidget *parent = nullptr);

    // The units granted to the login user.
    void Load(TDMConn &conn, int32_t classId, int32_t tbId, int32_t flag);
    // The checked lines in list order: names without the id, with their ids.
    QList<TRpCatalogEntry> GetChecked() const;
    void CheckID(int id);
    bool HasChecked() const;
    // Every line checked, unchecked, or turned over.
    void SetAllChecked(bool checked);
    void InvertChecks();

protected:
    QIcon LineIcon(const TRpCatalogEntry &entry) const override;
};
