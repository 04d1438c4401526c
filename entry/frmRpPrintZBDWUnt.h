#pragma once
// 批量打印: the checked sub-tables of one table set for the checked units,
// over one period or each of its months, printed (one PDF file each into a
// folder asked once when no printer is installed) or written as one Excel
// workbook each into a chosen folder. Each report is loaded as the editor
// loads it and put out as the editor prints it.

#include "RpEntryBatchOutput.h"
#include "frmBaseUnt.h"

#include <QDate>
#include <cstdint>

class QLabel;
class QListWidget;
class QPushButton;
class TDMRp;
class TfamRpClassTree;

// Where the dialog starts: the units' data kind, the period (first days of
// months), the table set, and the caller's sub-table and unit (-1 for none).
struct TRpPrintZBDWPar
{
    int32_t Flag = 1;
    QDate StartDate, EndDate;
    int32_t ClassID = -1, TBID = -1;
    int32_t ZBID = -1, DWID = -1;
};

class TfrmRpPrintZBDW : public TFormDlgEsc
{
    Q_OBJECT

public:
    TfrmRpPrintZBDW(TDMRp &rp, QWidget *parent = nullptr);

    void Fill(const TRpPrintZBDWPar &par);
    // "请选择子表" or "请选择单位" when nothing of either is checked.
    bool CheckSelection();
    // The checked sub-tables x units x periods, in that order.
    QVector<TRpBatchJob> Jobs() const;
    // Puts out every job; pdfFolder names the folder of the PDF files when
    // printing without a printer.
    TRpBatchResult RunBatch(bool isPrint, const QString &folder);

    TfamRpClassTree *famRpTree;
    QListWidget *lbZB;
    QListWidget *lbDW;
    QPushButton *btDate;
    QLabel *lblDate;
    QPushButton *btPrint;
    QPushButton *Button1;
    QPushButton *Button2;

private:
    void TreeChanged();
    void ChooseDates();
    void ShowPeriod();
    void PrintClick();
    void ExcelClick();
    // Tells the result; closes the dialog when every output was made.
    void Finish(const TRpBatchResult &result, const QString &failedLead);
    bool Monthly() const;

    TDMRp &FRp;
    int32_t FFlag = 1;
    QDate FStartDate, FEndDate;
    bool FAsOneDate = true;
    QString FPresetUnitName;
};

// Shows the dialog modally.
void ShowRpPrintZBDWDialog(TDMRp &rp, QWidget *owner, const TRpPrintZBDWPar &par);
