#pragma once

#include "RpTBItems.h"
#include "frmBaseUnt.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TveEdit2;

// What the item dialog edits: the item, the caller's insert of an accepted
// new item (false when it could not be stored), add or modify, the caption.
struct TRpTempletNewItemPars
{
    TRpTempletItemInfo Item;
    std::function<bool(const TRpTempletItemInfo &item)> OnAccept;
    bool Modify = false;
    QString Caption;
};

// One unit-information item: its id, name, type, length, mask, whether it
// must be filled and its code set. In add mode it takes item after item.
class TfrmRpTempletNewItem : public TFormDlgEsc
{
    Q_OBJECT
public:
    // Raises EDatabaseError when the item or the code sets cannot be read.
    TfrmRpTempletNewItem(TDMConn &conn, TRpTempletNewItemPars &pars, QWidget *parent = nullptr);

    TveEdit2 *edtItemID, *edtItemName, *edtItemLen, *edInputMask, *edInputLen;
    QComboBox *cboType, *cboCodeSet;
    QWidget *pnlLeng, *pnlCodeType;
    QCheckBox *cbxAllowEmpty;
    QLabel *lblInputLen;
    QPushButton *btOk;

private:
    void cboTypeChange();
    void cboCodeSetChange();
    void LoadCodeSets();
    void btOkClick();
    TRpTempletItemInfo Collect() const;
    // The first of the two uniqueness refusals, in the order of the mode.
    QString CheckUnique(const TRpTempletItemInfo &item) const;

    TDMConn &FConn;
    TRpTempletNewItemPars &FPars;
    QVector<TRpCodeSet> FCodeSets;
    QString FOldID, FOldName;
};

// True when the dialog closed with OK (modify mode: Pars.Item holds the new values).
bool ShowRpTempletNewItem(TDMConn &conn, TRpTempletNewItemPars &pars, QWidget *parent = nullptr);
