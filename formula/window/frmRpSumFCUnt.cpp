/*
 * Keeps one reusable window that shows the rows found for a cell: ShowRpSumFC creates it when
 * needed, LoadData fills the model and then copies it into the grid. Double click and Enter both
 * end in Jump, which asks the model for a target and emits a signal. Printing and export share one
 * report object that is fitted to the grid just before use.
 */
#include "frmRpSumFCUnt.h"

#include "KoMessageBox.h"
#include "RpImageLists.h"
#include "TF1Book6.h"
#include "TF1CellFormat.h"
#include "veF1BookExcelExport.h"
#include "veReportF1Book.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The QPointer turns null when the window is deleted by anyone, its parent included, so the next
// ShowRpSumFC builds a new one.
QPointer<TfrmRpSumFC> gWindow;
// The page settings chosen in this window's preview, kept between windows.
QString gPrintSettings;

const int kEnterKey = 13;

// "@" is the spreadsheet format for plain text; FillGrid applies it before it writes the cells.
void FormatColumns(TF1Book &grid, int col1, int col2, int rows, int hAlign)
{
    TF1CellFormat format;
    format.SetAlignHorizontal(hAlign);
    format.SetAlignVertical(F1VAlignCenter);
    format.SetNumberFormat(QStringLiteral("@"));
    grid.SetCellFormat(TF1Range{1, col1, rows, col2}, format);
}

} // namespace

// Toolbar and grid belong to the window as Qt children, the report through its unique_ptr. The
// report is given the grid's address, so both must stay together.
TfrmRpSumFC::TfrmRpSumFC(QWidget *parent)
    : TFormBase(parent), FToolBar(new QToolBar(this)), FF1(new TF1Book6(this)),
      FReport(std::make_unique<TveF1BookReport>())
{
    setObjectName(QStringLiteral("frmRpSumFC"));
    setWindowTitle(QStringLiteral("反查"));
    FF1->setObjectName(QStringLiteral("F1"));
    TF1Book &grid = Grid();
    grid.SetAllowInCellEditing(false);
    grid.SetShowRowHeading(true);
    grid.SetShowColHeading(true);

    FToolBar->setObjectName(QStringLiteral("ToolBar1"));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FToolBar->setIconSize(QSize(16, 16));
    // Passing this as context ends the connection with the window; buttons appear in the order of
    // the calls.
    auto addButton = [this](const char *name, const QString &caption, int image, auto handler) {
        QAction *action = FToolBar->addAction(ImageListEdit().value(image), caption, this, handler);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    addButton("ToolButton4", QStringLiteral("打印"), riPrint, [this] { RunShowingErrors(this, [this] { Print(); }); });
    addButton("ToolButton1", QStringLiteral("导出"), riDisk,
              [this] { RunShowingErrors(this, [this] { AskExport(); }); });
    FToolBar->addSeparator();
    addButton("ToolButton2", QStringLiteral("关闭"), riExit, [this] { close(); });
    // The hidden "Enter" button: its key works without a visible entry.
    QAction *enter = AddWindowAction(this, "tbEnter", QStringLiteral("Enter"), QKeySequence(Qt::Key_Return));
    // Key_Return is the main key, Key_Enter the one on the keypad; both are needed.
    enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // Limits the keys to focus inside this window, so Enter elsewhere does not jump.
    enter->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(enter, &QAction::triggered, this, &TfrmRpSumFC::Jump);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    layout->addWidget(FF1, 1);

    connect(&grid, &TF1Book::DblClick, this, [this](int row, int col) {
        // Cells count from 1; a click reported with row or column 0 lies outside them.
        if (row > 0 && col > 0)
            Jump();
    });
    // Enter on the grid jumps instead of moving down.
    connect(&grid, &TF1Book::KeyDown, this, [this](int &key, int) {
        if (key == kEnterKey) {
            // Clearing the key through the reference must happen before the handler returns, as
            // the grid reads it afterwards.
            key = 0;
            Jump();
        }
    });

    TveF1BookReport &report = *FReport;
    report.F1Book = &grid;
    report.Margin.title = 200;
    report.Margin.Left = 100;
    report.Margin.Right = 100;
    report.Margin.Footer = 100;
    report.Margin.Top = 350;
    report.Margin.Bottom = 200;
    report.PreviewFormCaption = QStringLiteral("打印预览");
    report.PrinterTitle = QStringLiteral("veReport");
    report.IsDrawBorder = true;
    report.DrawBorder = kAllDrawBorders;
    report.PrintGridLine = true;
    report.AutoPageBreak = true;
    report.SetAutoCalcRowCount(true);
    report.SetRowCountPerPage(30);
    resize(360, 300);
}

TfrmRpSumFC::~TfrmRpSumFC() = default;

TF1Book &TfrmRpSumFC::Grid() const
{
    return *FF1->Book();
}

// Returns whether the model found anything. The grid is refilled in either case, so it does not
// keep rows from the previous call.
bool TfrmRpSumFC::LoadData(TDMConn &conn, const TRpSumFCPar &par, bool monthly, const QString &dwName,
                           const QString &cellText)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack up, so each one set needs one restore, also when Load throws.
    struct RestoreCursor
    {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    const bool found = FModel.Load(conn, par, monthly, dwName, cellText);
    FillGrid();
    return found;
}

void TfrmRpSumFC::FillGrid()
{
    TF1Book &grid = Grid();
    grid.ClearRange(1, 1, qMax(1, grid.MaxRow()), qMax(1, grid.MaxCol()), F1ClearAll);
    // An empty model still leaves a grid of one blank cell.
    const int rows = qMax(1, FModel.MaxRow), cols = qMax(1, FModel.MaxCol);
    grid.SetMaxRow(rows);
    grid.SetMaxCol(cols);
    for (int col = 1; col <= cols; ++col)
        grid.SetColHeadingText(col, FModel.ColHeadings.value(col - 1));
    for (int row = 1; row <= rows; ++row)
        grid.SetRowHeadingText(row, QString());
    // With no rows there is no text to ask the model for, so formatting and filling are skipped.
    if (FModel.MaxRow < 1)
        return;
    FormatColumns(grid, 1, 1, rows, F1HAlignLeft);
    if (cols >= 2)
        FormatColumns(grid, 2, cols, rows, F1HAlignRight);
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= cols; ++col)
            grid.SetText(row, col, FModel.Text(row, col));
    // Widths depend on the texts and therefore come after the filling; headings get their room
    // last.
    grid.SetColWidthAuto(1, 1, rows, cols, false);
    grid.WidenColsToHeadings(1, cols);
    grid.SetSelection(1, 1, 1, 1);
    grid.SetActiveCell(1, 1);
}

// Every load can change the grid's size, so this has to run before each preview or export.
void TfrmRpSumFC::BindReportToGrid()
{
    FReport->SetFixedRow(1);
    FReport->SetFixedCol(0);
    FReport->SetMaxRow(Grid().MaxRow());
    FReport->SetMaxCol(Grid().MaxCol());
}

void TfrmRpSumFC::Print()
{
    BindReportToGrid();
    // What the operator chooses in the preview comes back in the next preview
    // of this window; the report itself returns to its own settings.
    const QString kept = FReport->SaveSettings();
    // Empty until a preview has ended once, and again after ResetRpSumFC; the report then uses its
    // own settings.
    if (!gPrintSettings.isEmpty())
        FReport->LoadSettings(gPrintSettings);
    // Runs when Preview returns or throws. The chosen settings must be saved before the kept ones
    // are loaded, or the choice would be lost.
    struct Restore
    {
        TveF1BookReport &report;
        const QString &kept;
        ~Restore()
        {
            gPrintSettings = report.SaveSettings();
            report.LoadSettings(kept);
        }
    } restore{*FReport, kept};
    FReport->Preview();
}

bool TfrmRpSumFC::ExportToExcelFile(const QString &fileName)
{
    BindReportToGrid();
    return FReport->ExportToExcelFile(fileName, false);
}

void TfrmRpSumFC::AskExport()
{
    const QString fileName = AskExcelFileName(this, QStringLiteral("导出文件"), QStringLiteral("SaveDialog1"));
    // No file was chosen: leave without a message.
    if (fileName.isEmpty())
        return;
    if (!ExportToExcelFile(fileName))
        ShowError(this, QStringLiteral("文件 %1 不能写入，没有导出。").arg(fileName));
}

// Emits nothing when the model has no target for the current cell; moving there is up to the
// receiver.
void TfrmRpSumFC::Jump()
{
    const TF1Book &grid = Grid();
    if (const auto jump = FModel.JumpTarget(grid.Row(), grid.Col()))
        Q_EMIT JumpRequested(*jump);
}

void TfrmRpSumFC::closeEvent(QCloseEvent *event)
{
    TFormBase::closeEvent(event);
    Q_EMIT Closed();
}

// An existing window is reused and keeps its first parent; parent matters only when a new one is
// made.
bool ShowRpSumFC(QWidget *parent, TDMConn &conn, const TRpSumFCPar &par, bool monthly, const QString &dwName,
                 const QString &cellText)
{
    if (!gWindow)
        gWindow = new TfrmRpSumFC(parent);
    return gWindow->LoadData(conn, par, monthly, dwName, cellText);
}

TfrmRpSumFC *RpSumFCWindow()
{
    return gWindow;
}

// Deleting null does nothing, so this may be called without a window. Deletion bypasses
// closeEvent, and Closed is not emitted.
void CloseRpSumFC()
{
    delete gWindow.data();
}

void ResetRpSumFC()
{
    CloseRpSumFC();
    gPrintSettings.clear();
}
