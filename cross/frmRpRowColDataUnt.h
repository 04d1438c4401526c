#pragma once

#include "KoFormUnt.h"

#include <QDate>
#include <QStringList>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class TF1Book;
class TF1Book6;
class TveF1BookReport;

namespace RpCross {

class TDMConn;
struct TRpRowColChoice;

// 行列分析: one sub-table for many units at once, on the sub-table's own
// layout rebuilt so that every unit takes one line (row mode: a sheet row per
// unit holding the chosen data row; column mode: a sheet column per unit
// holding the chosen data column). Only report data (kind 2) is shown, of the
// window's period when it was opened from the selection dialog.
class TfrmRpRowColData : public TKoForm
{
    Q_OBJECT

public:
    explicit TfrmRpRowColData(TDMConn &conn, QWidget *parent = nullptr);
    ~TfrmRpRowColData() override;

    // Fills the window anew: ids, mode, units, offered sub-tables, period.
    void Fill(const TRpRowColChoice &choice, bool isColumn, bool fromSelDialog);

    TF1Book *F1Rp, *F1Back;
    TF1Book6 *F1RpView;
    TveF1BookReport &F1Rep() { return *FReport; }
    QComboBox *cbLine;
    QLabel *lblCount, *lblLineKind, *lblLineTitle, *lblZBName, *lblPeriod;
    QPushButton *btnPrior, *btnNext;
    QToolButton *btnZB, *btnDate;
    QAction *actRowQuery, *actColQuery, *actSelectByQuery, *actExcel, *actPreview, *actExit, *actSelectZB, *actCopy,
        *actPeriod, *actHelp, *actAbout;

    int ClassID() const { return FClassID; }
    int TBID() const { return FTBID; }
    int ZBID() const { return FZBID; }
    bool IsColumn() const { return FIsColumn; }
    const QStringList &DWIDs() const { return FDWIDs; }
    const QStringList &DWNames() const { return FDWNames; }
    const QStringList &ZBIDs() const { return FZBIDs; }
    QDate StartDate() const { return FStartDate; }
    QDate EndDate() const { return FEndDate; }
    int FirstDataRow() const { return FFirstDataRow; }
    int FirstDataCol() const { return FFirstDataCol; }

    // The line shown (1-based); 0 when none.
    int LineNumber() const;
    void ShowLineNumber(int line);
    // Binds the print object to the sheet as printed and previewed.
    void PreparePrint();
    // 导出Excel to a named file; false (and the reason shown) when it failed.
    bool ExportToExcelFile(const QString &fileName);

private:
    void BuildActions();
    void BuildLayout();
    void ApplyMode();
    void UpdatePeriodLabel();
    void ShowFirstSubTable();
    void LoadSubTable();
    void FillNumberList();
    void LoadLineData(int line);
    void FillPrintMacros(int pageNumber);
    void StepLine(int delta);
    void SelectSubTable();
    void AskAgain(bool isRow);
    void ChangePeriod();
    void ExportToExcel();
    void CopyData();

    TDMConn &FConn;
    std::unique_ptr<TveF1BookReport> FReport;
    int FClassID = -1, FTBID = -1, FZBID = -1;
    QStringList FDWIDs, FDWNames, FZBIDs, FZBNames;
    bool FIsColumn = true, FFromSelDialog = false;
    QDate FStartDate, FEndDate;
    QString FZBName, FPrintSetup, FLineTitle;
    int FDataRows = 0, FDataCols = 0, FFixedRows = 0, FFixedCols = 0;
    int FFirstDataRow = 0, FFirstDataCol = 0;
};

// The window opened on a selection, shown modally and freed.
void ShowRowColForm(TDMConn &conn, const TRpRowColChoice &choice, bool isColumn, bool fromSelDialog);
// An open window filled again.
void ReloadRowColForm(TfrmRpRowColData &window, const TRpRowColChoice &choice, bool isColumn, bool fromSelDialog);

} // namespace RpCross
