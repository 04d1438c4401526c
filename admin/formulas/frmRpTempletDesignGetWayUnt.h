#pragma once

#include "RpDesignGetWayPar.h"
#include "frmBaseUnt.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TDMConn;
class TKoFormPanel;
class TfamListField;

// The scan type of a radio index of 扫描方式 (1, 2, 4, 8), and back; an
// unknown scan type gives -1.
uint8_t ScanTypeOfIndex(int index);
int IndexOfScanType(uint8_t scanType);

// In place of the outside function wizard, which this system does not have:
// always false, nothing to insert.
bool CallCommFuncWizardForm(QString &text);

// How one cell's number is fetched from the personnel data ("定义取值方法"):
// population, aggregate and, for all but a count, an expression checked on
// the database before it is taken.
class TfrmRpTempletDesignGetWay : public TFormDlgEsc
{
    Q_OBJECT
public:
    // Lists the selected person and unit sets; raises EDatabaseError when they cannot be read.
    TfrmRpTempletDesignGetWay(TDMConn &conn, QWidget *parent = nullptr);

    void LoadPar(const TDesignGetWayPar &par);
    // The record on OK: a checked expression's values, then the choices.
    void WritePar(TDesignGetWayPar &par) const;
    // 测试 and the first step of 确定: the parser's check; its message when it fails.
    bool CheckExpr();
    // At the caret, replacing the selection.
    void InsertText(const QString &text);

    QButtonGroup *rgScanType, *rgFetchNumber;
    QGroupBox *GroupBox1, *GroupBox2;
    TfamListField *famListField;
    QPushButton *SpeedButton1, *sbInsertScriptVar, *SpeedButton2, *Button1, *Button2;
    QPlainTextEdit *edtExpr;
    QCheckBox *cbkSetDecimal;
    QLabel *lblDecimal;
    QSpinBox *edtDecimal;
    TKoFormPanel *PnlScriptVars;
    QListWidget *lbScriptVars;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateLayout();
    void TableChanged(const QString &setId);
    void InsertItem();
    void InsertScriptVar();

    TDMConn &FConn;
    TDesignGetWayPar FStored; // what a successful check has taken
};

// The same as ShowRpTempletDesignGetWay, on the caller's connection.
bool ShowRpTempletDesignGetWay(TDMConn &conn, TDesignGetWayPar &Par, QWidget *parent = nullptr);
