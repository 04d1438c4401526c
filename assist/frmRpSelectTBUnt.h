#pragma once
// 选择套表: one table set in the tree of systems and table sets, the
// sub-table rights of the login user applied.
#include "frmBaseUnt.h"

#include <QString>
#include <cstdint>

class QPushButton;
class TDMConn;
class TfamRpClassTree;

struct TRpSelectTBPar
{
    int32_t ClassID = -1; // in: the table set selected at first; out: the chosen one
    int32_t TBID = -1;
    QString ClassName; // out
    QString TBName;    // out
};

class TfrmRpSelectTB : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpSelectTB(TDMConn &conn, QWidget *parent = nullptr);

    // Loads the tree (raises EDatabaseError) and selects the table set, when it exists.
    void LoadPar(const TRpSelectTBPar &par);
    // False when no table set is selected.
    bool WritePar(TRpSelectTBPar &par) const;

    TfamRpClassTree *famRpClassTree;
    QPushButton *btOK;
    QPushButton *btCancel;

private:
    void btOKClick();
};

// A node's text without the leading id and blank; a text without a blank whole.
QString NodeNameWithoutID(const QString &text);

// True, with par filled in, when the user confirmed a table set. Raises
// EDatabaseError when the tree cannot be read.
bool ShowRpSelectTB(TDMConn &conn, TRpSelectTBPar &par, QWidget *parent = nullptr);
