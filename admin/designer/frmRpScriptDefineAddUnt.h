#pragma once

#include "frmBaseUnt.h"

class QComboBox;
class QFormLayout;
class QLineEdit;
class QWidget;
class TDMConn;
class TKoField;
class TKoFields;

struct TRpScriptDefineAddPars
{
    const TKoFields *Fields = nullptr; // the whole list, for the duplicate checks and the proposed id
    TKoField *Field = nullptr;         // the variable edited; written on OK
    bool IsModify = false;
    QString Caption;
};

// The id proposed for a new variable: the last one's advanced by one, or "_0001".
QString ProposeScriptVarID(const TKoFields &fields);

// A variable's header as typed.
struct TScriptVarHeader
{
    QString ItemID; // upper-cased by the check
    QString ItemName;
    QString TypeText; // empty: no type chosen
    QString LenText;
    QString DecimalText; // an empty one of a number becomes "0"
    QString CodeSetID;   // empty: no code set chosen
};

// The first refusal of a header, in the order the dialog checks it; empty when
// it passes. longestCode: the longest code id of the chosen code set.
QString CheckScriptVarHeader(TScriptVarHeader &header, int longestCode);
// "指标代号已经存在" or "指标名称已经存在" when another variable of the list
// has the id or the name; a modification checks only what it changed.
QString CheckScriptVarDuplicates(const TRpScriptDefineAddPars &pars, const QString &itemId, const QString &itemName);

// The header of one report script variable: id, name, type, length, decimals, code set.
class TfrmRpScriptDefineAdd : public TFormDlgEsc
{
    Q_OBJECT
public:
    TfrmRpScriptDefineAdd(TDMConn &conn, TRpScriptDefineAddPars &pars, QWidget *parent = nullptr);

    // 确定: the checks, then the values into the variable.
    bool CheckInput();

    QLineEdit *edtItemID, *edtItemName, *edtItemLen, *edtItemDecimal;
    QComboBox *cboType, *cboCodeSet;
    QWidget *pnlLeng, *pnlNumberType, *pnlCodeType;

private:
    void TypeChanged();
    void LoadCodeSets();
    void CodeSetChanged();
    QString CodeSetID() const;

    TDMConn &FConn;
    TRpScriptDefineAddPars &FPars;
    QFormLayout *FForm;
};

// Raises EDatabaseError when the code sets cannot be read.
bool ShowRpScriptDefineAdd(TDMConn &conn, TRpScriptDefineAddPars &pars, QWidget *parent = nullptr);
