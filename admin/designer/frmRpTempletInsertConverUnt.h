#pragma once

#include "frmBaseUnt.h"

#include <QStringList>
#include <cstdint>

class QListWidget;
class QPushButton;
class TDMConn;

struct TInsertConverPar
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    QString Text; // out: the chosen parameter
};

// The cover parameters of a table set: the four fixed ones, then each
// unit-information item, a code item also with its name ("...Name").
// Raises EDatabaseError when the items cannot be read.
QStringList CoverParameters(TDMConn &conn, int32_t classId, int32_t tbId);

class TfrmRpTempletInsertConver : public TFormDlgEsc
{
    Q_OBJECT
public:
    TfrmRpTempletInsertConver(const QStringList &parameters, QWidget *parent = nullptr);

    QListWidget *lbitem;
    QPushButton *btOK;
};

bool ShowRpTempletInsertConver(TDMConn &conn, TInsertConverPar &par, QWidget *parent = nullptr);
