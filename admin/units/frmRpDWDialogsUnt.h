#pragma once

#include "frmBaseUnt.h"

#include <QStringList>

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TDMConn;
struct TRpDWSet;

// The small dialogs of the unit manager: names typed or read from a text
// file, names of units of other table sets, a unit's description.

// A list of unit names, one per line, typed or imported from a .txt file.
class TfrmRpDWBatAdd : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpDWBatAdd(QWidget *parent = nullptr);

    // Replaces the lines by the file's (UTF-8, or GBK for older files); false
    // with error when the file cannot be read.
    bool ImportFile(const QString &fileName, QString &error);

    QPlainTextEdit *mm;
    QAction *actImport, *actOK, *actCancel;

private:
    void Import();
};

// The names of units of this kind in other table sets, to take over.
class TfrmRpDWPublic : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpDWPublic(QWidget *parent = nullptr);

    void SetNames(const QStringList &names);
    // The checked names in list order.
    QStringList CheckedNames() const;
    void CheckAll(bool checked);

    QListWidget *lbItem;
    QPushButton *btOK;
    QPushButton *btCancel;

private:
    void OKClick();
};

// A unit's description; Tab types a tab.
class TfrmRpDWDescript : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpDWDescript(QWidget *parent = nullptr);

    QPlainTextEdit *mm;
    QPushButton *btOK;
    QPushButton *btCancel;
};

// True on 确定 with lines the memo's lines; else lines stay as they were.
bool ShowRpDWBatAdd(QWidget *parent, QStringList &lines);
// True on 确定 with names the checked public names; raises EDatabaseError
// when the names cannot be read.
bool ShowRpDWPublic(QWidget *parent, TDMConn &conn, const TRpDWSet &set, QStringList &names);
// True on 确定 with text the new description; else text stays as it was.
bool ShowRpDWDescript(QWidget *parent, QString &text);
