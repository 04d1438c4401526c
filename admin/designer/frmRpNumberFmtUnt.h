#pragma once

#include "TF1CellFormat.h"
#include "frmBaseUnt.h"

#include <QStringList>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QWidget;

// A number format chosen as kind and options, turned into the grid's format text.
class TveNumberFormat
{
public:
    enum Kinds : int32_t { nfText = 0, nfNumber = 1, nfCurrency = 2, nfDate = 3, nfCustom = 4 };

    int32_t Kind = nfText;
    QString CustomFormat;
    QString DateFormat;
    int32_t Decimals = 0; // 0..20
    bool ThousandSep = false;
    QString Currency;

    // "@"; "0" / "#,##0" with Decimals zeros after "."; the same after the
    // currency symbol; the date code; the custom text.
    QString GetFormatText() const;
};

// The dialog's in and out record.
struct TRpCellFormatPar
{
    TF1CellFormat CellFormat;                // in: the selection's; out: with the chosen number format
    QString Entry;                           // the current cell's entry, shown as the example
    TveNumberFormat *NumberFormat = nullptr; // out: the choice (the caller's)
};

// The date layouts: the example shown and the format code.
struct TRpDateLayout
{
    QString Example;
    QString Code;
};
const QVector<TRpDateLayout> &RpDateLayouts();
// The ready-made formats of the custom list, in order.
const QStringList &RpCustomFormats();

class TfrmRpNumberFmt : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpNumberFmt(QWidget *parent = nullptr);

    // The par is written by OK (WritePar), not before.
    void LoadPar(TRpCellFormatPar &par);
    // The choice as the dialog shows it.
    TveNumberFormat GetNumberFormat() const;
    // OK: the format set into the par's cell format; an invalid format is
    // refused with a message and false (the dialog stays open).
    bool WritePar(TRpCellFormatPar &par);

    QListWidget *lbNumberType;
    QLabel *lblExample;
    QLabel *lblMsg;
    QWidget *pnlDecimal;
    QSpinBox *udDecimal;
    QCheckBox *cbxUseKiloSeparate;
    QWidget *pnlCurrency;
    QComboBox *cboCurrency;
    QListWidget *lbDateTime;
    QLineEdit *edtCustom;
    QListWidget *lbCustom;
    QPushButton *Button1; // 确定

private:
    void KindChanged();
    void RefreshExample();

    QString FExample;
    TRpCellFormatPar *FPar = nullptr;
};

// True on OK, with par's cell format and number format set.
bool ShowRpNumberFmt(TRpCellFormatPar &par, QWidget *parent = nullptr);
