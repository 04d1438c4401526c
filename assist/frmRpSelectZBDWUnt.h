#pragma once
// The check list of the sub-tables, or of the units of one kind, of a table
// set, as far as the login user may see them.
#include "RpAssistLists.h"
#include "frmBaseUnt.h"

#include <QString>
#include <cstdint>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TDMConn;

struct TRpSelectZBDWPar
{
    QString Caption;
    QString Hint;
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t Flag = 1;    // unit kind listed in unit mode
    TRpCheckItems Items; // in: checked at first; out: the checked items in list order
    bool IsZB = true;    // sub-tables, or units
    bool HideTotalUnit = false;
};

// The name of the unit that holds a table set's totals.
inline const QString TotalUnitName = QStringLiteral("统计汇总");

class TfrmRpSelectZBDW : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpSelectZBDW(QWidget *parent = nullptr);

    // Fills the list and checks the preset items. Raises EDatabaseError.
    void LoadPar(TDMConn &conn, const TRpSelectZBDWPar &par);
    TRpCheckItems CheckedItems() const;

    QLabel *lblIcon; // a sub-table's or a unit's picture
    QLabel *lblHint;
    QListWidget *lbItem;
    QPushButton *btSelectAll;
    QPushButton *btSelectNone;
    QPushButton *btOK;
    QPushButton *btCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetAllChecked(bool checked);
    void Toggle(QListWidgetItem *item);
    void btOKClick();

    bool FIsZB = true;
};

// The sub-tables or units the picker lists, in display order.
TRpCheckItems ReadRpSelectItems(TDMConn &conn, const TRpSelectZBDWPar &par);

// True, with par.Items the checked items, when the user confirmed. Raises
// EDatabaseError when the list cannot be read.
bool ShowRpSelectZBDW(TDMConn &conn, TRpSelectZBDWPar &par, QWidget *parent = nullptr);
