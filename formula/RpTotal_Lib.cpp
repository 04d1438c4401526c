/*
 * Combines the stored figures, notes and person lists of several units and periods into one target
 * unit and period, chiefly with grouped SQL sums. AggregatePeriods checks its arguments, keeps the
 * run's key in members and reads the unit names; AggregateZB then takes one sub-table at a time.
 * It loads the layout and total method, prepares the scratch tables outside the transaction, and
 * runs the aggregation steps and the source record inside it. Collect brings grouped sums back
 * into maps, and CellValue picks from them by the method ReadMethod left in the members, so that
 * order matters. The optional calculations start only after the last sub-table is committed.
 */
#include "RpTotal_Lib.h"

#include "DBErrorText.h"
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "FormulaNumbers.h"
#include "KoClasses.h"
#include "PublicVar_Lib.h"
#include "RpCalc_Lib.h"
#include "RpKey_Lib.h"

#include <QSqlRecord>
#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

// Tags in the smType column that keep the three kinds of sums apart in one scratch table; Collect
// writes them and sorts rows into its maps by them.
enum SmType { smFirst = 1, smLast = 2, smSum = 4 };
// The sFlag value of the rows written here. The queries that read the sources spell the same 2 out
// in their SQL text, so the two must change together.
const int kTotalFlag = 2;
// Highest sIndex that AggregateNoteTexts reads; note numbers are not bounded by it.
const int kNoteCount = 10;

using CellMap = std::map<std::pair<qint32, qint32>, double>;

QString Joined(const QStringList &parts)
{
    return parts.join(QLatin1Char(','));
}

// Numbered("C%1", 3) gives C1, C2, C3. The position in the list is the column number, which
// Collect relies on when it stores value k under column k + 1.
QStringList Numbered(const QString &pattern, int count)
{
    QStringList parts;
    for (int k = 1; k <= count; ++k)
        parts << pattern.arg(k);
    return parts;
}

// True when the method part names no row, column or cell, which lets Collect leave out the pass
// for it.
bool IsEmpty(const TveParseTotalData &data)
{
    return data.Rows.empty() && data.Cols.empty() && data.Cells.empty();
}

// A cell is covered when it is named itself or when its whole row or whole column is.
bool Lists(const TveParseTotalData &data, qint32 row, qint32 col)
{
    return data.HasCell(row, col) || data.HasRow(row) || data.HasCol(col);
}

// The cells of a template range text: comma-delimited "row:col" entries, up
// to the first empty one; an entry that is not two numbers is left out.
std::vector<TvePoint> RangeCells(const QString &text)
{
    // For example "3:2,x:4,,5:1" yields only (3, 2): x is no number, and the empty entry ends the
    // list before 5:1.
    std::vector<TvePoint> cells;
    for (const QString &entry : SplitDelimitedText(text)) {
        if (entry.isEmpty())
            break;
        const QStringList parts = entry.split(QLatin1Char(':'));
        bool rowOk = false, colOk = false;
        const qint32 row = parts.value(0).trimmed().toInt(&rowOk);
        // With one part or more than two, colOk stays false, so "7" and "1:2:3" are both left out.
        const qint32 col = parts.size() == 2 ? parts.at(1).trimmed().toInt(&colOk) : 0;
        if (rowOk && colOk)
            cells.push_back({row, col});
    }
    return cells;
}

// Stored dates go through the same parser as the caller's period texts, so PeriodIndex can compare
// the two for equality.
QDate DateOf(const QVariant &value)
{
    return PeriodDateFromText(FieldText(value));
}

} // namespace

struct TveTotal::TableInfo
{
    qint32 zbId = 0;
    QString name;
    bool isStandardTable = true;
    // Standard cells are counted from the data area, free-form cells from the corner of the whole
    // grid; the fixed counts convert between the two.
    int fixedRows = 0, fixedCols = 0, dataRows = 0, dataCols = 0;
    QString groupExpr;
    QString personRange;
};

// The units and periods of a run, checked, with the SQL that selects them.
struct TveTotal::Sources
{
    // The order of both lists carries meaning: it ranks note texts and persons, and the first and
    // last periods are those at the ends of the list, whatever their dates.
    QList<qint32> units;
    QList<std::pair<QDate, QDate>> periods;
    QString unitList; // the ids, formatted by us, for "sDWID in (...)"

    // "((sStartDate=? and sEndDate=?) or ...)" for count periods.
    static QString PeriodWhere(int count)
    {
        // Each period adds two placeholders, so the values bound must come from PeriodValues with
        // the same count. A count of 0 would leave empty brackets; AggregatePeriods refuses an
        // empty period list, and the other calls pass 1.
        QStringList clauses;
        for (int i = 0; i < count; ++i)
            clauses << QStringLiteral("(sStartDate=? and sEndDate=?)");
        return QLatin1Char('(') + clauses.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    QVariantList PeriodValues(int first, int count) const
    {
        // Start and end alternate, in the order of the placeholders in PeriodWhere.
        QVariantList values;
        for (int i = first; i < first + count; ++i)
            values << periods.at(i).first << periods.at(i).second;
        return values;
    }
    QString AllPeriodsWhere() const { return PeriodWhere(int(periods.size())); }
    QVariantList AllPeriodValues() const { return PeriodValues(0, int(periods.size())); }
    int UnitIndex(qint32 dwId) const { return int(units.indexOf(dwId)); }
    int PeriodIndex(const QDate &start, const QDate &end) const
    {
        // A pair that is not found gives periods.size(), which sorts behind the listed periods; a
        // pair listed twice gives its first position.
        return int(std::find(periods.begin(), periods.end(), std::make_pair(start, end)) - periods.begin());
    }
};

// Results of one Collect. The maps are sparse, and periods is the divisor for averages. With a
// single period the first, the last and the sum are the same figure, so no separate maps are
// filled.
struct TveTotal::Aggregates
{
    int periods = 1;
    CellMap sum, first, last;
    bool hasFirst = false, hasLast = false; // else the sum stands for them (one period)

    static double At(const CellMap &map, qint32 row, qint32 col)
    {
        // A missing key counts as 0. A cell that takes the first period's value but has figures
        // only in the second therefore becomes 0 and does not fall back to the sum.
        const auto found = map.find({row, col});
        return found == map.end() ? 0 : found->second;
    }
    double First(qint32 row, qint32 col) const { return At(hasFirst ? first : sum, row, col); }
    double Last(qint32 row, qint32 col) const { return At(hasLast ? last : sum, row, col); }
    double Sum(qint32 row, qint32 col) const { return At(sum, row, col); }
};

// Only picks the names of the scratch tables; PrepareScratch creates them when the first sub-table
// needs them. Both references are kept, so the connection and the data module must outlive this
// object.
TveTotal::TveTotal(TDMConn &conn, TDMRp &rp)
    : FConn(conn), FRp(rp), FTmd(TvePublicVar::GetSessionTableName(QString(), QStringLiteral("_tmd"))),
      FTmdE(TvePublicVar::GetSessionTableName(QString(), QStringLiteral("_tmdE"))),
      FTmdNF(TvePublicVar::GetSessionTableName(QString(), QStringLiteral("_tmdNF")))
{}

TveTotal::~TveTotal()
{
    // FTmdCols and FSharedMade tell which tables were made, so an object that never aggregated
    // drops nothing.
    const SqlDialect &dialect = FConn.Dialect();
    if (FTmdCols >= 0)
        FConn.ExecSQL(dialect.DropTempTableIfExists(FTmd));
    if (FSharedMade) {
        FConn.ExecSQL(dialect.DropTempTableIfExists(FTmdE));
        FConn.ExecSQL(dialect.DropTempTableIfExists(FTmdNF));
    }
}

int TveTotal::AggregatePeriods(qint32 classId, qint32 tbId, const QStringList &zbIds, const QStringList &dwIds,
                               const QStringList &startDates, const QStringList &endDates, const QDate &startDate,
                               const QDate &endDate, qint32 targetDwId)
{
    // The helper methods take the run's key from these members instead of parameters. They are set
    // before the checks, so a refused call changes them too.
    ClassID = classId;
    TBID = tbId;
    StartDate = startDate;
    EndDate = endDate;
    TargetDWID = targetDwId;
    CalcErrors.clear();

    // Everything is checked before anything is written.
    QStringList refused;
    const QList<qint32> zbList = IdNumbers(zbIds, &refused);
    if (!refused.isEmpty())
        throw ETotalError(QStringLiteral("子表编号“%1”不是整数").arg(refused.first()));
    Sources sources;
    sources.units = IdNumbers(dwIds, &refused);
    if (!refused.isEmpty())
        throw ETotalError(QStringLiteral("单位编号“%1”不是整数").arg(refused.first()));
    // The ids are placed inside "in (...)" in the SQL, which needs at least one of them.
    if (sources.units.isEmpty())
        throw ETotalError(QStringLiteral("没有要汇总的单位"));
    sources.unitList = IdListSQL(sources.units);
    // Both lists are read with the same index, so a difference in length would leave a start
    // without its end.
    if (startDates.size() != endDates.size() || startDates.isEmpty())
        throw ETotalError(QStringLiteral("没有要汇总的期间"));
    for (int i = 0; i < startDates.size(); ++i) {
        const QDate start = PeriodDateFromText(startDates.at(i)), end = PeriodDateFromText(endDates.at(i));
        if (!start.isValid() || !end.isValid())
            throw ETotalError(QStringLiteral("汇总期间“%1 至 %2”不是日期").arg(startDates.at(i), endDates.at(i)));
        sources.periods.append({start, end});
    }
    if (!startDate.isValid() || !endDate.isValid())
        throw ETotalError(QStringLiteral("没有汇总到的期间"));

    // Callers are promised ETotalError, so a database error is rewrapped here; AggregateZB and
    // Calculate do the same for their own.
    try {
        ReadNames(sources);
    } catch (const EDatabaseError &error) {
        throw ETotalError(
            DatabaseErrorMessage(QStringLiteral("读取单位名称时出错"), QString::fromStdString(error.what())));
    }
    for (int c = 0; c < zbList.size(); ++c) {
        AggregateZB(zbList.at(c), sources);
        Progress(c * 10 + 10, int(zbList.size()));
    }
    // Runs after the whole loop, so the totals of each sub-table are committed before the first
    // formula is calculated.
    if (CalcAfter)
        Calculate(zbList);
    return 1;
}

// Each sub-table counts 10 for its aggregation and 10 for its calculation. With 3 sub-tables the
// maximum is 60: aggregation reports 10, 20, 30 and Calculate goes on with 40, 50, 60.
void TveTotal::Progress(int position, int count) const
{
    if (OnProgress)
        OnProgress(position, count * 20);
}

void TveTotal::ReadNames(const Sources &sources)
{
    // A unit without a row here gets no entry, and FNames.value then gives an empty name, for
    // which WriteComposition puts the id.
    FNames.clear();
    QSqlQuery query = FConn.OpenQuery(QStringLiteral("select sDWID, sName from Rp_DW where ")
                                      + GetTBFlagWhere(ClassID, TBID, kTotalFlag) + QStringLiteral(" and sDWID in (")
                                      + sources.unitList + QLatin1Char(')'));
    while (query.next())
        FNames.insert(query.value(0).toInt(), FieldText(query.value(1)).trimmed());
}

TveTotal::TableInfo TveTotal::ReadTableInfo(qint32 zbId)
{
    QSqlQuery query = FConn.OpenQuery(QStringLiteral("select sIsStandardTable, sFixedRows, sFixedCols, sDataRows, "
                                                     "sDataCols, sGroupExpr, sPersonRange, sName from Rp_ZB where ")
                                      + GetZBWhere(ClassID, TBID, zbId));
    // Thrown as ETotalError, which the EDatabaseError handler in AggregateZB lets pass with its
    // message unchanged.
    if (!query.next())
        throw ETotalError(QStringLiteral("读取数据时出错"));
    TableInfo info;
    info.zbId = zbId;
    info.isStandardTable = query.value(0).toBool();
    info.fixedRows = query.value(1).toInt();
    info.fixedCols = query.value(2).toInt();
    info.dataRows = query.value(3).toInt();
    info.dataCols = query.value(4).toInt();
    info.groupExpr = FieldText(query.value(5));
    info.personRange = FieldText(query.value(6)).trimmed();
    info.name = FieldText(query.value(7)).trimmed();
    return info;
}

// Replaces the method of the previous sub-table in the members. It has to run before Collect,
// which decides from them which passes to make, and before CellValue.
void TveTotal::ReadMethod(const TableInfo &info)
{
    // A yearly report has no months to take the first or last of.
    TveParseTotal method(Monthly ? info.groupExpr : QString());
    QString failure;
    // TryParse itself only says whether it worked; the wording comes through this callback, and
    // the last report is the one shown.
    method.OnError = [&failure](const QString &formulaText, const QString &errorText) {
        failure = formulaText.isEmpty() ? errorText : errorText + QLatin1Char('\n') + formulaText;
    };
    if (!method.TryParse())
        throw ETotalError(QStringLiteral("子表“%1”的汇总方式有错误：%2").arg(info.name, failure));
    FirstData = method.FirstData;
    LastData = method.LastData;
    AverageData = method.AverageData;
    RoundData = method.RoundData;
}

void TveTotal::AggregateZB(qint32 zbId, const Sources &sources)
{
    // Names the step under way for the error message; it gains the sub-table's name as soon as
    // that has been read.
    QString stage = QStringLiteral("读取子表");
    try {
        const TableInfo info = ReadTableInfo(zbId);
        ReadMethod(info);
        stage = QStringLiteral("汇总子表“%1”").arg(info.name);
        // A free-form sub-table passes 0 because its cells go through FTmdE, not through the table
        // with one column per data column.
        PrepareScratch(info.isStandardTable ? info.dataCols : 0);
        // The deletes and inserts of the steps below stand or fall together. A step whose table is
        // missing returns quietly, and the later steps still run.
        TDMConnTrans transaction(FConn);
        if (info.isStandardTable)
            AggregateStandard(zbId, info, sources);
        else
            AggregateFreeForm(zbId, info, sources);
        AggregateNoteNumbers(zbId, sources);
        AggregateNoteTexts(zbId, sources);
        AggregatePersons(zbId, info, sources);
        // Written in the same transaction as the figures, so the recorded sources and the stored
        // total change together.
        WriteComposition(zbId, sources);
        if (!transaction.Commit())
            throw EDatabaseError(FConn.LastErrorText().toStdString());
    } catch (const EDatabaseError &error) {
        throw ETotalError(DatabaseErrorMessage(stage + QStringLiteral("时出错"), QString::fromStdString(error.what())));
    }
}

// Uses the raising call, so a failed statement leaves the step at once and Commit is not reached.
void TveTotal::Exec(const QString &sql, const QVariantList &values)
{
    FConn.ExecSQLValuesOrRaise(sql, values);
}

void TveTotal::PrepareScratch(int dataCols)
{
    const SqlDialect &dialect = FConn.Dialect();
    auto make = [&](const QString &table, const QString &columns) {
        Exec(dialect.DropTempTableIfExists(table));
        Exec(dialect.CreateTempTable(table, columns));
    };
    // The flag is set only after both tables exist. If the second creation fails, the next call
    // starts again, and the drop in make removes what the first attempt left.
    if (!FSharedMade) {
        make(FTmdE, QStringLiteral("smType int, sRow int, sCol int, sData float"));
        make(FTmdNF, QStringLiteral("smType int, sIndex int, sData float"));
        FSharedMade = true;
    }
    // For sub-tables of 5, 3 and 8 columns the table is made with C1 to C5, kept for the second
    // and remade with C1 to C8 for the third. Spare columns do no harm, since Collect names the
    // columns it uses.
    if (dataCols > 0 && dataCols > FTmdCols) {
        make(FTmd, QStringLiteral("smType int, sRow int, ") + Joined(Numbered(QStringLiteral("C%1 float"), dataCols)));
        FTmdCols = dataCols;
    }
}

// Key and value columns must bear the same names in the source and the scratch table, because one
// list serves both sides of the insert. The where text may hold no placeholders of its own, as
// only period dates are bound.
TveTotal::Aggregates TveTotal::Collect(const QString &scratch, const QStringList &keys, const QStringList &values,
                                       const QString &from, const QString &where, const Sources &sources, bool byMethod)
{
    Aggregates aggregates;
    const int periodCount = int(sources.periods.size());
    aggregates.periods = periodCount;
    // With one period the extra pass would only repeat the sum, so it is skipped.
    aggregates.hasFirst = byMethod && periodCount > 1 && !IsEmpty(FirstData);
    aggregates.hasLast = byMethod && periodCount > 1 && !IsEmpty(LastData);

    QStringList sums;
    for (const QString &value : values)
        sums << QStringLiteral("Sum(%1)").arg(value);
    // Filled in two stages: %1 to %3 here, %4 to %8 for each pass. For the key sRow and the values
    // C1 and C2, the sum pass becomes "insert into T (smType,sRow,C1,C2) select
    // 4,sRow,Sum(C1),Sum(C2) from ... group by sRow".
    const QString insert =
        QStringLiteral("insert into %1 (smType,%2,%3) select %4,%2,%5 from %6 where %7 and %8 group by %2")
            .arg(scratch, Joined(keys), Joined(values));
    // The scratch table outlives the sub-table, and rows left from the previous one would mix with
    // these.
    Exec(QStringLiteral("delete from ") + scratch);
    auto fill = [&](SmType type, int first, int count) {
        Exec(insert.arg(int(type)).arg(Joined(sums), from, where, Sources::PeriodWhere(count)),
             sources.PeriodValues(first, count));
    };
    // With 4 periods this pass binds all 4 date pairs, the first-period pass only pair 0 and the
    // last-period pass only pair 3.
    fill(smSum, 0, periodCount);
    if (aggregates.hasFirst)
        fill(smFirst, 0, 1);
    if (aggregates.hasLast)
        fill(smLast, periodCount - 1, 1);

    QSqlQuery query =
        FConn.OpenQuery(QStringLiteral("select smType,%1,%2 from %3").arg(Joined(keys), Joined(values), scratch));
    // Column 0 is smType and the keys follow, so values start at 2 with one key and at 3 with two.
    const int valueStart = 1 + int(keys.size());
    while (query.next()) {
        const int type = query.value(0).toInt();
        CellMap &map = type == smFirst ? aggregates.first : type == smLast ? aggregates.last : aggregates.sum;
        const qint32 key = query.value(1).toInt();
        // Two keys are a cell with a single value. One key is a row whose values spread over
        // columns 1, 2 and so on; a note number thus ends up at (index, 1).
        if (keys.size() == 2) {
            map[{key, query.value(2).toInt()}] = query.value(valueStart).toDouble();
        } else {
            for (int k = 0; k < values.size(); ++k)
                map[{key, k + 1}] = query.value(valueStart + k).toDouble();
        }
    }
    return aggregates;
}

// The order decides when a cell is listed more than once: first, then last, then average, and the
// plain sum if none applies. For 2 units over 3 periods with a sum of 60 the average is 60 / 3 =
// 20, not 60 / 6. Rounding comes after the choice and looks for the cell itself in RoundData.
double TveTotal::CellValue(const Aggregates &aggregates, qint32 row, qint32 col) const
{
    double value;
    if (Lists(FirstData, row, col))
        value = aggregates.First(row, col);
    else if (Lists(LastData, row, col))
        value = aggregates.Last(row, col);
    else if (Lists(AverageData, row, col))
        value = aggregates.Sum(row, col) / aggregates.periods; // per period, whatever the number of units
    else
        value = aggregates.Sum(row, col);
    if (value != 0 && RoundData.HasCell(row, col))
        value = RoundToDigits(value, RoundData.GetDigits(row, col));
    return value;
}

void TveTotal::AggregateStandard(qint32 zbId, const TableInfo &info, const Sources &sources)
{
    const QString table = GetZBDataTableName(ClassID, TBID, zbId);
    // Returns before the delete, so figures already stored for the target stay untouched.
    if (!FRp.TableExists(table) || info.dataRows <= 0 || info.dataCols <= 0)
        return;
    // The select in Collect names C1 up to the last data column. Checking first gives the user a
    // clear message in place of an SQL error.
    if (FConn.ColumnCount(table) < kZBDataKeyColumns + info.dataCols)
        throw ETotalError(
            QStringLiteral("子表“%1”的数据表 %2 少于表样的 %3 列，未汇总").arg(info.name, table).arg(info.dataCols));
    // Summed before the delete below, because sources and target share one table: a target that is
    // also listed as a source would otherwise lose its figures before they were read.
    const Aggregates aggregates =
        Collect(FTmd, {QStringLiteral("sRow")}, Numbered(QStringLiteral("C%1"), info.dataCols), table,
                QStringLiteral("sFlag=2 and sDWID in (%1)").arg(sources.unitList), sources, true);

    // Runs even if no row follows, so a total that has become zero leaves no old figures behind.
    Exec(QStringLiteral("delete from %1 where sDWID=? and sStartDate=? and sEndDate=? and sFlag=?").arg(table),
         {TargetDWID, StartDate, EndDate, kTotalFlag});
    QVector<TZBDataRow> rows;
    // Goes by the layout, not by what was found, so stored rows beyond dataRows are not carried
    // over. Rows and columns count from 1, the Values vector from 0.
    for (qint32 row = 1; row <= info.dataRows; ++row) {
        TZBDataRow data{TargetDWID, StartDate, EndDate, kTotalFlag, row, QVector<double>(info.dataCols)};
        bool any = false;
        for (qint32 col = 1; col <= info.dataCols; ++col) {
            data.Values[col - 1] = CellValue(aggregates, row, col);
            any = any || data.Values[col - 1] != 0;
        }
        if (any) // rows of zeros are not stored
            rows.append(data);
    }
    // WriteZBData reports failure by its result; it is turned into an exception so that the
    // transaction is not committed.
    if (!rows.isEmpty() && !FRp.WriteZBData(table, info.dataCols, rows))
        throw EDatabaseError(FConn.LastErrorText().toStdString());
}

void TveTotal::AggregateFreeForm(qint32 zbId, const TableInfo &info, const Sources &sources)
{
    const QString table = QStringLiteral("Rp_SJ_DataSpecial");
    if (!FRp.TableExists(table))
        return;
    // This table holds the cells of many sub-tables, hence the sub-table condition beside the
    // units. As with standard tables, the sources are read before the target's cells are deleted.
    const Aggregates aggregates = Collect(
        FTmdE, {QStringLiteral("sRow"), QStringLiteral("sCol")}, {QStringLiteral("sData")}, table,
        GetZBWhere(ClassID, TBID, zbId) + QStringLiteral(" and sFlag=2 and sDWID in (%1)").arg(sources.unitList),
        sources, true);
    const QVariantList target{ClassID, TBID, zbId, TargetDWID, StartDate, EndDate, kTotalFlag};
    Exec(QStringLiteral("delete from Rp_SJ_DataSpecial where sClassID=? and sTBID=? and sZBID=? and sDWID=? and "
                        "sStartDate=? and sEndDate=? and sFlag=?"),
         target);
    // Cells count from the grid's corner here, so 2 fixed and 10 data rows allow rows 1 to 12.
    const qint32 rows = info.fixedRows + info.dataRows, cols = info.fixedCols + info.dataCols;
    // The sums cover every source period, so a cell found in the first or last period is among
    // these keys too.
    for (const auto &[cell, sum] : aggregates.sum) {
        const auto [row, col] = cell;
        if (row < 1 || row > rows || col < 1 || col > cols)
            continue;
        const double value = CellValue(aggregates, row, col);
        if (value != 0)
            Exec(QStringLiteral("insert into Rp_SJ_DataSpecial (sClassID,sTBID,sZBID,sDWID,sStartDate,sEndDate,sFlag,"
                                "sRow,sCol,sData) values (?,?,?,?,?,?,?,?,?,?)"),
                 target + QVariantList{row, col, value});
    }
}

void TveTotal::AggregateNoteNumbers(qint32 zbId, const Sources &sources)
{
    const QString table = QStringLiteral("Rp_SJ_NoteFloat");
    if (!FRp.TableExists(table))
        return;
    // The total method speaks of cells, not notes, so byMethod is false and each index takes the
    // plain sum over units and periods.
    const Aggregates aggregates = Collect(FTmdNF, {QStringLiteral("sIndex")}, {QStringLiteral("sData")}, table,
                                          GetZBWhere(ClassID, TBID, zbId)
                                              + QStringLiteral(" and sFlag=2 and sDWID in (%1)").arg(sources.unitList),
                                          sources, false);
    const QVariantList target{ClassID, TBID, zbId, TargetDWID, StartDate, EndDate, kTotalFlag};
    Exec(QStringLiteral("delete from Rp_SJ_NoteFloat where sClassID=? and sTBID=? and sZBID=? and sDWID=? and "
                        "sStartDate=? and sEndDate=? and sFlag=?"),
         target);
    // key.first is the note's index. Unlike figures, sums of 0 are stored as well.
    for (const auto &[key, sum] : aggregates.sum)
        Exec(QStringLiteral("insert into Rp_SJ_NoteFloat (sClassID,sTBID,sZBID,sDWID,sStartDate,sEndDate,sFlag,sIndex,"
                            "sData) values (?,?,?,?,?,?,?,?,?)"),
             target + QVariantList{key.first, sum});
}

void TveTotal::AggregateNoteTexts(qint32 zbId, const Sources &sources)
{
    const QString table = QStringLiteral("Rp_SJ_NoteText");
    if (!FRp.TableExists(table))
        return;
    // One source text with its place in the result. The joining is done in memory because it
    // follows the caller's order of units, which the table does not know.
    struct Piece
    {
        int index, unit, period;
        QString text;
    };
    std::vector<Piece> pieces;
    QSqlQuery query =
        FConn.OpenQuery(QStringLiteral("select sIndex, sDWID, sStartDate, sEndDate, sData from Rp_SJ_NoteText where ")
                            + GetZBWhere(ClassID, TBID, zbId)
                            + QStringLiteral(" and sFlag=2 and sDWID in (%1) and sIndex between 1 and %2 and ")
                                  .arg(sources.unitList)
                                  .arg(kNoteCount)
                            + sources.AllPeriodsWhere(),
                        sources.AllPeriodValues());
    while (query.next()) {
        const QString text = FieldText(query.value(4));
        // Blank notes are dropped before the unit's name is added, so they leave no bare "[name]"
        // in the result.
        if (text.trimmed().isEmpty())
            continue;
        const qint32 dwId = query.value(1).toInt();
        // Units X and Y with the notes "ok" and "late" give "[X]ok [Y]late " for that index.
        pieces.push_back({query.value(0).toInt(), sources.UnitIndex(dwId),
                          sources.PeriodIndex(DateOf(query.value(2)), DateOf(query.value(3))),
                          QLatin1Char('[') + FNames.value(dwId) + QLatin1Char(']') + text + QLatin1Char(' ')});
    }
    // Unit after unit as listed, each in period order.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) {
        return std::tie(a.index, a.unit, a.period) < std::tie(b.index, b.unit, b.period);
    });
    std::map<int, QString> texts;
    for (const Piece &piece : pieces)
        texts[piece.index] += piece.text;

    const QVariantList target{ClassID, TBID, zbId, TargetDWID, StartDate, EndDate, kTotalFlag};
    // The source texts are already in memory, so the target may itself be one of the units. A
    // target without any source text ends up with no row.
    Exec(QStringLiteral("delete from Rp_SJ_NoteText where sClassID=? and sTBID=? and sZBID=? and sDWID=? and "
                        "sStartDate=? and sEndDate=? and sFlag=?"),
         target);
    for (const auto &[index, text] : texts)
        Exec(QStringLiteral("insert into Rp_SJ_NoteText (sClassID,sTBID,sZBID,sDWID,sStartDate,sEndDate,sFlag,sIndex,"
                            "sData) values (?,?,?,?,?,?,?,?,?)"),
             target + QVariantList{index, text});
}

void TveTotal::AggregatePersons(qint32 zbId, const TableInfo &info, const Sources &sources)
{
    const QString table = GetZBPersonTableName(ClassID, TBID, zbId);
    if (info.personRange.isEmpty() || !FRp.TableExists(table))
        return;
    // The person items that are columns of the table, so only names it has reach the SQL.
    const QSqlRecord columns = FConn.OpenQuery(QStringLiteral("select * from %1 where 1=0").arg(table)).record();
    QStringList items;
    QSqlQuery itemQuery = FConn.OpenQuery(QStringLiteral("select sItemID from Rp_BiuldItems where ")
                                          + GetZBWhere(ClassID, TBID, zbId) + QStringLiteral(" order by sItemOrder"));
    while (itemQuery.next()) {
        const QString item = FieldText(itemQuery.value(0)).trimmed();
        // An item listed twice is taken once, since an insert cannot name a column twice. The
        // order of items is then shared by the select, the insert and Person::values.
        for (int i = 0; i < columns.count(); ++i)
            if (SqlDialect::SameName(columns.fieldName(i), item) && !SqlDialect::ContainsName(items, item))
                items << item;
    }
    if (items.isEmpty())
        return;

    std::set<std::pair<qint32, qint32>> cells;
    for (const TvePoint &cell : RangeCells(info.personRange)) {
        // The range text counts from the grid's corner, but persons of a standard table are stored
        // by data-area cell. With 2 fixed rows and 1 fixed column, the entry 5:3 means cell (3,
        // 2).
        if (info.isStandardTable)
            cells.insert({cell.Row - info.fixedRows, cell.Col - info.fixedCols});
        else
            cells.insert({cell.Row, cell.Col});
    }

    struct Person
    {
        std::pair<qint32, qint32> cell;
        int unit, period;
        double dispOrder, id;
        QVariantList values;
    };
    std::vector<Person> persons;
    QSqlQuery query = FConn.OpenQuery(
        QStringLiteral("select sRow, sCol, sDWID, sStartDate, sEndDate, sDispOrder, sID, %1 from %2 where sFlag=2 and "
                       "sDWID in (%3) and ")
                .arg(Joined(items), table, sources.unitList)
            + sources.AllPeriodsWhere(),
        sources.AllPeriodValues());
    while (query.next()) {
        const std::pair<qint32, qint32> cell{query.value(0).toInt(), query.value(1).toInt()};
        // Persons in cells outside the range are not copied, and the delete below leaves such
        // cells of the target alone too.
        if (!cells.count(cell))
            continue;
        Person person{cell,
                      sources.UnitIndex(query.value(2).toInt()),
                      sources.PeriodIndex(DateOf(query.value(3)), DateOf(query.value(4))),
                      query.value(5).toDouble(),
                      query.value(6).toDouble(),
                      {}};
        // Seven fixed columns come before the items in the select; adding one there shifts this
        // offset.
        for (int i = 0; i < items.size(); ++i)
            person.values << query.value(7 + i);
        persons.push_back(std::move(person));
    }
    // One list per cell: unit after unit as listed, each unit's persons in their own order.
    std::stable_sort(persons.begin(), persons.end(), [](const Person &a, const Person &b) {
        return std::tie(a.cell, a.unit, a.period, a.dispOrder, a.id)
            < std::tie(b.cell, b.unit, b.period, b.dispOrder, b.id);
    });

    const QVariantList target{TargetDWID, StartDate, EndDate, kTotalFlag};
    // The persons are already in memory, so clearing the target loses nothing even when it is one
    // of the sources. Cells without any source person are emptied as well.
    for (const auto &[row, col] : cells)
        Exec(QStringLiteral("delete from %1 where sDWID=? and sStartDate=? and sEndDate=? and sFlag=? and sRow=? and "
                            "sCol=?")
                 .arg(table),
             target + QVariantList{row, col});
    const QString insert =
        QStringLiteral("insert into %1 (sDWID,sStartDate,sEndDate,sFlag,sRow,sCol,sID,sDispOrder,%2) values "
                       "(?,?,?,?,?,?,?,?,%3)")
            .arg(table, Joined(items), Joined(QStringList(items.size(), QStringLiteral("?"))));
    int number = 0;
    std::pair<qint32, qint32> current{0, 0};
    for (const Person &person : persons) {
        // Restarts at each new cell, which works because the sort puts the cell first. Two persons
        // in (3, 2) and one in (4, 2) get 1, 2 and 1. The number replaces both sID and sDispOrder,
        // since persons from different units could bring the same ones.
        number = person.cell == current ? number + 1 : 1;
        current = person.cell;
        Exec(insert, target + QVariantList{current.first, current.second, number, number} + person.values);
    }
}

void TveTotal::WriteComposition(qint32 zbId, const Sources &sources)
{
    // ids and names match entry for entry, as do starts and ends. A unit without a name gets its
    // id, so no entry is empty and the lists stay in step.
    QStringList ids, names, starts, ends;
    for (const qint32 id : sources.units) {
        ids << QString::number(id);
        const QString name = FNames.value(id);
        names << (name.isEmpty() ? QString::number(id) : name);
    }
    for (const auto &[start, end] : sources.periods) {
        starts << SqlDialect::DateText(start);
        ends << SqlDialect::DateText(end);
    }
    // Deleting first keeps one record per target and period, describing the latest run.
    Exec(QStringLiteral("delete from Rp_TotalFC where sClassID=? and sTBID=? and sZBID=? and sDWID=? and "
                        "sStartDate=? and sEndDate=?"),
         {ClassID, TBID, zbId, TargetDWID, StartDate, EndDate});
    Exec(QStringLiteral("insert into Rp_TotalFC (sClassID,sTBID,sZBID,sDWID,sStartDate,sEndDate,sDWIDs,sDWNames,"
                        "sStartDates,sEndDates) values (?,?,?,?,?,?,?,?,?,?)"),
         {ClassID, TBID, zbId, TargetDWID, StartDate, EndDate, DelimitedText(ids), DelimitedText(names),
          DelimitedText(starts), DelimitedText(ends)});
}

// Works on totals already committed: a database error here ends the remaining calculations, but
// the aggregated figures stay.
void TveTotal::Calculate(const QList<qint32> &zbIds)
{
    TveRpCalc calc(FConn, FRp);
    calc.InTableOnly = InTableOnly;
    calc.Monthly = Monthly;
    for (int c = 0; c < zbIds.size(); ++c) {
        try {
            calc.Calculate(ClassID, TBID, kTotalFlag, zbIds.at(c), TargetDWID, QString(), QString(), QString(),
                           QString(), StartDate, EndDate);
        } catch (const EDatabaseError &error) {
            throw ETotalError(
                DatabaseErrorMessage(QStringLiteral("汇总后计算时出错"), QString::fromStdString(error.what())));
        }
        CalcErrors << calc.Errors;
        Progress(int(zbIds.size()) * 10 + c * 10 + 10, int(zbIds.size()));
    }
}
