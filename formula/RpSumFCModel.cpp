/*
 * Breaks one total cell down into the units and periods recorded for it in Rp_TotalFC, as a grid
 * of texts. Row 1 stands for the total and each further row for a unit; column 1 holds the names
 * and the columns after it the figures. Load reads the composition, sizes the grid, lets
 * ReadFigures fill it and completes row 1 last. JumpTarget relies on the same layout to turn a
 * grid position back into a unit, a period and a cell.
 */
#include "RpSumFCModel.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "FormulaNumbers.h"
#include "KoClasses.h"
#include "RpKey_Lib.h"

namespace {

const QString kNoFigure = QStringLiteral("空");

// "2024.3", or "2024.1-2024.3" for a period of several months.
QString PeriodHeading(const QDate &start, const QDate &end)
{
    auto month = [](const QDate &date) { return QStringLiteral("%1.%2").arg(date.year()).arg(date.month()); };
    return start == end ? month(start) : month(start) + QLatin1Char('-') + month(end);
}

} // namespace

QString TRpSumFCModel::Text(int row, int col) const
{
    if (row < 1 || row > MaxRow || col < 1 || col > MaxCol)
        return QString();
    return FCells[size_t((row - 1) * MaxCol + col - 1)];
}

QString &TRpSumFCModel::At(int row, int col)
{
    // Unlike Text this does not test the bounds, so callers must stay within 1..MaxRow and
    // 1..MaxCol after FCells has been sized.
    return FCells[size_t((row - 1) * MaxCol + col - 1)];
}

void TRpSumFCModel::Clear()
{
    DWIDs.clear();
    DWNames.clear();
    StartDates.clear();
    EndDates.clear();
    ColHeadings.clear();
    FCells.clear();
    MaxRow = MaxCol = 0;
}

bool TRpSumFCModel::Load(TDMConn &conn, const TRpSumFCPar &par, bool monthly, const QString &dwName,
                         const QString &cellText)
{
    // Clearing before the query means that a missing record leaves a grid of 0 rows, for which
    // Text answers an empty string and JumpTarget nothing.
    Clear();
    FPar = par;
    FMonthly = monthly;
    QSqlQuery composition =
        conn.OpenQuery(QStringLiteral("select sDWIDs, sDWNames, sStartDates, sEndDates from Rp_TotalFC where "
                                      "sClassID=? and sTBID=? and sZBID=? and sDWID=? and sStartDate=? and sEndDate=?"),
                       {par.ClassID, par.TBID, par.ZBID, par.DWID, par.StartDate, par.EndDate});
    if (!composition.next())
        return false;
    DWIDs = SplitDelimitedText(FieldText(composition.value(0)));
    DWNames = SplitDelimitedText(FieldText(composition.value(1)));
    StartDates = SplitDelimitedText(FieldText(composition.value(2)));
    EndDates = SplitDelimitedText(FieldText(composition.value(3)));
    composition.finish();
    // The stored lists may differ in length. A unit without a name shows its id, and a period
    // without an end date ends where it starts; later code indexes EndDates by positions in
    // StartDates and depends on this.
    while (DWNames.size() < DWIDs.size())
        DWNames << DWIDs.at(DWNames.size());
    while (EndDates.size() < StartDates.size())
        EndDates << StartDates.at(EndDates.size());

    // Stored ids may come from another site: only numbers reach the SQL.
    const QList<qint32> units = IdNumbers(DWIDs);
    if (!units.isEmpty()) {
        QSqlQuery names = conn.OpenQuery(QStringLiteral("select sName, sDWID from Rp_DW where ")
                                         + GetTBFlagWhere(par.ClassID, par.TBID, 2) + QStringLiteral(" and sDWID in (")
                                         + IdListSQL(units) + QLatin1Char(')'));
        while (names.next()) {
            // The name in Rp_DW replaces the stored one; a unit that is not found there keeps what
            // the record says.
            const int line = DWIDs.indexOf(names.value(1).toString());
            if (line >= 0)
                DWNames[line] = FieldText(names.value(0)).trimmed();
        }
    }

    // One row for the total plus one per unit, and one column for names plus one per period when
    // monthly, else a single figure column. So 3 units and 2 periods give 4 x 3 cells monthly and
    // 4 x 2 otherwise.
    MaxRow = int(DWIDs.size()) + 1;
    MaxCol = monthly ? int(StartDates.size()) + 1 : 2;
    FCells.assign(size_t(MaxRow * MaxCol), kNoFigure);
    ColHeadings << QStringLiteral("(%1行,%2列)").arg(par.Row).arg(par.Col);
    // Period k belongs to grid column k + 2, hence the bound; a grid that is not monthly shows
    // only the first period, headed by the first four characters of its start date.
    for (int k = 0; k + 2 <= MaxCol && k < StartDates.size(); ++k)
        ColHeadings << (monthly
                            ? PeriodHeading(PeriodDateFromText(StartDates.at(k)), PeriodDateFromText(EndDates.at(k)))
                            : StartDates.at(k).left(4) + QStringLiteral(" 年"));
    while (ColHeadings.size() < MaxCol)
        ColHeadings << QString();
    At(1, 1) = dwName;
    for (int i = 0; i < DWNames.size(); ++i)
        At(i + 2, 1) = DWNames.at(i);
    if (!units.isEmpty())
        ReadFigures(conn, units);
    // The sums are built from the cell texts, so they must follow ReadFigures. Without monthly
    // columns the total is not added up but taken from the caller's text.
    if (monthly)
        SumColumns();
    else if (MaxCol >= 2)
        At(1, 2) = cellText;
    return true;
}

void TRpSumFCModel::ReadFigures(TDMConn &conn, const QList<qint32> &units)
{
    const QString unitList = IdListSQL(units);
    QSqlQuery figures;
    if (FPar.IsStandardTable) {
        // A standard table has one database column per data column, so column 5 is read from C5. A
        // column name cannot be a bound parameter and goes into the text. Returning early leaves
        // every figure at its initial 空.
        const QString table = GetZBDataTableName(FPar.ClassID, FPar.TBID, FPar.ZBID);
        // A column the table does not have holds no figure.
        if (FPar.Col < 1 || conn.ColumnCount(table) < kZBDataKeyColumns + FPar.Col)
            return;
        figures = conn.OpenQuery(QStringLiteral("select sDWID, sStartDate, sEndDate, C%1 from %2 where sRow=? and "
                                                "sFlag=2 and sDWID in (%3)")
                                     .arg(FPar.Col)
                                     .arg(table, unitList),
                                 {FPar.Row});
    } else {
        if (!conn.TableExists(QStringLiteral("Rp_SJ_DataSpecial")))
            return;
        figures =
            conn.OpenQuery(QStringLiteral("select sDWID, sStartDate, sEndDate, sData from Rp_SJ_DataSpecial "
                                          "where ")
                               + GetZBWhere(FPar.ClassID, FPar.TBID, FPar.ZBID)
                               + QStringLiteral(" and sRow=? and sCol=? and sFlag=2 and sDWID in (%1)").arg(unitList),
                           {FPar.Row, FPar.Col});
    }
    while (figures.next()) {
        if (figures.value(3).isNull())
            continue;
        const QString text = FormatGeneral15(figures.value(3).toDouble());
        // Zero is treated like null: the cell keeps its 空, as if no record existed.
        if (text == QLatin1String("0"))
            continue;
        const QString dwId = figures.value(0).toString();
        const QDate start = PeriodDateFromText(FieldText(figures.value(1)));
        const QDate end = PeriodDateFromText(FieldText(figures.value(2)));
        // The search does not stop at a match, so a unit or period listed twice gets the figure in
        // each place, and SumColumns counts each. Periods are compared as dates, not as texts, and
        // both ends must agree.
        for (int i = 0; i < DWIDs.size(); ++i) {
            if (DWIDs.at(i).trimmed() != dwId)
                continue;
            for (int k = 0; k + 2 <= MaxCol && k < StartDates.size(); ++k)
                if (PeriodDateFromText(StartDates.at(k)) == start && PeriodDateFromText(EndDates.at(k)) == end)
                    At(i + 2, k + 2) = text;
        }
    }
}

void TRpSumFCModel::SumColumns()
{
    for (int col = 2; col <= MaxCol; ++col) {
        double sum = 0;
        // Texts that are not numbers are skipped: 1200, 空 and 300 add up to 1500. Row 1 is left
        // out because it receives the result.
        for (int row = 2; row <= MaxRow; ++row) {
            bool isNumber = false;
            const double number = Text(row, col).toDouble(&isNumber);
            if (isNumber)
                sum += number;
        }
        // A sum of 0, also that of a column without figures, is shown as an empty cell.
        At(1, col) = sum == 0 ? QString() : FormatGeneral15(sum);
    }
}

std::optional<TRpSumFCJump> TRpSumFCModel::JumpTarget(int row, int col) const
{
    if (row < 1 || row > MaxRow || col < 1 || col > MaxCol)
        return std::nullopt;
    TRpSumFCJump jump;
    jump.DWName = Text(row, 1);
    jump.Row = FPar.Row;
    jump.Col = FPar.Col;
    jump.IsStandardTable = FPar.IsStandardTable;
    if (row == 1) {
        jump.DWID = FPar.DWID;
    } else {
        bool ok = false;
        // Row 2 is the first unit, so row 4 takes DWIDs entry 2. An id that is not a number gives
        // no target.
        jump.DWID = DWIDs.at(row - 2).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    // The corner cell stands for the total itself and keeps the period it was loaded with.
    if (row == 1 && col == 1) {
        jump.StartDate = FPar.StartDate;
        jump.EndDate = FPar.EndDate;
        return jump;
    }
    // A unit's name leads to the first period; otherwise column 4 means period 2, counted from 0.
    const int period = col == 1 ? 0 : col - 2;
    // Can happen when no periods are stored, as a grid that is not monthly has two columns even
    // then.
    if (period >= StartDates.size())
        return std::nullopt;
    jump.StartDate = PeriodDateFromText(StartDates.at(period));
    jump.EndDate = PeriodDateFromText(EndDates.at(period));
    if (!jump.StartDate.isValid() || !jump.EndDate.isValid())
        return std::nullopt;
    return jump;
}
