#pragma once

#include "RpCatalog.h"
#include "frmBaseUnt.h"

#include <cstdint>

class QLineEdit;
class QCheckBox;
class QPushButton;
class QTreeWidget;
class QWidget;
class TDMConn;
class TfamRpClassTree;
class TveEdit2;

// Where the designer saves a sub-table (save mode) or which one it opens
// (choose mode).
struct TTempletSaveAsPar
{
    int32_t ClassID = -1; // in: the tree's starting table set; out: the chosen one
    int32_t TBID = -1;
    int32_t ZBID = -1;     // in: the number shown and focused; out: the chosen number
    QString Name;          // save mode: in shown, out typed
    bool IsPublic = false; // save mode, out: always true (the hidden 公用 box)
    bool IsSave = true;
    QString Caption;
    // The kind of sub-table listed, opened and replaced; a number of the other
    // kind is refused.
    TRpZBKind Kind = TRpZBKind::Ordinary;
};

class TfrmRpTempletSaveAs : public TFormDlgEsc
{
    Q_OBJECT
public:
    TfrmRpTempletSaveAs(TDMConn &conn, QWidget *parent = nullptr);

    void LoadPar(const TTempletSaveAsPar &par);
    void WritePar(TTempletSaveAsPar &par) const;
    // The checks of 确定, each refusal told; false keeps the dialog open.
    bool CheckInput();

    TfamRpClassTree *famRpClassTree;
    QTreeWidget *lvMain;
    QWidget *pnlSave;
    TveEdit2 *edtID;
    TveEdit2 *edtName;
    QCheckBox *cbxPublic;
    QPushButton *btOK;

private:
    void famRpClassTreeveTreeChange();
    void lvMainClick();
    void lvMainDblClick();
    void btOKClick();
    void FocusNumber(int32_t zbId);
    void ProposeFreeNumber(int classId, int tbId);

    TDMConn &FConn;
    TTempletSaveAsPar FPar;
};

// True when the user chose (par filled in); the dialog is freed in every case.
bool ShowRpTempletSaveAs(TDMConn &conn, TTempletSaveAsPar &par, QWidget *parent = nullptr);
