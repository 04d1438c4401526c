#pragma once

#include "frmBaseUnt.h"

class TDMConn;
class TveEdit2;

// Changes the password of the logged-in user kind.
class TfrmRpModifyPassWord : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpModifyPassWord(TDMConn &conn, QWidget *parent = nullptr);

    TveEdit2 *edtOldPass;
    TveEdit2 *edtNewPass;
    TveEdit2 *edtNewPass2;

    // OK: checks the old password and the repetition, stores the new one.
    bool SavePassWord();

private:
    TDMConn &FConn;
};

bool ShowRpModifyPassWord(TDMConn &conn, QWidget *parent = nullptr);
