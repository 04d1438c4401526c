#pragma once
// 设置人员库: which person libraries a fetch scans, under which further
// condition (a search condition or a personnel script), and the number
// dates date-dependent counts refer to; and 数字起止时间, the number dates alone.
#include "RpKey_Lib.h"
#include "frmBaseUnt.h"

#include <QDate>
#include <functional>

class QCheckBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class TDMConn;

struct TFetchDataPersonClassPar
{
    TPClassDB PClassDB;
    bool IncludeCondition = false;
    QString ConditionStr;
    QDate StartDate;
    QDate EndDate;
};

// Every person library of PersonClass by DispOrder. Raises EDatabaseError.
TPClassDB LoadAllPersonClasses(TDMConn &conn, bool ascending);

// A search condition is kept as "<~..." text; anything else is a script.
// No text at all counts as a search condition.
bool IsSimpleCondition(const QString &text);

// The message when the start is after the end; empty when the dates serve.
QString CheckNumberDates(const QDate &start, const QDate &end);

class TfrmRpFetchDataPersonClass : public TFormDlgEsc
{
    Q_OBJECT
public:
    // Lists the libraries. Raises EDatabaseError.
    TfrmRpFetchDataPersonClass(TDMConn &conn, QWidget *parent = nullptr);
    void SetPar(const TFetchDataPersonClassPar &par);
    // The checked libraries in list order (those no longer listed are dropped).
    void GetPar(TFetchDataPersonClassPar &par) const;
    const QString &ConditionText() const { return FCondition; }

    // The two editors: 简单查询 (a search condition) and 高级查询 (a script).
    // A condition of the other kind is dropped only when the editor saves.
    void EditSimpleCondition();
    void EditScriptCondition();

    QListWidget *lbPersonCls;
    QCheckBox *cbxCondition;
    QPushButton *sbCond; // its menu: 简单查询, 高级查询
    QDateEdit *dtStart;
    QDateEdit *dtEnd;
    QPushButton *btOk;
    QPushButton *btCancel;

private:
    void CheckAll(bool checked);
    void btOkClick();

    TDMConn &FConn;
    TPClassDB FAll;
    QString FCondition;
};

bool ShowRpFetchDataPersonClass(TDMConn &conn, TFetchDataPersonClassPar &par, QWidget *parent);

class TfrmRpFetchDataDate : public TFormDlgEsc
{
    Q_OBJECT
public:
    TfrmRpFetchDataDate(const QDate &start, const QDate &end, QWidget *parent = nullptr);
    QDateEdit *dtStart;
    QDateEdit *dtEnd;
    QPushButton *btOk;
};

// True on OK with both dates.
bool ShowRpFetchDataDate(QDate &start, QDate &end, QWidget *parent);
