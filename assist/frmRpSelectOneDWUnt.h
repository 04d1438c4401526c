#pragma once
// 选择单位: the one unit a total is written into, found by typing its pinyin
// initials or the start of its name; the table set's total unit "统计汇总"
// can be added on the spot.
#include "RpAssistLists.h"
#include "frmBaseUnt.h"

#include <QVector>

class QLineEdit;
class QListWidget;
class QPushButton;
class TDMConn;

struct TRpSelectOneDWPar
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t Flag = 2;
    TRpCheckItems LeftOut; // the units being totalled
    int32_t DWID = -1;     // in: the unit selected at the start; out: the chosen one
    QString DWName;        // out
};

// The row of the first unit, in list order, that typed text finds: empty
// text the first; letters A-Z and "?" the pinyin initials of a name's first
// characters one by one ("?" any character); other text the start of the
// name, without case. -1 when none does.
int LocateUnitName(const QStringList &names, const QString &typed);

class TfrmRpSelectOneDW : public TFormDlgEsc
{
    Q_OBJECT
public:
    // Reads the units the login user may see. Raises EDatabaseError.
    TfrmRpSelectOneDW(TDMConn &conn, const TRpSelectOneDWPar &par, QWidget *parent = nullptr);
    void GetPar(TRpSelectOneDWPar &par) const;

    QLineEdit *edtName;
    QListWidget *lbItem;
    QPushButton *btOk;
    QPushButton *btCancel;
    QPushButton *btTotal;

private:
    void edtNameChange(const QString &text);
    void btOkClick();
    void btTotalClick();
    void AddItem(int32_t id, const QString &name);

    TDMConn &FConn;
    TRpSelectOneDWPar FPar;
};

// True on OK with the chosen unit's id and name in par. Raises EDatabaseError.
bool ShowRpSelectOneDW(TDMConn &conn, TRpSelectOneDWPar &par, QWidget *parent);
