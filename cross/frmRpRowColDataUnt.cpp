/*
 * Shows one row or one column of a sub-table for several units at once, each unit taking its own
 * sheet row or column, and lets the user step from line to line. Fill takes over a choice and
 * leads through ApplyMode to LoadSubTable, which reads the template and builds the grid, and then
 * to ShowLineNumber, which puts in the figures. F1Rp is the sheet on view, while F1Back holds the
 * template from which line titles are taken. The constructor loads no data, so Fill has to run
 * before the window is of use.
 */
#include "frmRpRowColDataUnt.h"

#include "CrossDMConnUnt.h"
#include "DMRpUnt.h"
#include "KoAdoDB.h"
#include "KoMessageBox.h"
#include "RpCrossMisc.h"
#include "RpExportFrame.h"
#include "RpKey_Lib.h"
#include "RpPeriodIni.h"
#include "RpRowColSheet.h"
#include "RpRowColStore.h"
#include "TF1Book.h"
#include "TF1Book6.h"
#include "frmRpNormalDWUnt.h"
#include "frmRpNormalQueryUnt.h"
#include "frmRpRCSelDateUnt.h"
#include "veCaptionMacros.h"
#include "veF1BookExcelExport.h"
#include "veHeaderFooter.h"
#include "veReportF1Book.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace RpCross {

namespace {

// Months get no leading zero: March 2024 gives 2024 and 3.
QString MonthText(const QDate &date)
{
    return QStringLiteral("%1年%2月").arg(date.year()).arg(date.month());
}

// The data kind whose remembered period the window's period change writes.
constexpr int32_t ReportDataKind = 2;

} // namespace

TfrmRpRowColData::TfrmRpRowColData(TDMConn &conn, QWidget *parent)
    : TKoForm(parent), F1Rp(new TF1Book(this)), F1Back(new TF1Book(this)), FConn(conn),
      FReport(std::make_unique<TveF1BookReport>())
{
    setWindowTitle(QStringLiteral("行列分析"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // BuildLayout puts these actions into the menus, the toolbar and the buttons, so they have to
    // exist first.
    BuildActions();
    BuildLayout();

    // The callback reads the window's fields at the time it is called, so the page titles go with
    // the line then on view.
    SetUpAnalysisReport(*FReport, F1Rp, [this](int pageNumber) { FillPrintMacros(pageNumber); });
}

// Destroying FReport needs the complete TveF1BookReport type, which this file includes.
TfrmRpRowColData::~TfrmRpRowColData() = default;

void TfrmRpRowColData::BuildActions()
{
    // The inner lambda holds its own copy of work, because the parameter is gone long before the
    // action is triggered.
    const auto run = [this](QAction *action, std::function<void()> work) {
        connect(action, &QAction::triggered, this, [this, work] { RunShowingErrors(this, work); });
    };
    actRowQuery = AddWindowAction(this, "actRowQuery", QStringLiteral("行查询"));
    actColQuery = AddWindowAction(this, "actColQuery", QStringLiteral("列查询"));
    actSelectByQuery = AddWindowAction(this, "actSelectByQuery", QStringLiteral("选择行列号"));
    actExcel = AddWindowAction(this, "actExcel", QStringLiteral("导出Excel"));
    actPreview = AddWindowAction(this, "actPreview", QStringLiteral("打印预览"));
    actExit = AddWindowAction(this, "actExit", QStringLiteral("退出"));
    actSelectZB = AddWindowAction(this, "actSelectZB", QStringLiteral("选择子表"));
    actCopy = AddWindowAction(this, "actCopy", QStringLiteral("复制数据"), QKeySequence(Qt::CTRL | Qt::Key_C));
    actPeriod = AddWindowAction(this, "actPeriod", QStringLiteral("填报时间："));
    actPeriod->setToolTip(QStringLiteral("填报时间"));
    actHelp = AddWindowAction(this, "actHelp", QStringLiteral("帮助主题"), QKeySequence(Qt::Key_F1));
    actAbout = AddWindowAction(this, "actAbout", QStringLiteral("关于(&A)..."));
    run(actRowQuery, [this] { AskAgain(true); });
    run(actColQuery, [this] { AskAgain(false); });
    run(actExcel, [this] { ExportToExcel(); });
    run(actPreview, [this] {
        // The sub-table or the grid may have changed since the last preview, so settings and sizes
        // are handed over each time.
        PreparePrint();
        FReport->Preview();
    });
    connect(actExit, &QAction::triggered, this, &QDialog::close);
    run(actSelectZB, [this] { SelectSubTable(); });
    run(actCopy, [this] { CopyData(); });
    run(actPeriod, [this] { ChangePeriod(); });
    for (QAction *about : {actHelp, actAbout})
        connect(about, &QAction::triggered, this,
                [this] { ShowMessageBox(this, QStringLiteral("行列分析"), QString(), MB_OK); });
}

void TfrmRpRowColData::BuildLayout()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto *menus = new QMenuBar(this);
    QMenu *system = menus->addMenu(QStringLiteral("系统(&S)"));
    system->addActions({actRowQuery, actExcel, actPreview});
    system->addSeparator();
    system->addAction(actExit);
    menus->addMenu(QStringLiteral("查看(&V)"))->addAction(actSelectZB);
    QMenu *help = menus->addMenu(QStringLiteral("帮助(&H)"));
    help->addActions({actHelp, actAbout});
    layout->setMenuBar(menus);

    auto *tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->addActions({actRowQuery, actColQuery, actSelectByQuery, actExcel, actPreview, actExit});
    layout->addWidget(tools);

    auto *linePanel = new QHBoxLayout;
    linePanel->setContentsMargins(6, 2, 6, 2);
    lblCount = new QLabel(this);
    cbLine = new QComboBox(this);
    cbLine->setMinimumContentsLength(4);
    lblLineKind = new QLabel(QStringLiteral("行"), this);
    lblLineTitle = new QLabel(this);
    btnZB = new QToolButton(this);
    btnZB->setDefaultAction(actSelectZB);
    // Has to follow setDefaultAction, which puts the action's own text on the button.
    btnZB->setText(QStringLiteral("子表"));
    lblZBName = new QLabel(this);
    linePanel->addWidget(lblCount);
    linePanel->addSpacing(12);
    linePanel->addWidget(new QLabel(QStringLiteral("第"), this));
    linePanel->addWidget(cbLine);
    linePanel->addWidget(lblLineKind);
    linePanel->addSpacing(8);
    linePanel->addWidget(lblLineTitle, 1);
    linePanel->addWidget(btnZB);
    linePanel->addWidget(lblZBName, 1);
    layout->addLayout(linePanel);

    auto *stepPanel = new QHBoxLayout;
    stepPanel->setContentsMargins(6, 0, 6, 2);
    btnPrior = new QPushButton(QStringLiteral("上一行"), this);
    btnNext = new QPushButton(QStringLiteral("下一行"), this);
    btnDate = new QToolButton(this);
    btnDate->setDefaultAction(actPeriod);
    lblPeriod = new QLabel(this);
    stepPanel->addWidget(btnPrior);
    stepPanel->addWidget(btnNext);
    stepPanel->addStretch(1);
    stepPanel->addWidget(btnDate);
    stepPanel->addWidget(lblPeriod);
    layout->addLayout(stepPanel);

    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblLineTitle->setObjectName(QStringLiteral("lblLineTitle"));
    lblZBName->setObjectName(QStringLiteral("lblZBName"));
    lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    F1RpView = new TF1Book6(F1Rp, this);
    // With this policy the view makes its context menu from the actions added to it below.
    F1RpView->setContextMenuPolicy(Qt::ActionsContextMenu);
    F1RpView->addActions({actRowQuery, actColQuery, actCopy});
    layout->addWidget(F1RpView, 1);

    connect(cbLine, &QComboBox::currentIndexChanged, this,
            [this](int index) { RunShowingErrors(this, [this, index] { ShowLineNumber(index + 1); }); });
    connect(btnPrior, &QPushButton::clicked, this, [this] { StepLine(-1); });
    connect(btnNext, &QPushButton::clicked, this, [this] { StepLine(1); });
}

// May be called again on an open window, as AskAgain and ChangePeriod do; it drops the old
// sub-table and loads the first one of the new choice.
void TfrmRpRowColData::Fill(const TRpRowColChoice &choice, bool isColumn, bool fromSelDialog)
{
    // Every fill starts from nothing.
    FZBID = -1;
    FZBName.clear();
    FPrintSetup.clear();
    FDataRows = FDataCols = FFixedRows = FFixedCols = FFirstDataRow = FFirstDataCol = 0;
    FClassID = choice.ClassID;
    FTBID = choice.TBID;
    FIsColumn = isColumn;
    FFromSelDialog = fromSelDialog;
    FStartDate = choice.StartDate;
    FEndDate = choice.EndDate;
    FDWIDs = choice.DWIDs;
    FDWNames = choice.DWNames;
    FZBIDs = choice.ZBIDs;
    FZBNames.clear();
    // Loads and shows data at once, so the fields above have to be assigned before it.
    ApplyMode();
    // LoadSubTable refreshes the label only when it takes over a stored period; this call covers
    // the other cases.
    UpdatePeriodLabel();
}

// Sets up what depends on the direction and on how the window was opened, then loads the first
// sub-table. FIsColumn has to be right by now, since it decides which grid is built.
void TfrmRpRowColData::ApplyMode()
{
    // Choosing lines by a query belongs to the windows the query opened.
    actSelectByQuery->setVisible(!FFromSelDialog);
    {
        TKoHourglass wait;
        LoadSubTableNames(FConn, FClassID, FTBID, FZBIDs, FZBNames);
    }
    ShowFirstSubTable();
    btnPrior->setText(FIsColumn ? QStringLiteral("上一列") : QStringLiteral("上一行"));
    btnNext->setText(FIsColumn ? QStringLiteral("下一列") : QStringLiteral("下一行"));
}

void TfrmRpRowColData::UpdatePeriodLabel()
{
    // A period within one month shows that month once; January to March shows both with a bar
    // between them.
    lblPeriod->setText(FStartDate == FEndDate ? MonthText(FStartDate)
                                              : MonthText(FStartDate) + QStringLiteral("━") + MonthText(FEndDate));
    // Yearly systems hide the period and its button, although the label text is still kept up to
    // date.
    const bool monthly = !RpMisc().IsYearType;
    btnDate->setVisible(monthly);
    lblPeriod->setVisible(monthly);
}

void TfrmRpRowColData::ShowFirstSubTable()
{
    // FZBID stays -1 here, the value on which LoadLineData returns without reading.
    if (FZBIDs.isEmpty())
        return;
    FZBID = FZBIDs.first().toInt();
    LoadSubTable();
    // The number list was filled with its signals blocked, so the first line has to be shown
    // explicitly. A sub-table without lines gives 0 and is left out.
    if (LineNumber() > 0)
        ShowLineNumber(LineNumber());
}

void TfrmRpRowColData::LoadSubTable()
{
    TKoHourglass wait;
    const TF1Book::TChangeBatch changes(*F1Rp);
    const std::optional<TRpRowColSubTable> row = LoadSubTableRow(FConn, FClassID, FTBID, FZBID);
    if (row) {
        FZBName = row->Name;
        FPrintSetup = row->PrintSetup;
        FDataRows = row->DataRows;
        FDataCols = row->DataCols;
        FFixedRows = row->FixedRows;
        FFixedCols = row->FixedCols;
        // Read from the stored bytes: no file in between.
        F1Rp->ReadFromBytes(row->Templet);
        // The grid is built on F1Rp, so a second copy of the template is kept for GetLineTitle.
        F1Back->ReadFromBytes(row->Templet);
        // The data block is the lower right part of the template: with 20 rows of which 15 hold
        // data, it starts at 20 - 15 + 1 = 6. This counts on the template's own size, so it comes
        // before the grid is built.
        FFirstDataRow = F1Rp->MaxRow() - FDataRows + 1;
        FFirstDataCol = F1Rp->MaxCol() - FDataCols + 1;
    }
    // A window a query opened shows the latest period its units have stored.
    if (!FFromSelDialog) {
        // Runs for each sub-table loaded, so switching sub-tables in such a window can change the
        // period too. If no period is found, the current one stays.
        if (const std::optional<TRpPeriod> period =
                LatestPeriod(FConn, GetZBDataTableName(FClassID, FTBID, FZBID), FDWIDs)) {
            FStartDate = period->first;
            FEndDate = period->second;
            UpdatePeriodLabel();
        }
    }
    FillNumberList();
    if (FIsColumn)
        BuildColumnGrid(*F1Rp, FFirstDataRow, FFirstDataCol, FDWNames);
    else
        BuildRowGrid(*F1Rp, FFirstDataRow, FFirstDataCol, FDWNames);
    F1Rp->SetShowRowHeading(false);
    F1Rp->SetShowColHeading(false);
    F1Rp->SetAllowDesigner(false);
    F1Rp->SetFontCharSet(134);
    F1Rp->SetFixedRows(FFixedRows);
    F1Rp->SetFixedCols(FFixedCols);
    F1Rp->SetTopRow(1);
}

void TfrmRpRowColData::FillNumberList()
{
    // The lines to step through run along the chosen direction, so column mode counts data columns
    // and row mode data rows.
    const int count = FIsColumn ? FDataCols : FDataRows;
    const QString kind = FIsColumn ? QStringLiteral("列") : QStringLiteral("行");
    // Clearing and refilling the box would otherwise load figures for lines passed on the way.
    // Callers show the line themselves afterwards.
    const QSignalBlocker quiet(cbLine);
    cbLine->clear();
    lblCount->setText(QStringLiteral("共 %1 %2").arg(count).arg(kind));
    lblLineKind->setText(kind);
    for (int line = 1; line <= count; ++line)
        cbLine->addItem(QString::number(line));
    lblZBName->setText(FZBName);
    // An empty list gets index -1, which LineNumber turns into 0.
    cbLine->setCurrentIndex(count > 0 ? 0 : -1);
}

// Lines count from 1 and the box from 0; with nothing selected the result is 0, meaning no line.
int TfrmRpRowColData::LineNumber() const
{
    return cbLine->currentIndex() + 1;
}

// The line passed in has to be the one selected in cbLine, because the step buttons are enabled by
// the box's index and not by this argument.
void TfrmRpRowColData::ShowLineNumber(int line)
{
    if (line < 1)
        return;
    // Kept in a field because FillPrintMacros prints it as well.
    FLineTitle = GetLineTitle(*F1Back, line, FIsColumn, FFirstDataRow, FFirstDataCol);
    lblLineTitle->setText(FLineTitle);
    LoadLineData(line);
    btnPrior->setEnabled(cbLine->currentIndex() > 0);
    btnNext->setEnabled(cbLine->currentIndex() < cbLine->count() - 1);
}

void TfrmRpRowColData::LoadLineData(int line)
{
    if (FZBID == -1)
        return;
    TKoHourglass wait;
    const TF1Book::TChangeBatch changes(*F1Rp);
    // Cells for which no figure comes back would otherwise go on showing the previous line's
    // value.
    ClearDataCells(*F1Rp, FFirstDataRow, FFirstDataCol);
    const QVector<TRpLineFigure> figures = ReadLineFigures(FConn, GetZBDataTableName(FClassID, FTBID, FZBID), FDWIDs,
                                                           line, FIsColumn, std::make_pair(FStartDate, FEndDate));
    for (const TRpLineFigure &figure : figures) {
        // Index counts from 1 and Unit from 0. With the data starting at row 6, column 3, unit 2
        // and index 4 land on row 8, column 6 in row mode, and on row 9, column 5 in column mode.
        const int row = FIsColumn ? FFirstDataRow + figure.Index - 1 : FFirstDataRow + figure.Unit;
        const int col = FIsColumn ? FFirstDataCol + figure.Unit : FFirstDataCol + figure.Index - 1;
        // A figure that falls outside the data area of the sheet is skipped, so headings aren't
        // overwritten.
        if (row < FFirstDataRow || row > F1Rp->MaxRow() || col < FFirstDataCol || col > F1Rp->MaxCol())
            continue;
        F1Rp->SetNumber(row, col, figure.Figure);
    }
}

// Changing the index is enough: the box's signal then loads the line. A step past either end does
// nothing.
void TfrmRpRowColData::StepLine(int delta)
{
    const int index = cbLine->currentIndex() + delta;
    if (index >= 0 && index < cbLine->count())
        cbLine->setCurrentIndex(index);
}

void TfrmRpRowColData::SelectSubTable()
{
    // The picker works on a local id, so cancelling leaves FZBID alone; picking the sub-table
    // already on view reloads nothing.
    int32_t zbId = FZBID;
    if (!ShowSubTablePicker(FZBIDs, FZBNames, zbId, this) || zbId == FZBID)
        return;
    FZBID = zbId;
    LoadSubTable();
    // LoadSubTable has gone back to the first line without a signal, so its figures are loaded
    // here.
    ShowLineNumber(LineNumber());
}

void TfrmRpRowColData::AskAgain(bool isRow)
{
    // A window from the selection dialog passes its period on to ShowRowColAnalyze and isn't
    // refilled here; the query path below refills this same window.
    if (FFromSelDialog) {
        ShowRowColAnalyze(FConn, isRow, this, FStartDate, FEndDate);
        return;
    }
    // A window a query opened asks the query again.
    TRpQueryChoice query;
    if (!ShowNormalQueryDialog(FConn, query, this))
        return;
    TRpRowColChoice choice;
    choice.ClassID = query.ClassID;
    choice.TBID = query.TBID;
    choice.ZBIDs = query.ZBIDs;
    choice.DWIDs = query.DWIDs;
    choice.DWNames = query.DWNames;
    // The query returns no period, so the current one goes along until LoadSubTable finds a stored
    // one.
    choice.StartDate = FStartDate;
    choice.EndDate = FEndDate;
    // Fill asks for column mode, hence the inverted flag; false keeps the window in query mode.
    Fill(choice, !isRow, false);
}

void TfrmRpRowColData::ChangePeriod()
{
    TRpRCSelDateParam param;
    param.StartDate = FStartDate;
    param.EndDate = FEndDate;
    param.ShowAsOneDate = false;
    if (!ShowRCSelDateDialog(param))
        return;
    // Handles waiting events, repaints among them, before the reload keeps the event loop busy.
    QCoreApplication::processEvents();
    SavePeriodToIni(ReportDataKind, param.StartDate, param.EndDate);
    TRpRowColChoice choice;
    choice.ClassID = FClassID;
    choice.TBID = FTBID;
    choice.DWIDs = FDWIDs;
    choice.DWNames = FDWNames;
    choice.ZBIDs = FZBIDs;
    choice.StartDate = param.StartDate;
    choice.EndDate = param.EndDate;
    // Passing true keeps LoadSubTable from replacing the chosen period with the latest stored one.
    // It also sets FFromSelDialog, so actSelectByQuery is hidden and AskAgain takes its other path
    // from now on.
    ReloadRowColForm(*this, choice, FIsColumn, true);
}

void TfrmRpRowColData::PreparePrint()
{
    TveF1BookReport &report = *FReport;
    report.LoadSettings(FPrintSetup);
    report.PrinterTitle = FZBName;
    // Sizes come from the built grid rather than the template, so the printout covers the units'
    // rows or columns.
    report.SetMaxRow(F1Rp->MaxRow());
    report.SetMaxCol(F1Rp->MaxCol());
    report.SetFixedRow(FFixedRows);
    report.SetFixedCol(FFixedCols);
}

void TfrmRpRowColData::FillPrintMacros(int pageNumber)
{
    TveCaptionMacroValues values;
    if (RpMisc().IsYearType) {
        values.StartDate = CaptionYearStartText(FStartDate.year());
        values.EndDate = CaptionYearEndText(FEndDate.year());
    } else {
        values.StartDate = CaptionMonthText(FStartDate);
        values.EndDate = CaptionMonthText(FEndDate);
    }
    values.ClassID = FClassID;
    values.TBID = FTBID;
    values.ZBID = FZBID;
    // Here the line takes the unit's place in the captions: its number goes in as the unit id and
    // its title as the unit name.
    values.DWID = LineNumber();
    values.ZBName = FZBName;
    values.DWName = FLineTitle;
    SetCaptionMacros(FReport->Macro, values, pageNumber, FReport->GetPageCount());
    // The last two texts go in through a single arg call, so a percent sign and digit inside the
    // line title isn't taken for a placeholder.
    FReport->TitleLeft.SetText(QStringLiteral("第%1 %2:%3")
                                   .arg(LineNumber())
                                   .arg(FIsColumn ? QStringLiteral("列") : QStringLiteral("行"), FLineTitle));
}

bool TfrmRpRowColData::ExportToExcelFile(const QString &fileName)
{
    return WriteSheetToExcel(this, *F1Rp, fileName);
}

void TfrmRpRowColData::ExportToExcel()
{
    // An empty name ends the export without writing anything.
    const QString fileName = AskExcelFileName(this, QStringLiteral("导出Excel"), QStringLiteral("dlgSaveExcel"));
    if (!fileName.isEmpty())
        ExportToExcelFile(fileName);
}

void TfrmRpRowColData::CopyData()
{
    CopySheetSelection(this, *F1Rp);
}

void ShowRowColForm(TDMConn &conn, const TRpRowColChoice &choice, bool isColumn, bool fromSelDialog)
{
    TfrmRpRowColData window(conn, RpAppWindow());
    // The window is filled before exec, which doesn't return until it is closed; the window is
    // then destroyed with this scope.
    window.Fill(choice, isColumn, fromSelDialog);
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

// Refills the open window in place, so it keeps its size and position.
void ReloadRowColForm(TfrmRpRowColData &window, const TRpRowColChoice &choice, bool isColumn, bool fromSelDialog)
{
    window.Fill(choice, isColumn, fromSelDialog);
}

} // namespace RpCross
