#pragma once
// 选择单位 of the fetch: one organisation unit with its subordinate units
// (simple mode), or a list of units, each fetched as a report unit of its
// own or all into one named total unit (advanced mode).
#include "frmBaseUnt.h"

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;
class TDMConn;
class TfamOrgPersonTree;

struct TRpFetchDateDWPar
{
    QStringList DWIDs;   // organisation codes
    QStringList DWNames; // the report units' names, line for line
    bool IsHighMode = false;
    bool IsSumMode = false;
    bool IsIncChild = true;
    QString SumNameStr;
};

class TfrmRpFetchDateDW : public TFormDlgEsc
{
    Q_OBJECT
public:
    // Reads the organisation. Raises EDatabaseError.
    TfrmRpFetchDateDW(TDMConn &conn, QWidget *parent = nullptr);
    void SetPar(const TRpFetchDateDWPar &par);
    void GetPar(TRpFetchDateDWPar &par) const;
    // The message of the first thing missing or wrong; empty when OK may close.
    QString CheckInput() const;
    void SetHighMode(bool high);
    bool IsHighMode() const { return FHighMode; }

    TfamOrgPersonTree *famTree;
    QWidget *pnlChoose;
    QPushButton *btChoose, *btChooseAll, *btRemoveAll, *btRemove;
    QWidget *pnlChosen;
    QTreeWidget *lvDW; // 单位名称, 单位编号; names edited in place (改名)
    QCheckBox *cboChildOrg;
    QCheckBox *cbxOrg;
    QLineEdit *edtOrgName;
    QPushButton *btHigh, *btOk, *btCancel;

private:
    // A row for the node unless its code is listed; false when it is.
    bool AddRow(const QString &name, const QString &code);
    void btChooseClick();
    void btChooseAllClick();
    void btOkClick();

    bool FHighMode = false;
};

// True on OK with par filled. Raises EDatabaseError.
bool ShowRpFetchDateDW(TDMConn &conn, TRpFetchDateDWPar &par, QWidget *parent);
