#pragma once

#include "frmBaseUnt.h"

class TKoEdit;
class QPushButton;

// The numbers of title and data rows and columns of an analysis sheet.
struct TRpStudySetUpCounts
{
    int TitleRows = 0;
    int TitleCols = 0;
    int DataRows = 0;
    int DataCols = 0;
};

// The message for the first count out of its range (title and data rows
// 1-65535, columns 1-255), in that order; empty when all are in range.
QString StudySetUpRefusal(const TRpStudySetUpCounts &counts);

// "设置标题、数据行列数". A refused count is told and the dialog stays open
// with what was typed.
class TfrmRpStudySetUp : public TFormDlgEsc
{
    Q_OBJECT

public:
    explicit TfrmRpStudySetUp(QWidget *parent = nullptr);

    void LoadCounts(const TRpStudySetUpCounts &counts);
    TRpStudySetUpCounts Counts() const;

    TKoEdit *edtTitleRows, *edtTitleCols, *edtDataRows, *edtDataCols;
    QPushButton *btOK;

private:
    void btOKClick();
};

// True, with the counts written back, on 确定.
bool ShowRpStudySetUp(TRpStudySetUpCounts &counts, QWidget *parent);
