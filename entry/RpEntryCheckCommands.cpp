/*
 * Runs checks and calculations on a matrix copy of the grid, which is loaded anew before a run or
 * a mark so that later edits count. Check lines stay in FMessages, and Mark finds the cells of one
 * of them by evaluating its formula again. FMarked keeps the fills hidden under the marks until
 * ClearMarks puts them back.
 */
#include "RpEntryCheckCommands.h"

#include "PublicVar_Lib.h"
#include "RpEntryMgrInfo.h"
#include "TF1Book.h"

#include <QFile>

TRpEntryCheckCommands::TRpEntryCheckCommands(TRpEntryMgrInfo &info)
    : FInfo(info), FData(info), FCheck(FData, info.TempletInfo), FCalc(FData, info)
{}

void TRpEntryCheckCommands::Check()
{
    LoadData();
    // This puts Position back to -1. Step and CheckAll leave it out and go on with the formulas
    // loaded last.
    FCheck.LoadFormulas();
    Run(true, QStringLiteral("校验通过!!!"));
}

void TRpEntryCheckCommands::Step()
{
    LoadData();
    Run(true, QStringLiteral("校验通过"));
}

void TRpEntryCheckCommands::CheckAll()
{
    LoadData();
    Run(false, QStringLiteral("校验通过!!!"));
}

void TRpEntryCheckCommands::Run(bool stopAtFailure, const QString &passed)
{
    if (!FCheck.Run(FMessages, stopAtFailure))
        FMessages.push_back({passed, ckRow, QString(), -1});
}

void TRpEntryCheckCommands::Mark(const TRpCheckMessage &message)
{
    // The old marks go first, so that the fill saved for a cell is its own and not a mark's
    // colour.
    ClearMarks();
    if (message.Formula.isEmpty())
        return;
    LoadData();
    const TRpCheckCells cells = FCheck.FailingCells(message);
    MarkCells(cells.Left, F1Rgb(255, 0, 0));
    // Drawn second, so a cell that stands on both sides ends yellow.
    MarkCells(cells.Right, F1Rgb(255, 255, 0));
}

void TRpEntryCheckCommands::MarkCells(const TvePointArray &cells, quint32 color)
{
    TF1Book &grid = *FInfo.Grid;
    for (const TvePoint &cell : cells) {
        const int row = FData.GridRow(cell.Row), col = FData.GridCol(cell.Col);
        if (row < 1 || col < 1 || row > grid.MaxRow() || col > grid.MaxCol())
            continue;
        const TF1Range range = TF1Range::Cell(row, col);
        // A cell listed twice is saved once: by the second time its fill is already a mark, and
        // ClearMarks would restore that.
        const bool seen =
            std::any_of(FMarked.begin(), FMarked.end(), [&](const Marked &marked) { return marked.Cell == range; });
        if (!seen) {
            // Only the fill is kept: the mark changes nothing else.
            const TF1CellFormat now = grid.CellFormat(range);
            TF1CellFormat fill;
            fill.SetPatternStyle(now.PatternStyle());
            fill.SetPatternFG(now.PatternFG());
            fill.SetPatternBG(now.PatternBG());
            FMarked.push_back({range, fill});
        }
        TF1CellFormat mark;
        mark.SetPatternStyle(1);
        mark.SetPatternFG(color);
        mark.SetPatternBG(color);
        grid.SetCellFormat(range, mark);
    }
}

void TRpEntryCheckCommands::ClearMarks()
{
    for (auto marked = FMarked.rbegin(); marked != FMarked.rend(); ++marked)
        FInfo.Grid->SetCellFormat(marked->Cell, marked->Format);
    FMarked.clear();
}

void TRpEntryCheckCommands::Close()
{
    ClearMarks();
    FData.Clear();
}

QStringList TRpEntryCheckCommands::Calculate(bool undoStep)
{
    LoadData();
    const TveTempletInfo &info = FInfo.TempletInfo;
    // The snapshot has to precede the run to hold the old figures. With 2 fixed rows and 1 fixed
    // column it starts at row 3, column 2.
    if (undoStep && info.IsStandardTable && info.DataRows > 0 && info.DataCols > 0)
        FInfo.UndoRedo.Snapshot({info.FixedRows + 1, info.FixedCols + 1, info.GetRowCount(), info.GetColCount()},
                                QStringLiteral("计算"));
    FCalc.LoadFormulas();
    QStringList errors;
    const bool failedLines = FCalc.Run(errors);
    // Opening a report with 自动计算 on must not make it modified by itself.
    if (FCalc.Changed()) {
        // FData worked on its own note text, so an error raised in Run leaves the report's note
        // alone. Both lines come before the log, so a failed write still leaves the report
        // modified.
        FInfo.Notes.NoteText = FData.NoteText;
        FInfo.Modified = true;
    }
    if (failedLines) {
        // The caller opens this file: an older one must not stand in for it.
        QFile log(CalcLogFile());
        if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || log.write((errors.join(u'\n') + u'\n').toUtf8()) < 0)
            throw std::runtime_error(
                QStringLiteral("无法写入 %1：%2").arg(log.fileName(), log.errorString()).toStdString());
    }
    return errors;
}

void TRpEntryCheckCommands::LoadData()
{
    FData.NoteText = FInfo.Notes.NoteText;
    FData.LoadFromGrid();
}

QString TRpEntryCheckCommands::CalcLogFile() const
{
    return TvePublicVar::GetTempPath() + QStringLiteral("CalcErr.txt");
}

QString TRpEntryCheckCommands::CheckFormulasText()
{
    // Viewing the formulas also puts Position back to -1, so the next Step starts from the first
    // formula.
    FCheck.LoadFormulas();
    return FCheck.FormulasText();
}

QString TRpEntryCheckCommands::CalcFormulasText()
{
    FCalc.LoadFormulas();
    return FCalc.FormulasText();
}
