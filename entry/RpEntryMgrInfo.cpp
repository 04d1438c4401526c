/*
 * Opens a report in the grid, takes the user's entries and writes back the cells that changed.
 * Opening checks the right, loads the layout, then the figures, notes and titles. FigureCells
 * gives the figure cells in one fixed order; FStored (the values known to be in the database) and
 * FShown (the cells as first displayed) run parallel to it by index, so that order must not change
 * between load and save. Saving finds edits by comparing the grid with FShown, detects other
 * people's saves through FStored, and updates both arrays only after the commit.
 */
#include "RpEntryMgrInfo.h"

#include "DBErrorText.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "FunStr_Lib.h"
#include "KoIniUtils.h"
#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpCatalog.h"
#include "RpColorCfgUnt.h"
#include "RpEntryInput.h"
#include "RpEntryMacros.h"
#include "RpEntryPaint.h"
#include "RpKey_Lib.h"
#include "RpWaitCursor.h"
#include "TF1Book.h"
#include "TF1NumberFormat.h"
#include "TextConvert.h"

#include <QPoint>
#include <QRegularExpression>
#include <QSqlQuery>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>

TRpEntryMgrInfo::TRpEntryMgrInfo(TDMRp &rp, TF1Book *grid) : Grid(grid), TempletInfo(rp), FRp(rp)
{
    UndoRedo.SetGrid(grid);
    const TLoginGlobals &globals = LoginGlobals();
    // A monthly login, or one without a valid report date, starts at the first day of the current
    // month; otherwise the login's report date is used. EndDate equals it, so the period first
    // covers a single date.
    StartDate = globals.IsMonthType || !globals.ReportDate.isValid() ? GetMonthFirstDay(QDate::currentDate())
                                                                     : globals.ReportDate;
    EndDate = StartDate;
    ReadOnlyText = TKoIniUtils::ReadString(TvePublicVar::GetConfigFile(), QStringLiteral("RpEntry"),
                                           QStringLiteral("ReadOnlyRangeText"), QStringLiteral("—"));
}

void TRpEntryMgrInfo::OpenReport(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId, const QDate &startDate,
                                 const QDate &endDate)
{
    // Asking for the report and period already open does nothing, so unsaved entries stay in the
    // grid.
    if (classId == ClassID && tbId == TBID && zbId == ZBID && dwId == DWID && startDate == StartDate
        && endDate == EndDate)
        return;
    TRpWaitCursor wait;
    // Checked before anything is changed: a refusal leaves by exception while the previous report
    // is still complete. LoadData checks again because it can run without this method, and keeps
    // the result in Right.
    RequireBrowse(classId, tbId, zbId, dwId);
    LoadTemplate(classId, tbId, zbId);
    LoadData(dwId, startDate, endDate);
}

TRpRight TRpEntryMgrInfo::RequireBrowse(int32_t classId, int32_t tbId, int32_t zbId, int32_t dwId) const
{
    return RequireRpReportRight(*FRp.Conn(), LoginGlobals().CurrentUser, {classId, tbId, zbId, dwId, Flag},
                                TRpRight::Browse);
}

void TRpEntryMgrInfo::LoadTemplate(int32_t classId, int32_t tbId, int32_t zbId)
{
    // Only a standard table's layout is reused for another unit or period. A free-form one is read
    // again each time, because FillTitleMacros has overwritten its "&[...]" cells with the
    // previous unit's values and needs the macro names back.
    if (classId == ClassID && tbId == TBID && zbId == ZBID && TempletInfo.IsStandardTable)
        return;
    ClassID = classId;
    TBID = tbId;
    ZBID = zbId;
    if (Flag == 2)
        TempletInfo.LoadConditions = false;
    QByteArray bytes;
    {
        // The layout and the grid template are read as one group, so they belong to the same state
        // of the sub-table. The block ends the group before data tables are created below.
        TDMReadTogether reads(*FRp.Conn());
        TempletInfo.LoadTemplet(classId, tbId, zbId);
        TDMStatement &templet = FRp.Conn()->OpenPrepared(
            QStringLiteral("select sTemplet from Rp_ZB where ") + GetZBKeyWhere(), {classId, tbId, zbId});
        if (templet.Next())
            bytes = templet.Bytes(0);
        templet.Finish();
    }
    TempletInfo.EnsureDataTables();
    // Free-form figures and the notes of every table live in shared tables;
    // a database that lacks them gets them at the first load.
    FRp.PrepareSharedDataTables();
    // Reading the template replaces the grid's content, so sizes, options and frames can be
    // applied only afterwards. The undo list is cleared after that, as its snapshots belong to the
    // previous grid and setup steps are nothing for the user to undo.
    Grid->ReadFromBytes(bytes);
    SetupGrid();
    UndoRedo.Clear();
    PaintHeadings();
    if (OnTemplateLoaded)
        OnTemplateLoaded();
}

void TRpEntryMgrInfo::SetupGrid()
{
    const TveTempletInfo &info = TempletInfo;
    TF1Book &grid = *Grid;
    grid.SetMaxRow(info.GetRowCount());
    grid.SetMaxCol(info.GetColCount());
    // The template may carry values in its figure cells; they go before frames are drawn, so a
    // report starts with blank figures.
    ClearDataCells();
    FrameDataCells(grid, info, FigureCells());
    if (info.IsStandardTable) {
        grid.SetFixedRows(info.FixedRows);
        grid.SetFixedCols(info.FixedCols);
    }
    grid.SetHdrWidth(600);
    grid.SetHdrHeight(230);
    for (int row = 1; row <= info.GetRowCount(); ++row)
        grid.SetRowHeadingText(row, QString());
    for (int col = 1; col <= info.GetColCount(); ++col)
        grid.SetColHeadingText(col, QString());
    grid.SetActiveCell(1, 1);
    grid.SetEnterMovesDown(false); // the editor moves after Enter itself
    // Matches FigureDigits, which gives an empty text for zero: a zero figure looks like a blank
    // cell either way.
    grid.SetShowZeroValues(false);
    for (auto set : {&TF1Book::SetAllowFillRange, &TF1Book::SetAllowMoveRange, &TF1Book::SetAllowDelete,
                     &TF1Book::SetAllowEditHeaders, &TF1Book::SetAllowAutoFill, &TF1Book::SetAllowCellTextDlg,
                     &TF1Book::SetAllowDesigner})
        (grid.*set)(false);
    for (auto set : {&TF1Book::SetAllowFormulas, &TF1Book::SetAllowSelections, &TF1Book::SetAllowResize,
                     &TF1Book::SetAllowInCellEditing, &TF1Book::SetAllowArrows, &TF1Book::SetAllowTabs})
        (grid.*set)(true);
    grid.SetShowSelections(1);
    grid.SetShowTabs(false);
    grid.SetShowRowHeading(ShowHeadings);
    grid.SetShowColHeading(ShowHeadings);
    grid.SetViewScale(100);
    grid.SetShowHScrollBar(1);
    grid.SetShowVScrollBar(1);
    grid.SetShowGridLines(info.ShowGridLines);
    grid.SetTopRow(1);
    grid.SetLeftCol(1);
}

void TRpEntryMgrInfo::ResetFills()
{
    // The selection is taken before painting and put back after it, so a repaint does not move the
    // user's place in the grid.
    const TF1Range selection = Grid->GetSelection(0);
    ::ResetFills(*Grid, TempletInfo, FigureCells());
    Grid->SetSelection(selection);
}

void TRpEntryMgrInfo::PaintRanges()
{
    const TveTempletInfo &info = TempletInfo;
    const TF1Range selection = Grid->GetSelection(0);
    QSet<quint64> withPersons;
    // The person table is queried only when the template has both person cells and items to build
    // from; otherwise the set stays empty.
    if (info.PersonRange.Count() > 0 && info.BuildItems.GetCount() > 0) {
        // The person table counts rows and columns within the data area: with 3 fixed rows, stored
        // row 1 is grid row 4. Free-form tables store grid positions, so nothing is added.
        const int rowOffset = info.IsStandardTable ? info.FixedRows : 0;
        const int colOffset = info.IsStandardTable ? info.FixedCols : 0;
        QSqlQuery persons = FRp.Conn()->OpenQuery(
            QStringLiteral("select sRow, sCol from %1 where sDWID=? and sStartDate=? and sEndDate=? and sFlag=? "
                           "group by sRow, sCol")
                .arg(GetZBPersonTableName(ClassID, TBID, ZBID)),
            {DWID, StartDate, EndDate, Flag});
        while (persons.next())
            withPersons.insert(RpCellKey(persons.value(0).toInt() + rowOffset, persons.value(1).toInt() + colOffset));
    }
    ::PaintRanges(*Grid, info, withPersons);
    Grid->SetSelection(selection);
}

void TRpEntryMgrInfo::PaintHeadings()
{
    ::PaintHeadings(*Grid, TempletInfo, FigureCells());
}

bool TRpEntryMgrInfo::IsFigureCell(int row, int col) const
{
    const TveTempletInfo &info = TempletInfo;
    if (info.IsStandardTable)
        return row > info.FixedRows && row <= info.GetRowCount() && col > info.FixedCols && col <= info.GetColCount();
    return info.DataRange.Find(row, col) || info.TotalRange.Find(row, col);
}

// The order of this list is the index used by FStored, FShown and the change list. A standard
// table runs row by row, left to right, and HeldFigures and ReadStoredFigures compute indexes from
// that, so all three must change together. Points hold the column in x and the row in y.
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
    // A free-form cell may be named in both ranges or twice in one; it is listed once, at its
    // first place, so it has one index and is saved once. Total cells come before data cells.
    QSet<quint64> seen;
    for (const TveGridCells *range : {&info.TotalRange, &info.DataRange})
        for (int i = 0; i < range->Count(); ++i) {
            const TveGridCell *cell = range->GetItem(i);
            if (cell->Row > 0 && cell->Col > 0 && !seen.contains(RpCellKey(cell->Row, cell->Col))) {
                seen.insert(RpCellKey(cell->Row, cell->Col));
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

namespace {

// Room for any double at five decimals: 309 integer digits, sign, point.
using TFigureBuffer = std::array<char, 330>;

// The figure at five decimals without trailing zeros; empty for zero.
std::string_view FigureDigits(double value, TFigureBuffer &buffer)
{
    // 12.5 is written "12.50000" and cut to "12.5"; 100 is written "100.00000", loses the zeros
    // after the point, then the point, and stays "100". -0.000001 ends as "-0", which counts as
    // zero. The returned view points into the caller's buffer, which has to outlive it.
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 5);
    std::string_view digits(buffer.data(), size_t(written.ptr - buffer.data()));
    while (digits.ends_with('0'))
        digits.remove_suffix(1);
    if (digits.ends_with('.'))
        digits.remove_suffix(1);
    return digits == "0" || digits == "-0" ? std::string_view() : digits;
}

} // namespace

QString TRpEntryMgrInfo::FigureText(double value)
{
    TFigureBuffer buffer;
    return QString::fromLatin1(FigureDigits(value, buffer));
}

double TRpEntryMgrInfo::FigureNumber(double value)
{
    // Below 1e7 without the text: the scaled figure is then within 1e-4 of
    // its true value, so unless it lies that near a half its rounding is the
    // true one, and an integer over 1e5 divides to the nearest double of the
    // decimal, as reading the digits gives.
    if (std::abs(value) < 1e7) {
        const double scaled = value * 1e5, whole = std::nearbyint(scaled);
        // 1.234567 scales to 123456.7, which is 0.3 from the whole number 123457 and well away
        // from a half, so 1.23457 is returned at once. 2.345675 scales to about 234567.5 and is
        // left to the digits below.
        if (std::abs(std::abs(scaled - whole) - 0.5) > 1e-3)
            return whole / 1e5;
    }
    TFigureBuffer buffer;
    const std::string_view digits = FigureDigits(value, buffer);
    // For a zero figure the digits are empty, from_chars reads nothing and this starting value is
    // the result.
    double rounded = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
    return rounded;
}

bool TRpEntryMgrInfo::ShowFigure(int row, int col, double value, TTextFormatMemo &textFormat)
{
    // The shown text is a plain number: a cell not formatted as text takes
    // the number it reads as, without it being checked as a typed entry.
    if (std::isfinite(value)) {
        // False tells the caller that nothing was put into the cell. It relies on the cell having
        // been cleared before, as LoadData does.
        const double shown = FigureNumber(value);
        if (shown == 0)
            return false;
        const TF1Sheet &sheet = Grid->ActiveSheet();
        const int xf = sheet.XfAt(row, col);
        // Neighbouring cells mostly share a format index, so the memo keeps the last answer and a
        // format is compiled again only when the index changes.
        if (xf != textFormat.Xf)
            textFormat = {xf, TF1NumberFormat::CompileForDisplay(sheet.Xfs().At(xf).NumberFormat).IsText()};
        if (!textFormat.IsText) {
            Grid->SetNumber(row, col, shown);
            return true;
        }
    }
    const QString text = FigureText(value);
    if (text.isEmpty())
        return false;
    Grid->SetEntry(row, col, text);
    return true;
}

QVector<TRpEntryMgrInfo::TStoredFigure> TRpEntryMgrInfo::ReadStoredFigures(const QVector<QPoint> &cells,
                                                                           int &hiddenRows) const
{
    const TveTempletInfo &info = TempletInfo;
    QVector<TStoredFigure> figures;
    if (info.IsStandardTable) {
        const QVector<TZBDataRow> rows =
            FRp.ReadZBData(GetZBDataTableName(ClassID, TBID, ZBID), info.DataCols, DWID, StartDate, EndDate, Flag);
        figures.reserve(rows.size() * info.DataCols);
        for (const TZBDataRow &stored : rows) {
            // Rows beyond the present layout have no cell to appear in. They are only counted, so
            // the caller can tell that stored data is not displayed.
            if (stored.Row < 1 || stored.Row > info.DataRows) {
                ++hiddenRows;
                continue;
            }
            // Columns count from 1, the value array from 0. With 4 data columns, row 2, column 3
            // gets index 1 * 4 + 3 - 1 = 6, the place FigureCells gives that cell.
            for (int k = 1; k <= info.DataCols; ++k)
                if (!std::isnan(stored.Values[k - 1])) // NaN: no figure stored
                    figures.append({qsizetype(stored.Row - 1) * info.DataCols + k - 1, stored.Values[k - 1]});
        }
    } else {
        QHash<quint64, qsizetype> places;
        for (qsizetype i = 0; i < cells.size(); ++i)
            places.insert(RpCellKey(cells[i].y(), cells[i].x()), i);
        // The flag comes before the dates in this condition, unlike in WriteSpecialCells; the
        // bound values have to follow the placeholders of their own statement.
        QSqlQuery stored = FRp.Conn()->OpenQuery(
            QStringLiteral("select sRow, sCol, sData from Rp_SJ_DataSpecial where sClassID=? and sTBID=? and sZBID=? "
                           "and sDWID=? and sFlag=? and sStartDate=? and sEndDate=?"),
            {ClassID, TBID, ZBID, DWID, Flag, StartDate, EndDate});
        while (stored.next()) {
            // A stored figure whose cell is no longer in the template is skipped, and here it is
            // not counted as hidden.
            const auto place = places.constFind(RpCellKey(stored.value(0).toInt(), stored.value(1).toInt()));
            if (place != places.cend())
                figures.append({*place, stored.value(2).toDouble()});
        }
    }
    return figures;
}

void TRpEntryMgrInfo::LoadData(int32_t dwId, const QDate &startDate, const QDate &endDate)
{
    TRpWaitCursor wait;
    // Comes before the members are set, so a refusal leaves the unit and period as they were. The
    // steps below, the note key and the title macros included, read DWID and the dates from this
    // object and need the new values.
    Right = RequireBrowse(ClassID, TBID, ZBID, dwId);
    const TF1Range selection = Grid->GetSelection(0);
    DWID = dwId;
    StartDate = startDate;
    EndDate = endDate;
    FShown.clear();
    const QVector<QPoint> cells = FigureCells();
    // Zero stands for "no row stored", so a cell without a database record and one with a stored
    // zero compare alike when saving.
    FStored.assign(size_t(cells.size()), 0);
    HiddenStoredRows = 0;
    ClearDataCells();
    TDMConn &conn = *FRp.Conn();
    const TveTempletInfo &info = TempletInfo;
    {
        // The unit's figures, notes and title values as of one moment, when
        // there is more than the figures to read.
        std::optional<TDMReadTogether> reads;
        if (!info.IsStandardTable || TRpEntryNotes::ReadsStored(info.NoteInfo))
            reads.emplace(conn);
        QVector<QPoint> shown;
        TTextFormatMemo textFormat;
        for (const TStoredFigure &stored : ReadStoredFigures(cells, HiddenStoredRows)) {
            const QPoint &cell = cells[stored.Index];
            // The full stored value is kept here, while the grid gets it rounded to five decimals;
            // Figures and StoredElsewhere work with the unrounded one.
            FStored[size_t(stored.Index)] = stored.Value;
            if (ShowFigure(cell.y(), cell.x(), stored.Value, textFormat))
                shown.append(cell);
        }
        MarkFigureCells(*Grid, shown);
        Notes.Load(conn, info.NoteInfo, ReportNoteKey(*this));
        if (!info.IsStandardTable)
            FillTitleMacros(*Grid, ReadTitleMacros(conn, *this));
    }
    // Must come before FShown is taken: the marker text is then part of what was displayed and
    // does not count as an edit. FShown holds copies, since the grid's own cells change as the
    // user types.
    FillReadOnlyText();
    for (const TF1Cell *held : HeldFigures(cells))
        FShown.push_back(held ? *held : TF1Cell());
    Modified = false;
    UndoRedo.Clear();
    if (OnDataLoaded)
        OnDataLoaded();
    Grid->SetSelection(selection);
}

// Joins the table with itself: c is the current row and n a candidate beyond it. From order 5, id
// 8, the next row can be order 5, id 9 before order 6, id 1. The keys follow the placeholders:
// class, table set, those inside sameKind, then the current id. id and name are written only when
// a row is found.
bool TRpEntryMgrInfo::ReadNeighbour(const QString &table, const QString &idColumn, const QString &sameKind,
                                    const QVariantList &keys, bool next, int32_t &id, QString &name)
{
    // Ties in the display order fall back to the id, so no neighbour is skipped.
    const QString sql = QStringLiteral("select n.%2, n.sName from %1 n, %1 c where n.sClassID=? and n.sTBID=? %3 and "
                                       "c.sClassID=n.sClassID and c.sTBID=n.sTBID and c.%2=? and "
                                       "(n.sDispOrder %4 c.sDispOrder or (n.sDispOrder=c.sDispOrder and n.%2 %4 c.%2)) "
                                       "order by n.sDispOrder %5, n.%2 %5 limit 1")
                            .arg(table, idColumn, sameKind, next ? QStringLiteral(">") : QStringLiteral("<"),
                                 next ? QStringLiteral("asc") : QStringLiteral("desc"));
    QSqlQuery query = FRp.Conn()->OpenQuery(sql, keys);
    if (!query.next())
        return false;
    id = query.value(0).toInt();
    name = query.value(1).toString();
    return true;
}

bool TRpEntryMgrInfo::IsOpenable(int32_t zbId, int32_t dwId) const
{
    return ReadRpReportRight(*FRp.Conn(), LoginGlobals().CurrentUser, {ClassID, TBID, zbId, dwId, Flag})
        != TRpRight::None;
}

bool TRpEntryMgrInfo::OpenNeighbourUnit(bool next)
{
    // Units the user holds no right on are passed over.
    QString name;
    // Each refused unit becomes the new starting point. With units 1, 2, 3 and no right on 2, the
    // search from 1 finds 2, goes on from 2 and opens 3; it ends when no neighbour is left.
    for (int32_t from = DWID, dwId = 0; ReadNeighbour(QStringLiteral("Rp_DW"), QStringLiteral("sDWID"),
                                                      QStringLiteral("and n.sFlag=? and c.sFlag=n.sFlag"),
                                                      {ClassID, TBID, Flag, from}, next, dwId, name);
         from = dwId) {
        if (!IsOpenable(ZBID, dwId))
            continue;
        // Set before opening, because the title macros filled during the load take the unit's name
        // from this object.
        DWName = name;
        OpenReport(ClassID, TBID, ZBID, dwId, StartDate, EndDate);
        return true;
    }
    return false;
}

bool TRpEntryMgrInfo::OpenNeighbourSubTable(bool next)
{
    QString name;
    // Works like OpenNeighbourUnit, but steps through ordinary sub-tables only, so other kinds are
    // not reached this way.
    for (int32_t from = ZBID, zbId = 0;
         ReadNeighbour(QStringLiteral("Rp_ZB"), QStringLiteral("sZBID"),
                       QStringLiteral("and ") + ZBKindCondition(TRpZBKind::Ordinary, QStringLiteral("n")),
                       {ClassID, TBID, from}, next, zbId, name);
         from = zbId) {
        if (!IsOpenable(zbId, DWID))
            continue;
        ZBName = name;
        OpenReport(ClassID, TBID, zbId, DWID, StartDate, EndDate);
        return true;
    }
    return false;
}

void TRpEntryMgrInfo::FillReadOnlyText()
{
    if (ReadOnlyText.isEmpty())
        return;
    const TveGridCells &range = TempletInfo.ReadOnlyRange;
    for (int i = 0; i < range.Count(); ++i) {
        const int row = range.GetItem(i)->Row, col = range.GetItem(i)->Col;
        // The range comes from the template and may name cells outside the grid, which are passed
        // over.
        if (row < 1 || col < 1 || row > Grid->MaxRow() || col > Grid->MaxCol())
            continue;
        const QString entry = Grid->Entry(row, col);
        // Only blank or zero cells get the marker; a real figure in a read-only cell stays
        // visible.
        if (!entry.isEmpty() && entry != QLatin1String("0"))
            continue;
        TF1CellFormat format = Grid->CellFormatAt(row, col);
        format.SetAlignHorizontal(3);
        format.SetAlignVertical(2);
        Grid->SetText(row, col, ReadOnlyText);
        Grid->SetCellFormat(TF1Range::Cell(row, col), format);
    }
}

// Text goes in as typed and comes out as what the cell is to hold. False means the entry was
// refused and text is back to the old content. A read-only cell also gets its old content back,
// but with true, so this is not treated as a wrong entry.
bool TRpEntryMgrInfo::EndEditText(int32_t row, int32_t col, QString &text)
{
    if (!IsFigureCell(row, col))
        return true;
    if (TempletInfo.ReadOnlyRange.Find(row, col)) {
        text = Grid->Text(row, col);
        return true;
    }
    // Has to come before the number check, which would refuse a request such as "=3".
    if (CopyLine(row, col, text))
        return true;
    const QString plain = PlainFigureText(text).trimmed();
    if (!plain.isEmpty() && !TveFunctionStr::IsFloat(plain)) {
        text = Grid->Text(row, col);
        return false;
    }
    // Taken while the cell still holds its old content, which is what undo must bring back.
    UndoRedo.Snapshot(TF1Range::Cell(row, col), QStringLiteral("录入"));
    Modified = true;
    // A typed zero such as "0.00" becomes an empty cell, the same look a loaded zero has.
    text = plain.isEmpty() || plain.toDouble() != 0 ? plain : QString();
    MarkFigureCells(*Grid, {{col, row}});
    return true;
}

// With horizontal input, "=3" fills the current row from this column to the right with the figures
// of data row 3; with vertical input it fills the column downwards from data column 3. One
// snapshot covers the whole stretch, so a single undo takes it back.
bool TRpEntryMgrInfo::CopyLine(int32_t row, int32_t col, QString &text)
{
    const TveTempletInfo &info = TempletInfo;
    // At most five digits are accepted, so toInt cannot overflow; the range is checked afterwards.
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
        // The first cell is the one being edited, so its content goes back through text; the
        // others are written straight into the grid.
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
    // The marker counts as zero only inside the read-only range. The same text typed anywhere else
    // is an error like other text.
    if (!ReadOnlyText.isEmpty() && text == ReadOnlyText && TempletInfo.ReadOnlyRange.Find(row, col))
        return 0;
    const bool standard = TempletInfo.IsStandardTable;
    // The message counts within the data area for a standard table, so grid row 6 with 2 fixed
    // rows is reported as row 4.
    const int shownRow = standard ? row - TempletInfo.FixedRows : row;
    const int shownCol = standard ? col - TempletInfo.FixedCols : col;
    throw ERpEntrySaveError(
        QStringLiteral("%1行,%2列 %3 数据错误").arg(shownRow).arg(shownCol).arg(text).toStdString());
}

namespace {

// The question when figures to be saved were stored elsewhere meanwhile.
QString StoredElsewhereQuestion(const QVector<TRpEntryStoredElsewhere> &cells, const TveTempletInfo &info)
{
    // At most ten cells are spelled out to keep the message box readable; beyond that the total
    // number is added.
    const int listed = 10;
    QString text = QStringLiteral("下列数据在本窗口读入之后已被他人修改并保存：\n");
    for (qsizetype i = 0; i < std::min<qsizetype>(cells.size(), listed); ++i) {
        const TRpEntryStoredElsewhere &cell = cells[i];
        const int row = info.IsStandardTable ? cell.Cell.y() - info.FixedRows : cell.Cell.y();
        const int col = info.IsStandardTable ? cell.Cell.x() - info.FixedCols : cell.Cell.x();
        text += QStringLiteral("%1行,%2列：读入时 %3，现在 %4，本窗口 %5\n")
                    .arg(row)
                    .arg(col)
                    .arg(QString::number(cell.Read, 'g', 15), QString::number(cell.Stored, 'g', 15),
                         QString::number(cell.Saving, 'g', 15));
    }
    if (cells.size() > listed)
        text += QStringLiteral("……共 %1 处\n").arg(cells.size());
    return text
        + QStringLiteral("\n是：用本窗口的数据覆盖他人保存的数据\n否：放弃本窗口的修改，重新读入数据\n"
                         "取消：暂不保存");
}

} // namespace

bool TRpEntryMgrInfo::SaveData()
{
    if (!Modified)
        return true;
    // Goes round again only after the user chose to overwrite. If somebody stores yet another
    // value in between, the next try raises a new conflict and asks again.
    for (;;) {
        QString failure;
        try {
            // Lives inside the try block, so the wait cursor is gone before a message box opens.
            TRpWaitCursor wait;
            WriteChanges();
            Modified = false;
            return true;
        } catch (const ERpEntrySaveConflict &conflict) {
            const int answer = ShowMessageBox(nullptr, StoredElsewhereQuestion(conflict.Cells, TempletInfo),
                                              NoticeCaption, MB_YESNOCANCEL | MB_ICONQUESTION);
            if (answer != IDYES) {
                // The user's changes are dropped for the stored data, and the result is still
                // false because nothing was saved.
                if (answer == IDNO)
                    ReloadData();
                return false;
            }
            // Written over knowingly: what is stored now is what the next try expects.
            for (const TRpEntryStoredElsewhere &cell : conflict.Cells)
                FStored[size_t(cell.Index)] = cell.Stored;
            continue;
        } catch (const ERpEntrySaveError &error) {
            failure = QString::fromStdString(error.what());
        } catch (const EDatabaseError &error) {
            failure = DatabaseErrorMessage(QStringLiteral("数据没有保存"), QString::fromStdString(error.what()));
        }
        ShowMessageBox(nullptr, failure, NoticeCaption, MB_OK | MB_ICONINFORMATION);
        return false;
    }
}

// Returns one entry per cell in the order of cells, null where the sheet has no record. The
// pointers lead into the sheet, so they must be used before the grid is changed.
std::vector<const TF1Cell *> TRpEntryMgrInfo::HeldFigures(const QVector<QPoint> &cells) const
{
    const TveTempletInfo &info = TempletInfo;
    const TF1Sheet &sheet = Grid->ActiveSheet();
    std::vector<const TF1Cell *> held(size_t(cells.size()), nullptr);
    if (!info.IsStandardTable) {
        for (qsizetype i = 0; i < cells.size(); ++i)
            held[size_t(i)] = sheet.CellAt(cells[i].y(), cells[i].x());
        return held;
    }
    if (cells.isEmpty())
        return held;
    // The data area, listed row by row: one walk over its records.
    const TF1Range area{info.FixedRows + 1, info.FixedCols + 1, info.GetRowCount(), info.GetColCount()};
    sheet.ForEachCell(area, [&](int row, int col, const TF1Cell &cell) {
        held[size_t(row - area.Row1) * size_t(area.Cols()) + size_t(col - area.Col1)] = &cell;
    });
    return held;
}

// Gives the value to save, or nothing when the cell still holds what was displayed. Comparing with
// the display and not with FStored matters: a stored 1.234567 is shown as 1.23457, and an
// untouched cell must not write the rounded figure back. Clearing a cell that showed 5 gives 0.
// Text that is no number raises ERpEntrySaveError.
std::optional<double> TRpEntryMgrInfo::ChangedValue(qsizetype index, const QPoint &cell, const TF1Cell &now) const
{
    static const TF1Cell empty;
    const TF1Cell &shown = index < qsizetype(FShown.size()) ? FShown[size_t(index)] : empty;
    if (now.SameValue(shown))
        return std::nullopt;
    // A number is compared and saved as it is held, not as its text
    // reads back; what else a cell holds counts by the text it shows.
    if (now.Type == F1TypeNumber && shown.Type == F1TypeNumber)
        return now.Number;
    const QString text = TF1Book::ValueText(now);
    // A cell may change its type, say from number to text, and still show the same; that is no
    // change.
    if (text == TF1Book::ValueText(shown))
        return std::nullopt;
    return now.Type == F1TypeNumber ? now.Number : SaveValueOf(cell.y(), cell.x(), text);
}

QVector<TRpEntryFigure> TRpEntryMgrInfo::Figures() const
{
    const QVector<QPoint> cells = FigureCells();
    const std::vector<const TF1Cell *> held = HeldFigures(cells);
    const TF1Cell empty;
    QVector<TRpEntryFigure> figures;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QPoint &cell = cells[i];
        double value = 0;
        try {
            // Unsaved edits take part as entered, untouched cells with their full stored value.
            // Zeros are left out of the result, and so are cells whose text is not a number,
            // without raising an error.
            value = ChangedValue(i, cell, held[size_t(i)] ? *held[size_t(i)] : empty)
                        .value_or(i < qsizetype(FStored.size()) ? FStored[size_t(i)] : 0);
        } catch (const ERpEntrySaveError &) {
            continue;
        }
        if (value != 0)
            figures.append({cell, value});
    }
    return figures;
}

QVector<TRpEntryStoredElsewhere> TRpEntryMgrInfo::StoredElsewhere(const QVector<QPoint> &cells,
                                                                  const QVector<TFigureChange> &changes) const
{
    int hiddenRows = 0;
    // Starts at zero, so a figure whose row was deleted meanwhile is compared as 0.
    std::vector<double> storedNow(size_t(cells.size()), 0);
    for (const TStoredFigure &stored : ReadStoredFigures(cells, hiddenRows))
        storedNow[size_t(stored.Index)] = stored.Value;
    QVector<TRpEntryStoredElsewhere> elsewhere;
    for (const TFigureChange &change : changes) {
        const double read = FStored[size_t(change.Index)], now = storedNow[size_t(change.Index)];
        // Read as 5, now 7 and about to save 9 is a conflict. If 7 is also what this window saves,
        // both agree and the cell is not reported.
        if (now != read && now != change.Value)
            elsewhere.append({change.Index, change.Cell, read, now, change.Value});
    }
    return elsewhere;
}

void TRpEntryMgrInfo::WriteChanges()
{
    // Every value is read first: a cell holding text stops the save before
    // anything is written.
    const QVector<QPoint> cells = FigureCells();
    FStored.resize(size_t(cells.size()));
    QVector<TFigureChange> changes;
    changes.reserve(cells.size());
    const std::vector<const TF1Cell *> held = HeldFigures(cells);
    const TF1Cell empty;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const TF1Cell &now = held[size_t(i)] ? *held[size_t(i)] : empty;
        if (const std::optional<double> value = ChangedValue(i, cells[i], now))
            changes.append({i, cells[i], *value, now});
    }
    // Modified can be set although no value differs, for instance after typing the same number
    // again; then no right is checked and no transaction is opened.
    if (changes.isEmpty() && !Notes.Changed())
        return;
    TDMConn &conn = *FRp.Conn();
    try {
        // The right to open a report is not the right to change it, and it may have been withdrawn
        // since loading. The refusal is turned into the error type that SaveData shows as a
        // message.
        RequireRpReportRight(conn, LoginGlobals().CurrentUser, {ClassID, TBID, ZBID, DWID, Flag}, TRpRight::Modify);
    } catch (const ERpRightsError &refused) {
        throw ERpEntrySaveError(refused.what());
    }
    TDMConnTrans trans(conn); // written piecemeal, a failure could leave half a save
    if (!changes.isEmpty()) {
        // Other savers of the table wait from here to the commit, so what is
        // compared is what gets written over.
        const QString table =
            TempletInfo.IsStandardTable ? GetZBDataTableName(ClassID, TBID, ZBID) : QStringLiteral("Rp_SJ_DataSpecial");
        // Kept prepared, as every save takes it; a refusal raises EDatabaseError.
        conn.OpenPrepared(conn.Dialect().LockTableForWrite(table), {}).Finish();
        // Thrown inside the transaction and before the first write, so nothing of this save is
        // stored when the user is asked.
        QVector<TRpEntryStoredElsewhere> elsewhere = StoredElsewhere(cells, changes);
        if (!elsewhere.isEmpty())
            throw ERpEntrySaveConflict(std::move(elsewhere));
    }
    if (TempletInfo.IsStandardTable)
        WriteStandardRows(changes);
    else
        WriteSpecialCells(changes);
    // Notes are written in the same transaction as the figures, so both are stored or neither is.
    Notes.Write(FRp, ReportNoteKey(*this));
    if (!trans.Commit())
        throw EDatabaseError(conn.LastErrorText().toStdString());
    // Reached only after a successful commit. After a failure both arrays still describe the last
    // load or save, so the next try finds the same changes again.
    FShown.resize(size_t(cells.size()));
    for (TFigureChange &change : changes) {
        FStored[size_t(change.Index)] = change.Value;
        FShown[size_t(change.Index)] = std::move(change.Shown);
    }
    Notes.MarkSaved();
}

void TRpEntryMgrInfo::WriteStandardRows(const QVector<TFigureChange> &changes)
{
    const TveTempletInfo &info = TempletInfo;
    // Grouping lets WriteZBFigures take a row's changed figures together. Grid cell row 5, column
    // 4 with 2 fixed rows and 1 fixed column becomes data row 3, column 3. For a further cell of
    // the same row, try_emplace returns the existing entry.
    std::map<int32_t, TZBRowFigures> rows; // by data row
    // The cells come row by row, left to right: each goes in at the end.
    for (const TFigureChange &change : changes)
        rows.try_emplace(rows.end(), change.Cell.y() - info.FixedRows)
            ->second.emplace_back(change.Cell.x() - info.FixedCols, change.Value);
    if (!FRp.WriteZBFigures(GetZBDataTableName(ClassID, TBID, ZBID), DWID, StartDate, EndDate, Flag, rows))
        throw EDatabaseError(FRp.Conn()->LastErrorText().toStdString());
}

void TRpEntryMgrInfo::WriteSpecialCells(const QVector<TFigureChange> &changes)
{
    TDMConn &conn = *FRp.Conn();
    for (const TFigureChange &change : changes) {
        const QPoint &cell = change.Cell;
        // The order serves both statements: the update binds the value before these keys, the
        // insert after them.
        const QVariantList keys{ClassID, TBID, ZBID, DWID, StartDate, EndDate, Flag, cell.y(), cell.x()};
        int updated = 0;
        conn.ExecSQLValuesOrRaise(
            QStringLiteral("UPDATE Rp_SJ_DataSpecial SET sData=? WHERE sClassID=? AND sTBID=? AND sZBID=? AND "
                           "sDWID=? AND sStartDate=? AND sEndDate=? AND sFlag=? AND sRow=? AND sCol=?"),
            QVariantList{change.Value} + keys, &updated);
        // No row was there to update, so one is added, except for zero, which reads the same as no
        // row. A figure cleared later keeps its row with the value 0.
        if (updated == 0 && change.Value != 0)
            conn.ExecSQLValuesOrRaise(
                QStringLiteral("INSERT INTO Rp_SJ_DataSpecial (sClassID,sTBID,sZBID,sDWID,sStartDate,sEndDate,sFlag,"
                               "sRow,sCol,sData) VALUES (?,?,?,?,?,?,?,?,?,?)"),
                keys + QVariantList{change.Value});
    }
}
