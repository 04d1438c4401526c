#pragma once

#include "KoFormUnt.h"
#include "RpRowColStore.h"

#include <QStringList>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;
class TF1Book;
class TF1Book6;
class TveF1BookReport;

namespace RpCross {

class TDMConn;
struct TRpQueryChoice;

// 分析结果: the chosen units' sub-tables one unit at a time, each in its own
// layout. A unit's report data (kind 2) of the latest period it has stored
// for the sub-table is shown, and that period is named in the panel and in
// the print macros.
class TfrmRpNormalData : public TKoForm
{
    Q_OBJECT

public:
    explicit TfrmRpNormalData(TDMConn &conn, QWidget *parent = nullptr);
    ~TfrmRpNormalData() override;

    // Takes the query's choice and shows its first sub-table of its first unit.
    void Fill(const TRpQueryChoice &choice);

    TF1Book *F1Rp;
    TF1Book6 *F1RpView;
    TveF1BookReport &F1Rep() { return *FReport; }
    QToolButton *btnDW, *btnZB;
    QLabel *lblDWName, *lblZBName, *lblZBNo, *lblPeriod;
    QPushButton *btnPriorDW, *btnNextDW, *btnPriorZB, *btnNextZB;
    QAction *actQuery, *actExcel, *actPreview, *actExit, *actSelectDW, *actSelectZB, *actCopy, *actHelp, *actAbout;

    int ZBID() const { return FZBID; }
    int DWID() const { return FDWID; }
    const QStringList &ZBIDs() const { return FZBIDs; }
    const QStringList &DWIDs() const { return FDWIDs; }
    int FirstDataRow() const { return FFirstDataRow; }
    int FirstDataCol() const { return FFirstDataCol; }
    std::optional<TRpPeriod> Period() const { return FPeriod; }

    void PreparePrint();
    bool ExportToExcelFile(const QString &fileName);

private:
    void BuildActions();
    void BuildLayout();
    void ShowFirst();
    void ShowSubTable(int index);
    void ShowUnit(int index);
    void LoadSubTable();
    void LoadUnitData();
    void UpdateSteps();
    void SelectUnit();
    void SelectSubTable();
    void AskAgain();
    void FillPrintMacros(int pageNumber);

    TDMConn &FConn;
    std::unique_ptr<TveF1BookReport> FReport;
    int FClassID = -1, FTBID = -1, FZBID = -1, FDWID = -1;
    QStringList FDWIDs, FDWNames, FZBIDs, FZBNames;
    QString FZBName, FPrintSetup;
    int FDataRows = 0, FDataCols = 0, FFixedRows = 0, FFixedCols = 0, FFirstDataRow = 0, FFirstDataCol = 0;
    std::optional<TRpPeriod> FPeriod;
};

// 常规分析: the query, then the window on its choice, shown modally.
void ShowNormalAnalyze(TDMConn &conn);

} // namespace RpCross
