#pragma once

#include "frmBaseUnt.h"

#include <cstdint>

class QPushButton;
class TveEdit2;

// The title and data sizes of a template.
struct TRpTempletDesignSizes
{
    int32_t FixedRows = 0;
    int32_t FixedCols = 0;
    int32_t DataRows = 0;
    int32_t DataCols = 0;
    bool IsStandard = true;
};

// The refusal of typed sizes, empty when accepted: each count an integer in
// its bounds (a standard template needs a title row and column, an advanced
// one none), title plus data rows (columns) within the sheet's 65536 rows
// (256 columns), and the layout's cells within what a stored workbook
// reads back (TF1BookStream::MaxLayoutCells).
QString CheckDesignSizes(const QString &fixedRows, const QString &fixedCols, const QString &dataRows,
                         const QString &dataCols, bool isStandard);

class TfrmRpTempletDesignRowCol : public TFormDlgEsc
{
    Q_OBJECT
public:
    explicit TfrmRpTempletDesignRowCol(TRpTempletDesignSizes &sizes, QWidget *parent = nullptr);

    // 确定: the sizes checked (a refusal told, the dialog stays open) and written back.
    bool CheckInput();

    TveEdit2 *edtFixedRow;
    TveEdit2 *edtFixedCol;
    TveEdit2 *edtDataRow;
    TveEdit2 *edtDataCol;
    QPushButton *btOK;

private:
    TRpTempletDesignSizes &FSizes;
};

bool ShowRpTempletDesignRowCol(TRpTempletDesignSizes &sizes, QWidget *parent = nullptr);
