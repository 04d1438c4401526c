#include "RpEntryMgrInfo.h"

#include "DBErrorText.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "FunStr_Lib.h"
#include "KoIniUtils.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpEntryInput.h"
#include "RpKey_Lib.h"
#include "TF1Book.h"
#include "TextConvert.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPoint>
#include <QRegularExpression>
#include <QSqlQuery>
#include <map>

namespace {

quint64 CellKey(int row, int col)
{
    return (quint64(quint32(row)) << 32) | quint32(col);
}

// The hourglass for the time of a load or a save, when a GUI is on screen.
class TWaitCursor
{
public:
    TWaitCursor()
        : FShown(qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                 && QGuiApplication::platformName() != QLatin1String("offscreen"))
    {
        if (FShown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~TWaitCursor()
    {
        if (FShown)
            QGuiApplication::restoreOverrideCursor();
    }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;

private:
    bool FShown;
};

void Exec(TDMConn &conn, const QString &sql, const QVariantList &values, int *rows = nullptr)
{
    if (!conn.ExecSQLValues(sql, values, rows))
        throw EDatabaseError(conn.LastErrorText().toStdString());
}

} // namespace

TRpEntryMgrInfo::TRpEntryMgrInfo(TDMRp &rp, TF1Book *grid) : Grid(grid), TempletInfo(rp), FRp(rp)
{
    UndoRedo.SetGrid(grid);
    const TLoginGlobals &globals = LoginGlobals();
    const QDate today = QDate::currentDate();
    StartDate = globals.IsMonthType || !globals.ReportDate.isValid() ? QDate(today.year(), today.month(), 1)
                                                                     : globals.ReportDate;
    EndDate = StartDate;
    ReadOnlyText = TKoIniUtils::ReadString(TvePublicVar::GetConfigFile(), QStringLiteral("RpEntry"),
                                           QStringLiteral("ReadOnlyRangeText"), QStringLiteral("—"));
}

void TRpEntryMgrInfo::OpenReport(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, const QDate &startDate,
                                 const QDate &endDate)
{
    if (classId == ClassID && tbId == TBID && zbId == ZBID && dwId == DWID && startDate == StartDate
        && endDate == EndDate)
        return;
    TWaitCursor wait;
    LoadTemplate(classId, tbId, zbId);
    LoadData(dwId, startDate, endDate);
}

void TRpEntryMgrInfo::LoadTemplate(int32_t classId, int32_t tbId, int32_t zbId)
{
    if (classId == ClassID && tbId == TBID && zbId == ZBID && TempletInfo.IsStandardTable)
        return;
    ClassID = classId;
    TBID = tbId;
    ZBID = zbId;
    if (Flag == 2)
        TempletInfo.LoadConditions = false;
    TempletInfo.LoadTemplet(classId, tbId, zbId);
    TempletInfo.EnsureDataTables();
    if (!TempletInfo.IsStandardTable)
        FRp.PrepareSharedDataTables();
    QSqlQuery templet =
        FRp.Conn()->OpenQuery(QStringLiteral("select sTemplet from Rp_ZB where ") + GetZBWhere(classId, tbId, zbId));
    const QByteArray bytes = templet.next() ? templet.value(0).toByteArray() : QByteArray();
    templet.finish();
    Grid->ReadFromBytes(bytes);
    SetupGrid();
    UndoRedo.Clear();
    if (OnTemplateLoaded)
        OnTemplateLoaded();
}

void TRpEntryMgrInfo::SetupGrid()
{
    const TveTempletInfo &info = TempletInfo;
    Grid->SetMaxRow(info.GetRowCount());
    Grid->SetMaxCol(info.GetColCount());
    ClearDataCells();
    if (info.IsStandardTable) {
        Grid->SetFixedRows(info.FixedRows);
        Grid->SetFixedCols(info.FixedCols);
    }
    for (int row = 1; row <= info.GetRowCount(); ++row)
        Grid->SetRowHeadingText(row, QString());
    for (int col = 1; col <= info.GetColCount(); ++col)
        Grid->SetColHeadingText(col, QString());
    Grid->SetShowZeroValues(false);
    Grid->SetEnterMovesDown(false); // the editor moves after Enter itself
    Grid->SetShowRowHeading(ShowHeadings);
    Grid->SetShowColHeading(ShowHeadings);
    Grid->SetShowGridLines(info.ShowGridLines);
    Grid->SetActiveCell(1, 1);
}

bool TRpEntryMgrInfo::IsFigureCell(int row, int col) const
{
    const TveTempletInfo &info = TempletInfo;
    if (info.IsStandardTable)
        return row > info.FixedRows && row <= info.GetRowCount() && col > info.FixedCols && col <= info.GetColCount();
    return info.DataRange.Find(row, col) || info.TotalRange.Find(row, col);
}

QVector<QPoint> TRpEntryMgrInfo::FigureCells() const
{
    const TveTempletInfo &info = TempletInfo;
    QVector<QPoint> cells;
    if (info.IsStandardTable) {
        cells.reserve(qMax(0, info.DataRows * info.DataCols));
        for (int row = info.FixedRows + 1; row <= info.GetRowCount(); ++row)
            for (int col = info.FixedCols + 1; col <= info.GetColCount(); ++col)
                cells.append({col, row});
        return cells;
    }
    QSet<quint64> seen;
    for (const TveGridCells *range : {&info.TotalRange, &info.DataRange})
        for (int i = 0; i < range->Count(); ++i) {
            const TveGridCell *cell = range->GetItem(i);
            if (cell->Row > 0 && cell->Col > 0 && !seen.contains(CellKey(cell->Row, cell->Col))) {
                seen.insert(CellKey(cell->Row, cell->Col));
                cells.append({cell->Col, cell->Row});
            }
        }
    return cells;
}

void TRpEntryMgrInfo::ClearDataCells()
{
    const TveTempletInfo &info = TempletInfo;
    if (info.IsStandardTable) {
        if (info.DataRows > 0 && info.DataCols > 0)
            Grid->ClearRange(info.FixedRows + 1, info.FixedCols + 1, info.GetRowCount(), info.GetColCount(),
                             F1ClearValues);
        return;
    }
    for (const QPoint &cell : FigureCells())
        Grid->ClearRange(cell.y(), cell.x(), cell.y(), cell.x(), F1ClearValues);
}

QString TRpEntryMgrInfo::FigureText(double value)
{
    QString text = QString::number(value, 'f', 5);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text == QLatin1String("0") ? QString() : text;
}

void TRpEntryMgrInfo::ShowFigure(int row, int col, double value)
{
    const QString text = FigureText(value);
    if (text.isEmpty())
        return;
    Grid->SetEntry(row, col, text);
    MarkTextCell(row, col);
}

void TRpEntryMgrInfo::MarkTextCell(int row, int col)
{
    // A figure stays the text shown: "General" would show it in its own way.
    TF1CellFormat format = Grid->CellFormatAt(row, col);
    const QString numberFormat = format.NumberFormat();
    if (numberFormat.isEmpty() || numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
        format.SetNumberFormat(QStringLiteral("@"));
        Grid->SetCellFormat(TF1Range::Cell(row, col), format);
    }
}

void TRpEntryMgrInfo::LoadData(int32_t dwId, const QDate &startDate, const QDate &endDate)
{
    TWaitCursor wait;
    const TF1Range selection = Grid->GetSelection(0);
    DWID = dwId;
    StartDate = startDate;
    EndDate = endDate;
    FShownText.clear();
    FStoredValue.clear();
    HiddenStoredRows = 0;
    ClearDataCells();
    TDMConn &conn = *FRp.Conn();
    const TveTempletInfo &info = TempletInfo;
    if (info.IsStandardTable) {
        QStringList columns;
        for (int k = 1; k <= info.DataCols; ++k)
            columns << QStringLiteral("C%1").arg(k);
        const QString sql = QStringLiteral("select sRow%1 from %2 where sDWID=? and sStartDate=? and sEndDate=? "
                                           "and sFlag=? order by sRow")
                                .arg(columns.isEmpty() ? QString() : QLatin1Char(',') + columns.join(u','),
                                     GetZBDataTableName(ClassID, TBID, ZBID));
        QSqlQuery rows = conn.OpenQuery(sql, {dwId, startDate, endDate, Flag});
        while (rows.next()) {
            const int dataRow = rows.value(0).toInt();
            if (dataRow < 1 || dataRow > info.DataRows) {
                ++HiddenStoredRows;
                continue;
            }
            for (int k = 1; k <= info.DataCols; ++k) {
                const double value = rows.value(k).toDouble();
                FStoredValue.insert(CellKey(info.FixedRows + dataRow, info.FixedCols + k), value);
                ShowFigure(info.FixedRows + dataRow, info.FixedCols + k, value);
            }
        }
    } else {
        QSqlQuery cells = conn.OpenQuery(
            QStringLiteral("select sRow, sCol, sData from Rp_SJ_DataSpecial where sClassID=? and sTBID=? and sZBID=? "
                           "and sDWID=? and sFlag=? and sStartDate=? and sEndDate=?"),
            {ClassID, TBID, ZBID, dwId, Flag, startDate, endDate});
        while (cells.next()) {
            const int row = cells.value(0).toInt(), col = cells.value(1).toInt();
            if (!IsFigureCell(row, col))
                continue;
            FStoredValue.insert(CellKey(row, col), cells.value(2).toDouble());
            ShowFigure(row, col, cells.value(2).toDouble());
        }
    }
    FillReadOnlyText();
    for (const QPoint &cell : FigureCells())
        FShownText.insert(CellKey(cell.y(), cell.x()), Grid->Text(cell.y(), cell.x()));
    Modified = false;
    UndoRedo.Clear();
    if (OnDataLoaded)
        OnDataLoaded();
    Grid->SetSelection(selection);
}

void TRpEntryMgrInfo::FillReadOnlyText()
{
    if (ReadOnlyText.isEmpty())
        return;
    const TveGridCells &range = TempletInfo.ReadOnlyRange;
    for (int i = 0; i < range.Count(); ++i) {
        const int row = range.GetItem(i)->Row, col = range.GetItem(i)->Col;
        if (row < 1 || col < 1 || row > Grid->MaxRow() || col > Grid->MaxCol())
            continue;
        const QString entry = Grid->Entry(row, col);
        if (!entry.isEmpty() && entry != QLatin1String("0"))
            continue;
        TF1CellFormat format = Grid->CellFormatAt(row, col);
        format.SetAlignHorizontal(3);
        format.SetAlignVertical(2);
        Grid->SetText(row, col, ReadOnlyText);
        Grid->SetCellFormat(TF1Range::Cell(row, col), format);
    }
}

bool TRpEntryMgrInfo::EndEditText(int32_t row, int32_t col, QString &text)
{
    if (!IsFigureCell(row, col))
        return true;
    if (TempletInfo.ReadOnlyRange.Find(row, col)) {
        text = Grid->Text(row, col);
        return true;
    }
    if (CopyLine(row, col, text))
        return true;
    const QString plain = PlainFigureText(text).trimmed();
    if (!plain.isEmpty() && !TveFunctionStr::IsFloat(plain)) {
        text = Grid->Text(row, col);
        return false;
    }
    UndoRedo.Snapshot(TF1Range::Cell(row, col), QStringLiteral("录入"));
    Modified = true;
    text = plain.isEmpty() || plain.toDouble() != 0 ? plain : QString();
    MarkTextCell(row, col);
    return true;
}

bool TRpEntryMgrInfo::CopyLine(int32_t row, int32_t col, QString &text)
{
    const TveTempletInfo &info = TempletInfo;
    static const QRegularExpression request(QStringLiteral("^=[0-9]{1,5}$"));
    if (!info.IsStandardTable || !request.match(text).hasMatch())
        return false;
    const int n = text.mid(1).toInt();
    if (n < 1 || n > (HorizontalInput ? info.DataRows : info.DataCols))
        return false;
    // Along the row from a data row, or down the column from a data column;
    // read-only cells keep their text, as they do when typed into.
    const int last = HorizontalInput ? Grid->MaxCol() : Grid->MaxRow();
    const int first = HorizontalInput ? col : row;
    if (HorizontalInput)
        UndoRedo.Snapshot({row, col, row, last}, QStringLiteral("列复制"));
    else
        UndoRedo.Snapshot({row, col, last, col}, QStringLiteral("行复制"));
    for (int k = first; k <= last; ++k) {
        const int targetRow = HorizontalInput ? row : k, targetCol = HorizontalInput ? k : col;
        const QString source = HorizontalInput ? Grid->Text(info.FixedRows + n, k) : Grid->Text(k, info.FixedCols + n);
        if (k == first)
            text = source;
        else if (!info.ReadOnlyRange.Find(targetRow, targetCol))
            Grid->SetEntry(targetRow, targetCol, source);
    }
    Modified = true;
    return true;
}

double TRpEntryMgrInfo::GetSaveValue(int32_t row, int32_t col) const
{
    return SaveValueOf(row, col, Grid->Text(row, col));
}

double TRpEntryMgrInfo::SaveValueOf(int32_t row, int32_t col, const QString &text) const
{
    if (text.isEmpty())
        return 0;
    double value = 0;
    if (TryStrToFloat(text, value))
        return value;
    if (!ReadOnlyText.isEmpty() && text == ReadOnlyText && TempletInfo.ReadOnlyRange.Find(row, col))
        return 0;
    const bool standard = TempletInfo.IsStandardTable;
    const int shownRow = standard ? row - TempletInfo.FixedRows : row;
    const int shownCol = standard ? col - TempletInfo.FixedCols : col;
    throw ERpEntrySaveError(
        QStringLiteral("%1行,%2列 %3 数据错误").arg(shownRow).arg(shownCol).arg(text).toStdString());
}

bool TRpEntryMgrInfo::SaveData()
{
    if (!Modified)
        return true;
    TWaitCursor wait;
    QString failure;
    try {
        WriteChanges();
        Modified = false;
        return true;
    } catch (const ERpEntrySaveError &error) {
        failure = QString::fromStdString(error.what());
    } catch (const EDatabaseError &error) {
        failure = DatabaseErrorMessage(QStringLiteral("数据没有保存"), QString::fromStdString(error.what()));
    }
    ShowMessageBox(nullptr, failure, NoticeCaption, MB_OK | MB_ICONINFORMATION);
    return false;
}

void TRpEntryMgrInfo::WriteChanges()
{
    // Every value is read first: a cell holding text stops the save before
    // anything is written.
    const QVector<QPoint> cells = FigureCells();
    QVector<TFigureChange> changes;
    changes.reserve(cells.size());
    for (const QPoint &cell : cells) {
        const quint64 key = CellKey(cell.y(), cell.x());
        QString text = Grid->Text(cell.y(), cell.x());
        const auto shown = FShownText.constFind(key);
        if (shown == FShownText.cend() ? text.isEmpty() : text == *shown)
            continue;
        const double value = SaveValueOf(cell.y(), cell.x(), text);
        changes.append({cell, value, std::move(text)});
    }
    if (changes.isEmpty())
        return;
    TDMConn &conn = *FRp.Conn();
    TDMConnTrans trans(conn);
    if (!conn.InTransaction()) // written piecemeal, a failure could leave half a save
        throw EDatabaseError(conn.LastErrorText().toStdString());
    if (TempletInfo.IsStandardTable)
        WriteStandardRows(changes);
    else
        WriteSpecialCells(changes);
    if (!trans.Commit())
        throw EDatabaseError(conn.LastErrorText().toStdString());
    for (TFigureChange &change : changes) {
        const quint64 key = CellKey(change.Cell.y(), change.Cell.x());
        FShownText.insert(key, std::move(change.Text));
        FStoredValue.insert(key, change.Value);
    }
}

void TRpEntryMgrInfo::WriteStandardRows(const QVector<TFigureChange> &changes)
{
    const TveTempletInfo &info = TempletInfo;
    std::map<int32_t, std::map<int32_t, double>> rows; // data row -> data column -> figure
    // The cells come row by row, left to right: each goes in at the end.
    for (const TFigureChange &change : changes) {
        std::map<int32_t, double> &row = rows.try_emplace(rows.end(), change.Cell.y() - info.FixedRows)->second;
        row.emplace_hint(row.end(), change.Cell.x() - info.FixedCols, change.Value);
    }
    if (!FRp.WriteZBFigures(GetZBDataTableName(ClassID, TBID, ZBID), DWID, StartDate, EndDate, Flag, rows))
        throw EDatabaseError(FRp.Conn()->LastErrorText().toStdString());
}

void TRpEntryMgrInfo::WriteSpecialCells(const QVector<TFigureChange> &changes)
{
    TDMConn &conn = *FRp.Conn();
    for (const TFigureChange &change : changes) {
        const QPoint &cell = change.Cell;
        const QVariantList keys{ClassID, TBID, ZBID, DWID, StartDate, EndDate, Flag, cell.y(), cell.x()};
        int updated = 0;
        Exec(conn,
             QStringLiteral("UPDATE Rp_SJ_DataSpecial SET sData=? WHERE sClassID=? AND sTBID=? AND sZBID=? AND "
                            "sDWID=? AND sStartDate=? AND sEndDate=? AND sFlag=? AND sRow=? AND sCol=?"),
             QVariantList{change.Value} + keys, &updated);
        if (updated == 0 && change.Value != 0)
            Exec(conn,
                 QStringLiteral("INSERT INTO Rp_SJ_DataSpecial (sClassID,sTBID,sZBID,sDWID,sStartDate,sEndDate,sFlag,"
                                "sRow,sCol,sData) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                 keys + QVariantList{change.Value});
    }
}
