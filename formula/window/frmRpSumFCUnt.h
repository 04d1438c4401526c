#pragma once
// The drill-back window of a total cell, "反查": the source units of the
// total by its source periods on a grid, printed through the grid report
// and exported to an Excel file. The editor docks it at its right-hand side
// and opens the report of a line when asked (JumpRequested).
#include "RpSumFCModel.h"
#include "frmBaseUnt.h"

#include <memory>

class QToolBar;
class TDMConn;
class TF1Book;
class TF1Book6;
class TveF1BookReport;

class TfrmRpSumFC : public TFormBase
{
    Q_OBJECT

public:
    explicit TfrmRpSumFC(QWidget *parent = nullptr);
    ~TfrmRpSumFC() override;

    // Loads the sources of the cell (TRpSumFCModel::Load) onto the grid;
    // false, with the grid emptied, when the cell has no composition record.
    bool LoadData(TDMConn &conn, const TRpSumFCPar &par, bool monthly, const QString &dwName, const QString &cellText);

    const TRpSumFCModel &Model() const { return FModel; }
    TF1Book &Grid() const;
    TF1Book6 *F1() const { return FF1; }
    TveF1BookReport &Report() const { return *FReport; }

    // 打印: the preview, with the page settings last chosen in this window.
    void Print();
    // 导出: the grid as an Excel workbook; false when it was not written.
    bool ExportToExcelFile(const QString &fileName);
    // Enter or a double click: asks the editor to open the current cell's line.
    void Jump();

Q_SIGNALS:
    // The editor first settles its unsaved figures, then opens the unit and
    // period and selects the cell.
    void JumpRequested(const TRpSumFCJump &jump);
    // The window was closed: the editor hides its dock panel.
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FillGrid();
    void BindReportToGrid();
    void AskExport();

    TRpSumFCModel FModel;
    QToolBar *FToolBar;
    TF1Book6 *FF1;
    std::unique_ptr<TveF1BookReport> FReport;
};

// The one drill-back window of the process, made on first use (its parent:
// the editor window). False when the cell has no composition record; showing
// and docking the window are the caller's.
bool ShowRpSumFC(QWidget *parent, TDMConn &conn, const TRpSumFCPar &par, bool monthly, const QString &dwName,
                 const QString &cellText);
// The window, or null when there is none.
TfrmRpSumFC *RpSumFCWindow();
// Closes and frees the window: when the editor changes its report or finds
// no composition record.
void CloseRpSumFC();
// Closes the window and forgets the page settings chosen in its preview:
// when the editor closes, so that nothing of one editor reaches the next.
void ResetRpSumFC();
