#pragma once

#include "frmBaseUnt.h"

#include <cstdint>

class QPushButton;
class TDMConn;
class TveEdit2;

// A new system or table set: the caller's caption, kind and system, and the
// id and name the administrator chose.
struct TRpItemAddPar
{
    QString Caption;
    uint8_t Kind = 0; // 0 a system, 1 a table set of ClassID
    int32_t ClassID = -1;
    int32_t NewID = 0; // out
    QString Name;      // out
};

// The refusal of a typed id and name, in the order the checks run; empty
// when they are accepted. Raises EDatabaseError when the catalogue cannot be read.
QString CheckRpItemAdd(TDMConn &conn, const TRpItemAddPar &par, const QString &idText, const QString &name);

class TfrmRpItemAdd : public TFormDlgEsc
{
    Q_OBJECT
public:
    TfrmRpItemAdd(TDMConn &conn, TRpItemAddPar &par, QWidget *parent = nullptr);

    TveEdit2 *edtID;
    TveEdit2 *edtName;
    QPushButton *btOK;

private:
    void btOKClick();

    TDMConn &FConn;
    TRpItemAddPar &FPar;
};

// True when the administrator chose an id and name (filled into par).
bool ShowRpItemAdd(TDMConn &conn, TRpItemAddPar &par, QWidget *parent = nullptr);
