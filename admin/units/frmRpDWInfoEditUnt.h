#pragma once

#include "RpDWInfoValues.h"
#include "frmBaseUnt.h"

#include <QVector>

class QPushButton;
class QScrollArea;
class TKoEdit;
class TKoStdOrgPopupTree;

// What the unit-information editor is opened on: the unit, and
struct TRpDWInfoEditPars : TRpDWInfoKey
{
    QString Caption;      // the unit's name
    bool ShowMsg = false; // tell when the table set has no items
};

// One unit's information: a labelled control per item of its table set (a
// typed edit for text, numbers and dates, an edit with the code picker for
// codes, a button opening a text dialog for memos). 确定 checks and writes
// every value in one go; 取消 writes nothing.
class TfrmRpDWInfoEdit : public TFormBase
{
    Q_OBJECT
public:
    // Reads the items and brings the table in line with them; raises
    // EDatabaseError when they cannot be read.
    TfrmRpDWInfoEdit(TDMConn &conn, const TRpDWInfoEditPars &pars, QWidget *parent = nullptr);

    int ItemCount() const { return FItems.Count(); }
    // The control of an item ("autoedt"/"autobtn" + item id), for tests.
    QWidget *ItemControl(int index) const { return FControls.value(index); }
    // The values as they would be stored: codes as codes, memos as typed.
    QStringList Values() const;

    QScrollArea *SBMain;
    QPushButton *btOK;
    QPushButton *btCancel;
    TKoStdOrgPopupTree *PopupTree;

    // 确定: the first value refused is told and gets the focus; else all are
    // written and the form closes with OK.
    void OKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void BuildControls();
    void LoadValues();
    TKoEdit *BuildEdit(const TRpTBField &item, QWidget *parent);
    void EditMemo(QPushButton *button);
    // The code picker for a code edit: in tree mode on its code, or in filter
    // mode on the text typed.
    void OpenPicker(TKoEdit *edit, bool filter);
    void SetCode(TKoEdit *edit, const QString &code, const QString &name);
    bool IsCodeEdit(const QObject *control) const;

    TDMConn &FConn;
    TRpDWInfoEditPars FPars;
    TRpTBFields FItems;
    QVector<QWidget *> FControls;
    TKoEdit *FTarget = nullptr;
};

// Shows the editor modally; true when it closed with OK. A table set without
// items shows "无单位信息指标" when pars.ShowMsg asks for it, and false.
bool ShowRpDWInfoEditor(TDMConn &conn, const TRpDWInfoEditPars &pars, QWidget *parent);
