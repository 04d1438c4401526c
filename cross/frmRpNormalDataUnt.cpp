/*
 * Shows one sub-table of one unit at a time in a sheet, with stepping, picking, printing and
 * export. Fill takes over a query choice and resets the position; after that ShowSubTable and
 * ShowUnit are the two ways to move. A change of sub-table loads its template, which fixes where
 * the data area starts, and then the unit's figures; a change of unit only replaces the figures.
 * The current ids, the first data cell and the period are the shared state that loading sets and
 * that the buttons and printing read.
 */
#include "frmRpNormalDataUnt.h"

#include "CrossDMConnUnt.h"
#include "DMRpUnt.h"
#include "KoAdoDB.h"
#include "KoMessageBox.h"
#include "RpCrossMisc.h"
#include "RpExportFrame.h"
#include "RpRowColSheet.h"
#include "TF1Book.h"
#include "TF1Book6.h"
#include "frmRpNormalDWUnt.h"
#include "frmRpNormalQueryUnt.h"
#include "veCaptionMacros.h"
#include "veF1BookExcelExport.h"
#include "veHeaderFooter.h"
#include "veReportF1Book.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace RpCross {

namespace {

// A period's date macros: whole years as their first and last day, else months.
void PeriodMacros(const TRpPeriod &period, TveCaptionMacroValues &values)
{
    // Two January dates count as whole years: January 2020 to January 2022 gives the first day of
    // 2020 and the last day of 2022. March to June 2021 gives the two months.
    const bool years = period.first.month() == 1 && period.second.month() == 1;
    values.StartDate = years ? CaptionYearStartText(period.first.year()) : CaptionMonthText(period.first);
    values.EndDate = years ? CaptionYearEndText(period.second.year()) : CaptionMonthText(period.second);
}

QString PeriodText(const std::optional<TRpPeriod> &period)
{
    if (!period)
        return QStringLiteral("无数据");
    TveCaptionMacroValues values;
    PeriodMacros(*period, values);
    // A period within one month has equal texts at both ends and is shown once, without the
    // joining word.
    return values.StartDate == values.EndDate ? values.StartDate
                                              : values.StartDate + QStringLiteral("至") + values.EndDate;
}

} // namespace

// The actions must exist before the layout, which puts them into menus, tool bar and buttons. The
// report calls back into this window for each page, so the macros come from the state at printing
// time.
TfrmRpNormalData::TfrmRpNormalData(TDMConn &conn, QWidget *parent)
    : TKoForm(parent), F1Rp(new TF1Book(this)), FConn(conn), FReport(std::make_unique<TveF1BookReport>())
{
    setWindowTitle(QStringLiteral("分析结果"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    BuildActions();
    BuildLayout();

    SetUpAnalysisReport(*FReport, F1Rp, [this](int pageNumber) { FillPrintMacros(pageNumber); });
}

TfrmRpNormalData::~TfrmRpNormalData() = default;

void TfrmRpNormalData::BuildActions()
{
    // Wraps the work of an action so that an error raised in it, such as a failed query, is
    // handled by RunShowingErrors and does not leave the signal handler. The work is captured by
    // value because it runs long after this function has returned.
    const auto run = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [this, work] { RunShowingErrors(this, work); });
    };
    actQuery = AddWindowAction(this, "actQuery", QStringLiteral("查询"));
    actExcel = AddWindowAction(this, "actExcel", QStringLiteral("导出Excel"));
    actPreview = AddWindowAction(this, "actPreview", QStringLiteral("打印预览"));
    actExit = AddWindowAction(this, "actExit", QStringLiteral("退出"));
    actSelectDW = AddWindowAction(this, "actSelectDW", QStringLiteral("选择单位"));
    actSelectZB = AddWindowAction(this, "actSelectZB", QStringLiteral("选择子表"));
    actCopy = AddWindowAction(this, "actCopy", QStringLiteral("复制数据"), QKeySequence(Qt::CTRL | Qt::Key_C));
    actHelp = AddWindowAction(this, "actHelp", QStringLiteral("帮助主题"), QKeySequence(Qt::Key_F1));
    actAbout = AddWindowAction(this, "actAbout", QStringLiteral("关于(&A)..."));
    run(actQuery, [this] { AskAgain(); });
    run(actExcel, [this] {
        const QString fileName = AskExcelFileName(this, QStringLiteral("导出Excel"), QStringLiteral("dlgSaveExcel"));
        // An empty name means that no file was chosen. The result of the export can be ignored
        // here, as a failure has already been shown to the user.
        if (!fileName.isEmpty())
            ExportToExcelFile(fileName);
    });
    run(actPreview, [this] {
        // Done before every preview, since the sub-table may have changed since the last one.
        PreparePrint();
        FReport->Preview();
    });
    connect(actExit, &QAction::triggered, this, &QDialog::close);
    run(actSelectDW, [this] { SelectUnit(); });
    run(actSelectZB, [this] { SelectSubTable(); });
    run(actCopy, [this] { CopySheetSelection(this, *F1Rp); });
    for (QAction *about : {actHelp, actAbout})
        connect(about, &QAction::triggered, this,
                [this] { ShowMessageBox(this, QStringLiteral("常规分析"), QString(), MB_OK); });
}

void TfrmRpNormalData::BuildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto *menus = new QMenuBar(this);
    QMenu *system = menus->addMenu(QStringLiteral("系统(&S)"));
    system->addAction(actQuery);
    system->addSeparator();
    system->addActions({actExcel, actPreview});
    system->addSeparator();
    system->addAction(actExit);
    menus->addMenu(QStringLiteral("查看(&V)"))->addActions({actSelectDW, actSelectZB});
    QMenu *help = menus->addMenu(QStringLiteral("帮助(&H)"));
    help->addActions({actHelp, actAbout});
    layout->setMenuBar(menus);

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addActions({actQuery, actExcel, actPreview, actExit});
    layout->addWidget(tools);

    btnDW = new QToolButton(this);
    btnDW->setDefaultAction(actSelectDW);
    // Must follow setDefaultAction, which gives the button the action's own text.
    btnDW->setText(QStringLiteral("单位"));
    btnZB = new QToolButton(this);
    btnZB->setDefaultAction(actSelectZB);
    btnZB->setText(QStringLiteral("子表"));
    lblDWName = new QLabel(this);
    lblZBName = new QLabel(this);
    lblZBNo = new QLabel(QStringLiteral("第0表"), this);
    lblPeriod = new QLabel(this);
    lblDWName->setObjectName(QStringLiteral("lblDWName"));
    lblZBName->setObjectName(QStringLiteral("lblZBName"));
    lblZBNo->setObjectName(QStringLiteral("lblZBNo"));
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    auto *header = new QHBoxLayout;
    header->setContentsMargins(6, 2, 6, 2);
    header->addWidget(btnDW);
    header->addWidget(lblDWName, 1);
    header->addWidget(btnZB);
    header->addWidget(lblZBName, 1);
    header->addWidget(lblPeriod);
    header->addSpacing(12);
    header->addWidget(lblZBNo);
    layout->addLayout(header);

    btnPriorDW = new QPushButton(QStringLiteral("上一单位"), this);
    btnNextDW = new QPushButton(QStringLiteral("下一单位"), this);
    btnPriorZB = new QPushButton(QStringLiteral("上一表"), this);
    btnNextZB = new QPushButton(QStringLiteral("下一表"), this);
    auto *steps = new QHBoxLayout;
    steps->setContentsMargins(6, 0, 6, 2);
    for (QPushButton *button : {btnPriorDW, btnNextDW, btnPriorZB, btnNextZB})
        steps->addWidget(button);
    steps->addStretch(1);
    layout->addLayout(steps);

    F1RpView = new TF1Book6(F1Rp, this);
    F1RpView->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *separator = new QAction(F1RpView);
    separator->setSeparator(true);
    F1RpView->addActions({actQuery, separator, actCopy});
    layout->addWidget(F1RpView, 1);

    // The position is looked up at the click, not when connecting, so the buttons go on working
    // after Fill has replaced the lists. With the second unit shown, indexOf gives 1 and the next
    // button asks for position 2.
    const auto step = [this](QPushButton *button, bool units, int delta) {
        connect(button, &QPushButton::clicked, this, [this, units, delta] {
            RunShowingErrors(this, [this, units, delta] {
                if (units)
                    ShowUnit(FDWIDs.indexOf(QString::number(FDWID)) + delta);
                else
                    ShowSubTable(FZBIDs.indexOf(QString::number(FZBID)) + delta);
            });
        });
    };
    step(btnPriorDW, true, -1);
    step(btnNextDW, true, 1);
    step(btnPriorZB, false, -1);
    step(btnNextZB, false, 1);
    // No list is filled yet, so this disables all four step buttons until Fill has run.
    UpdateSteps();
}

void TfrmRpNormalData::Fill(const TRpQueryChoice &choice)
{
    FClassID = choice.ClassID;
    FTBID = choice.TBID;
    FDWIDs = choice.DWIDs;
    FDWNames = choice.DWNames;
    FZBIDs = choice.ZBIDs;
    FZBNames.clear();
    // Marks that nothing is shown yet. Without it ShowSubTable would load figures for the unit of
    // the previous choice before ShowFirst gets to the new one.
    FZBID = FDWID = -1;
    {
        TKoHourglass wait;
        // Replaces FZBIDs by the ids found in the table set, in id order, and fills the names to
        // match; positions are valid only from here on.
        LoadSubTableNames(FConn, FClassID, FTBID, FZBIDs, FZBNames);
    }
    ShowFirst();
}

void TfrmRpNormalData::ShowFirst()
{
    if (FZBIDs.isEmpty())
        return;
    // The sub-table goes first because a unit's figures need its layout and first data cell. FDWID
    // is still -1 at this point, so the figures are read once, by ShowUnit.
    ShowSubTable(0);
    if (!FDWIDs.isEmpty())
        ShowUnit(0);
}

// An index outside the list is ignored and leaves the window as it is, so callers may pass the -1
// of a failed search.
void TfrmRpNormalData::ShowSubTable(int index)
{
    if (index < 0 || index >= FZBIDs.size())
        return;
    FZBID = FZBIDs.at(index).toInt();
    lblZBNo->setText(QStringLiteral("第 %1 表").arg(FZBID));
    lblZBName->setText(FZBNames.value(index));
    LoadSubTable();
    // The template just loaded replaced the whole sheet, so the figures of the current unit have
    // to be put in again.
    if (FDWID != -1)
        LoadUnitData();
    UpdateSteps();
}

// Keeps the sheet's layout and exchanges only the figures, the period and the unit's name.
void TfrmRpNormalData::ShowUnit(int index)
{
    if (index < 0 || index >= FDWIDs.size())
        return;
    FDWID = FDWIDs.at(index).toInt();
    lblDWName->setText(FDWNames.value(index));
    LoadUnitData();
    UpdateSteps();
}

void TfrmRpNormalData::LoadSubTable()
{
    TKoHourglass wait;
    const std::optional<TRpRowColSubTable> row = LoadSubTableRow(FConn, FClassID, FTBID, FZBID);
    if (!row)
        return;
    FZBName = row->Name;
    FPrintSetup = row->PrintSetup;
    FDataRows = row->DataRows;
    FDataCols = row->DataCols;
    FFixedRows = row->FixedRows;
    FFixedCols = row->FixedCols;
    F1Rp->ReadFromBytes(row->Templet);
    F1Rp->SetFixedRows(FFixedRows);
    F1Rp->SetFixedCols(FFixedCols);
    // The data area is the lower right block of the template, so its start is counted back from
    // the last row and column. With 20 rows, 15 of them data, the first data row is 20 - 15 + 1 =
    // 6. The template must have been read before.
    FFirstDataRow = F1Rp->MaxRow() - FDataRows + 1;
    FFirstDataCol = F1Rp->MaxCol() - FDataCols + 1;
    F1Rp->SetShowRowHeading(false);
    F1Rp->SetShowColHeading(false);
    F1Rp->SetAllowDesigner(false);
    F1Rp->SetFontCharSet(134);
}

void TfrmRpNormalData::LoadUnitData()
{
    if (FZBID == -1)
        return;
    TKoHourglass wait;
    // Zeros and missing values are never written below, so without this the previous unit's
    // figures would remain in those cells.
    ClearDataCells(*F1Rp, FFirstDataRow, FFirstDataCol);
    const TRpUnitFigures unit = ReadUnitFigures(FConn, GetZBDataTableName(FClassID, FTBID, FZBID), FDWID);
    // Kept for the print macros; it is empty when the unit has no data for this sub-table, and the
    // label then says so.
    FPeriod = unit.Period;
    lblPeriod->setText(QStringLiteral("数据期间：") + PeriodText(FPeriod));
    // Data row r and column i are the data area's, counted from its first cell.
    for (const TRpCellFigure &figure : unit.Figures) {
        // Both counts start at 1, hence the -1: with the first data row 6, data row 2 lands in
        // sheet row 7.
        const int row = FFirstDataRow + figure.Row - 1, col = FFirstDataCol + figure.Col - 1;
        // Figures outside the template's data area are skipped, so a table with more rows or
        // columns than the template does not enlarge the sheet.
        if (figure.Row >= 1 && figure.Col >= 1 && row <= F1Rp->MaxRow() && col <= F1Rp->MaxCol())
            F1Rp->SetNumber(row, col, figure.Figure);
    }
}

// Has to run after each change of position or lists. An id that is not found gives -1 and disables
// both its buttons; with three units, the first allows only next and the last, at position 2, only
// prior.
void TfrmRpNormalData::UpdateSteps()
{
    const int unit = FDWIDs.indexOf(QString::number(FDWID));
    const int zb = FZBIDs.indexOf(QString::number(FZBID));
    btnPriorDW->setEnabled(unit > 0);
    btnNextDW->setEnabled(unit >= 0 && unit < FDWIDs.size() - 1);
    btnPriorZB->setEnabled(zb > 0);
    btnNextZB->setEnabled(zb >= 0 && zb < FZBIDs.size() - 1);
}

// Picking the unit already shown changes nothing and reads nothing. Otherwise the id is turned
// back into a position, because ShowUnit works on positions.
void TfrmRpNormalData::SelectUnit()
{
    int32_t dwId = FDWID;
    QString name;
    if (ShowUnitPicker(FDWIDs, FDWNames, dwId, name, this) && dwId != FDWID)
        ShowUnit(FDWIDs.indexOf(QString::number(dwId)));
}

void TfrmRpNormalData::SelectSubTable()
{
    int32_t zbId = FZBID;
    // The picker starts from the current id and succeeds even if it is confirmed unchanged, so the
    // comparison avoids loading the template again.
    if (ShowSubTablePicker(FZBIDs, FZBNames, zbId, this) && zbId != FZBID)
        ShowSubTable(FZBIDs.indexOf(QString::number(zbId)));
}

// The dialog fills a separate choice, so cancelling it leaves the window's lists and position
// untouched.
void TfrmRpNormalData::AskAgain()
{
    TRpQueryChoice choice;
    if (ShowNormalQueryDialog(FConn, choice, this))
        Fill(choice);
}

void TfrmRpNormalData::PreparePrint()
{
    TveF1BookReport &report = *FReport;
    // The stored print setup comes first, so that the title and the extents of the sheet now shown
    // hold whatever the setup contains.
    report.LoadSettings(FPrintSetup);
    report.PrinterTitle = FZBName;
    report.SetMaxRow(F1Rp->MaxRow());
    report.SetMaxCol(F1Rp->MaxCol());
    report.SetFixedRow(FFixedRows);
    report.SetFixedCol(FFixedCols);
}

// Called for each page by the report. Without a period the two date macros keep their default
// values. The page count is asked from the report itself.
void TfrmRpNormalData::FillPrintMacros(int pageNumber)
{
    TveCaptionMacroValues values;
    if (FPeriod)
        PeriodMacros(*FPeriod, values);
    values.ClassID = FClassID;
    values.TBID = FTBID;
    values.ZBID = FZBID;
    values.DWID = FDWID;
    values.ZBName = FZBName;
    values.DWName = lblDWName->text();
    SetCaptionMacros(FReport->Macro, values, pageNumber, FReport->GetPageCount());
}

// True when the file was written; on failure the user has already been told why.
bool TfrmRpNormalData::ExportToExcelFile(const QString &fileName)
{
    return WriteSheetToExcel(this, *F1Rp, fileName);
}

// Blocks until the window is closed. Cancelling the query ends it before a window is created.
void ShowNormalAnalyze(TDMConn &conn)
{
    TRpQueryChoice choice;
    if (!ShowNormalQueryDialog(conn, choice, RpAppWindow()))
        return;
    // The window lives on the stack and keeps a reference to conn, which therefore has to stay
    // valid until exec returns. Fill runs outside RunShowingErrors here, so an error in the first
    // loading goes on to the caller.
    TfrmRpNormalData window(conn, RpAppWindow());
    window.Fill(choice);
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

} // namespace RpCross
