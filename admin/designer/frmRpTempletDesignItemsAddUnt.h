#pragma once

#include "frmBaseUnt.h"

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

struct TTempletDesignItemsAddPar
{
    QString Caption;
    bool IsModify = false;
    QString ItemID;
    QString ItemName;
    QString ItemType; // the type text on the way in, the letter on the way out
    int32_t ItemLen = 10;
    int32_t ItemDecimal = 0;
};

// "数值型", "日期型" or "字符型" for a person item's type letter, and back.
QString PersonItemTypeText(const QString &letter);
QString PersonItemTypeLetter(const QString &text);

// The first refusal of a person item's header, in the order the dialog checks
// it; empty when it passes.
QString CheckPersonItemInput(const QString &itemId, const QString &itemName, bool typeChosen);

// One person item: id, name, type, length and decimals.
class TfrmRpTempletDesignItemsAdd : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpTempletDesignItemsAdd(TTempletDesignItemsAddPar &par, QWidget *parent = nullptr);

    // 确定: the checks, then the values into the record.
    bool CheckInput();

    QLineEdit *edtItemID;
    QLineEdit *edtItemName;
    QComboBox *cboType;
    QSpinBox *udLen;
    QSpinBox *udDecimal;

private:
    void UpdateLayout();

    TTempletDesignItemsAddPar &FPar;
    QLabel *lblDecimal;
};

bool ShowRpTempletDesignItemsAdd(TTempletDesignItemsAddPar &par, QWidget *parent = nullptr);
