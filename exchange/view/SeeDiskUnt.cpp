/*
 * Shows one sub-table of a package in a workbook grid, for one unit and one period: the layout
 * comes from the main database, the figures from the package. Show() loads the stored workbook,
 * clears its figure cells and then takes one of two ways. A standard table is filled by rows from
 * its own data table; another kind first has its macro texts replaced by unit information, then
 * takes single cells from a shared table. The figure cells and macro lists are members that the
 * two steps share, so Show() has to prepare them first.
 */
#include "SeeDiskUnt.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpKey_Lib.h"
#include "RpPackageFile.h"
#include "SqlDialect.h"
#include "TF1Book.h"
#include "veTempletInfo.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtDebug>
#include <cmath>

namespace {

// Texts read from a package are cut to this before use.
constexpr int TextLength = 200;

// A select on the package with bound values; not active when it failed (logged).
QSqlQuery PackageQuery(const QSqlDatabase &package, const QString &select, const QVariantList &values)
{
    QSqlQuery query(package);
    query.setForwardOnly(true);
    // After a failed prepare or exec the query is not active, so next() is false and callers see a
    // failure as no rows.
    bool ok = query.prepare(select);
    for (int i = 0; ok && i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!ok || !query.exec())
        qWarning().noquote() << select << query.lastError().text();
    return query;
}

bool PackageHas(const QSqlDatabase &package, const QString &table)
{
    return SqlDialect::ContainsName(package.tables(), table);
}

// A figure of the package, or none for 0, an empty or a foreign value.
std::optional<double> Figure(const QVariant &value)
{
    bool ok = false;
    const double figure = value.toDouble(&ok);
    // 12.5 is kept; null, 0, "abc" and "inf" give none, so the cell stays blank instead of showing
    // 0.
    if (value.isNull() || !ok || figure == 0 || !std::isfinite(figure))
        return std::nullopt;
    return figure;
}

QString CellKey(int row, int col)
{
    return QStringLiteral("%1:%2").arg(row).arg(col);
}

} // namespace

std::optional<TSeeDiskPeriod> ReadPackagePeriod(const QSqlDatabase &package)
{
    QSqlQuery query = PackageQuery(package, QStringLiteral("SELECT SendDate, IsYearReport FROM DateDWInfo"), {});
    if (!query.next())
        return std::nullopt;
    const QString sendDate = PackageText(query.value(0), TextLength).trimmed();
    const bool yearly = PackageInt(query.value(1)).value_or(0) != 0;
    // Two ends joined by 至 are expected: monthly "2004-03至2004-05" becomes 2004-03-01 and
    // 2004-05-01, yearly "2004至2004" becomes 2004-01-01 twice. Text with no 至, or more than one,
    // gives no period.
    const QStringList ends = sendDate.split(QStringLiteral("至"));
    if (ends.size() != 2)
        return std::nullopt;
    const QString day = yearly ? QStringLiteral("-01-01") : QStringLiteral("-01");
    const auto start = PackageDate(ends[0].trimmed() + day);
    const auto end = PackageDate(ends[1].trimmed() + day);
    if (!start || !end)
        return std::nullopt;
    return TSeeDiskPeriod{*start, *end, QStringLiteral("查看报送盘    ") + (yearly ? ends[0].trimmed() : sendDate)};
}

TSeeDisk::TSeeDisk(const QSqlDatabase &package, TDMRp &rp, TF1Book &book) : FPackage(package), FRp(rp), FBook(book)
{}

bool TSeeDisk::Show(const TSeeDiskChoice &choice)
{
    QByteArray templet;
    {
        QSqlQuery query = FRp.Conn()->OpenQuery(QStringLiteral("SELECT sTemplet FROM Rp_ZB WHERE ") + GetZBKeyWhere(),
                                                {choice.ClassID, choice.TBID, choice.ZBID});
        if (!query.next())
            return false;
        templet = query.value(0).toByteArray();
    }
    TveTempletInfo info(FRp);
    info.LoadConditions = false;
    info.LoadTemplet(choice.ClassID, choice.TBID, choice.ZBID);
    FFixedRows = info.FixedRows;
    FFixedCols = info.FixedCols;
    FDataRows = info.DataRows;
    FDataCols = info.DataCols;
    // Filled with keys such as "3:5" for row 3, column 5. They tell which cells to clear in a free
    // layout and, in FillFreeForm(), which cells may take a figure.
    FFigureCells.clear();
    for (const TveGridCells *cells : {&info.DataRange, &info.TotalRange})
        for (int i = 0; i < cells->Count(); ++i)
            FFigureCells << CellKey(cells->GetItem(i)->Row, cells->GetItem(i)->Col);

    // A sub-table never laid out has no stored workbook: an empty grid.
    if (templet.isEmpty())
        FBook.Workbook() = TF1Workbook();
    else
        FBook.ReadFromBytes(templet);
    FBook.SetShowTabs(false);
    FBook.SetAllowInCellEditing(false);
    FBook.SetAllowFillRange(false);
    FBook.SetAllowMoveRange(false);
    FBook.SetAllowDelete(false);
    FBook.SetAllowEditHeaders(false);
    FBook.SetAllowDesigner(false);
    FBook.SetAllowAutoFill(false);
    FBook.SetAllowCellTextDlg(false);
    // Set before the clearing, whose bounds check reads these limits back. With 3 fixed and 10
    // data rows the sheet ends at row 13.
    FBook.SetMaxRow(FFixedRows + FDataRows);
    FBook.SetMaxCol(FFixedCols + FDataCols);
    if (info.IsStandardTable) {
        if (FDataRows > 0 && FDataCols > 0)
            FBook.ClearRange(FFixedRows + 1, FFixedCols + 1, FFixedRows + FDataRows, FFixedCols + FDataCols,
                             F1ClearValues);
    } else {
        // Labels and macros can stand between the figures here, so cells are cleared one by one,
        // not as a block.
        for (const QString &cell : FFigureCells) {
            const int row = cell.section(u':', 0, 0).toInt(), col = cell.section(u':', 1, 1).toInt();
            if (row >= 1 && col >= 1 && row <= FBook.MaxRow() && col <= FBook.MaxCol())
                FBook.ClearRange(row, col, row, col, F1ClearValues);
        }
    }
    FBook.SetFixedRows(FFixedRows);
    FBook.SetFixedCols(FFixedCols);
    FBook.SetShowGridLines(true);

    if (info.IsStandardTable) {
        FillStandard(choice);
    } else {
        // The order matters: the macro lists must be full before they are looked up, and the
        // figures go in last so that they are not compared with macros.
        LoadUnitInfo(choice);
        ReplaceMacros();
        FillFreeForm(choice);
    }
    FBook.SetSelection(1, 1, 1, 1);
    return true;
}

// Rows of the package table for the unit and period, within the data area.
void TSeeDisk::FillStandard(const TSeeDiskChoice &choice)
{
    const QString table = GetZBDataTableName(choice.ClassID, choice.TBID, choice.ZBID);
    if (!PackageHas(FPackage, table))
        return;
    QSqlQuery query = PackageQuery(
        FPackage, QStringLiteral("SELECT * FROM %1 WHERE sDWID=? AND sStartDate=? AND sEndDate=?").arg(table),
        {choice.DWID, SqlDialect::DateText(choice.StartDate), SqlDialect::DateText(choice.EndDate)});
    while (query.next()) {
        const auto row = PackageInt(query.value(QStringLiteral("sRow")));
        // sRow counts from 1 inside the data area; a row outside it would land on the fixed header
        // or past the last row.
        if (!row || *row < 1 || *row > FDataRows)
            continue;
        // With 3 fixed rows and 1 fixed column, sRow 2 and C3 go to row 5, column 4. A column the
        // package lacks leaves its cells blank.
        for (int n = 1; n <= FDataCols; ++n) {
            const int column = query.record().indexOf(QStringLiteral("C%1").arg(n));
            if (column < 0)
                continue;
            if (const auto figure = Figure(query.value(column)))
                FBook.SetNumber(*row + FFixedRows, n + FFixedCols, *figure);
        }
    }
}

// The sub-table's cells of the unit and period, only where the layout has
// a data or total cell.
void TSeeDisk::FillFreeForm(const TSeeDiskChoice &choice)
{
    if (!PackageHas(FPackage, QStringLiteral("Rp_SJ_DataSpecial")))
        return;
    QSqlQuery query =
        PackageQuery(FPackage,
                     QStringLiteral("SELECT sRow, sCol, sData FROM Rp_SJ_DataSpecial WHERE sClassID=? AND "
                                    "sTBID=? AND sZBID=? AND sDWID=? AND sStartDate=? AND sEndDate=?"),
                     {choice.ClassID, choice.TBID, choice.ZBID, choice.DWID, SqlDialect::DateText(choice.StartDate),
                      SqlDialect::DateText(choice.EndDate)});
    while (query.next()) {
        const auto row = PackageInt(query.value(0));
        const auto col = PackageInt(query.value(1));
        // Positions here are those of the sheet itself, with no fixed rows or columns added,
        // unlike FillStandard().
        if (!row || !col || !FFigureCells.contains(CellKey(*row, *col)) || *row > FBook.MaxRow()
            || *col > FBook.MaxCol() || *row < 1 || *col < 1)
            continue;
        if (const auto figure = Figure(query.value(2)))
            FBook.SetNumber(*row, *col, *figure);
    }
}

// The item macros of the table set with the unit's values in the package,
// then the four name macros.
void TSeeDisk::LoadUnitInfo(const TSeeDiskChoice &choice)
{
    // The two lists run in step: the value at an index belongs to the macro at that index, so
    // whatever is added to one must be added to the other.
    FMacros.clear();
    FMacroValues.clear();
    QStringList itemIds;
    if (PackageHas(FPackage, QStringLiteral("Rp_TBItems"))) {
        QSqlQuery items = PackageQuery(
            FPackage,
            QStringLiteral("SELECT ItemID, ItemName FROM Rp_TBItems WHERE sClassID=? AND sTBID=? ORDER BY ItemOrder"),
            {choice.ClassID, choice.TBID});
        while (items.next()) {
            itemIds << PackageText(items.value(0), TextLength).trimmed();
            FMacros << QStringLiteral("&[") + PackageText(items.value(1), TextLength) + QLatin1Char(']');
            FMacroValues << QString();
        }
    }
    const QString table = GetDWInfoTableName(choice.ClassID, choice.TBID);
    if (PackageHas(FPackage, table)) {
        QSqlQuery row =
            PackageQuery(FPackage, QStringLiteral("SELECT * FROM %1 WHERE sDWID=?").arg(table), {choice.DWID});
        if (row.next())
            for (int i = 0; i < itemIds.size(); ++i) {
                // ItemID doubles as the column name in the unit information table. With no id, no
                // such column or a null, the value stays empty and the macro's cell becomes blank.
                const int column = itemIds[i].isEmpty() ? -1 : row.record().indexOf(itemIds[i]);
                if (column >= 0 && !row.isNull(column))
                    FMacroValues[i] = PackageText(row.value(column), TextLength);
            }
    }
    // Added last, so that the indexes of itemIds still match the start of both lists.
    FMacros << QStringLiteral("&[[系统名称]]") << QStringLiteral("&[[套表名称]]") << QStringLiteral("&[[子表名称]]")
            << QStringLiteral("&[[单位名称]]");
    FMacroValues << choice.ClassName << choice.TBName << choice.ZBName << choice.DWName;
}

void TSeeDisk::ReplaceMacros()
{
    for (int row = 1; row <= FBook.MaxRow(); ++row)
        for (int col = 1; col <= FBook.MaxCol(); ++col) {
            // The whole cell text must equal the macro, case included; a macro inside a longer
            // text stays as it is. If two items share a name, the first in ItemOrder wins.
            const int macro = FMacros.indexOf(FBook.Text(row, col));
            if (macro >= 0)
                FBook.SetText(row, col, FMacroValues.at(macro));
        }
}
