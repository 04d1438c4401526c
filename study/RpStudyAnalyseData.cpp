/*
 * Fills an analysis sheet that crosses two of indicator, unit and period for one value of the
 * third. Run lets PlanLines turn the lines into figure keys, marks lines unreadable when their
 * table set is refused or their table is absent, has FetchMissing read what FFetched lacks, and
 * writes the cells from that cache. Because the cache outlives a run, a later third value costs
 * queries just for figures not yet read. The keys FetchGroup rebuilds from database rows must
 * equal the planned ones, or a figure that was read shows as empty. NaN stands for "read, but no
 * figure".
 */
#include "RpStudyAnalyseData.h"

#include "DMConnUnt.h"
#include "RpStudyFunction_lib.h"
#include "TF1Book.h"

#include <QList>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// The data kind the sheet shows: the figures as reported.
constexpr int kReportedFlag = 2;
// Values bound per statement: within both engines' limits on placeholders
// and result columns, whatever the length of a line.
constexpr int kColumnsPerFetch = 256;
// These limits are powers of two, so the padding in Pieces cannot push a piece past them. The
// largest statement, on Rp_SJ_DataSpecial, binds 5 + 512 + 512 + 64 + 64 = 1157 values.
constexpr int kUnitsPerFetch = 512;
constexpr int kDatesPerFetch = 64;

// NaN is unequal to itself, so it has to be tested with std::isnan, not by comparison.
const double kNoFigure = std::numeric_limits<double>::quiet_NaN();

// A sheet line number of a list: a whole number from 1.
int ReadLineNumber(const QString &text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    // Refuses text that is no number as well as 0 and negatives. One bad entry fails the whole
    // list, since later numbers could no longer be paired with their bodies.
    if (!ok || number < 1)
        throw EStudyConditionError(QStringLiteral("分析表的行列号不正确：%1").arg(text).toStdString());
    return number;
}

QList<int> ReadLineNumbers(const QString &list)
{
    QList<int> numbers;
    for (const QString &text : TScriptParses::ReadList(list))
        numbers << ReadLineNumber(text);
    return numbers;
}

// The ids of an indicator's table set: its own, else those it is read under.
std::pair<int32_t, int32_t> IndicatorTableSet(const TStudyIndicatorBody &body, int32_t classId, int32_t tbId)
{
    return body.HasIds ? std::pair{body.ClassID, body.TBID} : std::pair{classId, tbId};
}

// The list cut into pieces of at most size items, each piece padded by its
// last item to a power of two: a handful of statement texts serve every run.
template <typename T>
QList<QList<T>> Pieces(QList<T> items, int size)
{
    // The items come from sets, whose order is arbitrary; sorting gives the same columns the same
    // statement text each time.
    std::sort(items.begin(), items.end());
    QList<QList<T>> pieces;
    for (qsizetype at = 0; at < items.size(); at += size) {
        QList<T> piece = items.mid(at, size);
        // With size 512, 600 units make pieces of 512 and 88, the second padded to 128. The
        // repeats are harmless: an IN list ignores them, and a repeated sum column writes the same
        // figure under the same key again.
        qsizetype padded = 1;
        while (padded < piece.size())
            padded *= 2;
        while (piece.size() < padded)
            piece << piece.last();
        pieces << piece;
    }
    return pieces;
}

QString Placeholders(qsizetype count)
{
    // The text starts with one mark, so count must be at least 1; Pieces yields no empty piece,
    // which keeps callers within that.
    QString text = QStringLiteral("?");
    for (qsizetype i = 1; i < count; ++i)
        text += QStringLiteral(",?");
    return text;
}

template <typename T>
void Bind(QVariantList &values, const QList<T> &items)
{
    // Values are matched by position, so Bind has to be called in the order in which the
    // placeholders stand in the statement.
    for (const T &item : items)
        values << QVariant::fromValue(item);
}

// A figure as the sheet shows it: 15 significant digits.
double Significant(double figure)
{
    // Writing and reading back drops binary noise: 0.1 + 0.2 is held as 0.30000000000000004 and
    // shows as 0.3. The buffer has room for 15 digits with sign, point and exponent.
    char digits[32];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, figure, std::chars_format::general, 15);
    double shown = figure;
    std::from_chars(digits, written.ptr, shown);
    return shown;
}

QDate ReadDate(const QString &text)
{
    // Keeps the year, month and day and drops a time behind them, so a date column that carries a
    // time still gives the planned key.
    return QDate::fromString(text.left(10), Qt::ISODate);
}

} // namespace

size_t qHash(const TStudyFigureKey &key, size_t seed)
{
    return qHashMulti(seed, key.Table, key.ClassID, key.TBID, key.ZBID, key.Row, key.Col, key.DWID,
                      key.Start.toJulianDay(), key.End.toJulianDay());
}

QString StudyPeriodName(const QString &fromDate, const QString &toDate)
{
    return fromDate == toDate ? fromDate : fromDate + QStringLiteral("至") + toDate;
}

// A third-condition unit belongs to one table set, so the indicators it is read for must come from
// that set, and the other way round. An indicator of set (1, 2) against a unit of set (1, 3) is
// refused; an indicator without ids of its own is compared by the set it would be read under. The
// first mismatch decides, and a period as third condition is not checked.
QString StudyThirdTableSetRefusal(const TTempletAnalyseParam &param)
{
    // Bodies that do not read are the run's to tell.
    const auto differs = [](const QString &body, int32_t classId, int32_t tbId, int32_t wantClass, int32_t wantTB) {
        try {
            return IndicatorTableSet(ParseIndicatorBody(body), classId, tbId) != std::pair{wantClass, wantTB};
        } catch (const EStudyConditionError &) {
            return false;
        }
    };
    if (param.ThirdKind == StudyKindUnit) {
        const QString indicators = param.RowKind == StudyKindIndicator ? param.RowConditions : param.ColConditions;
        for (const QString &body : TScriptParses::ReadList(indicators))
            if (differs(body, param.ClassID, param.TBID, param.ThirdClassID, param.ThirdTBID))
                return QStringLiteral("三维条件的单位与分析表的指标不属于同一套表！");
    } else if (param.ThirdKind == StudyKindIndicator) {
        for (const QString &body : TScriptParses::ReadList(param.ThirdValues))
            if (differs(body, param.ThirdClassID, param.ThirdTBID, param.ClassID, param.TBID))
                return QStringLiteral("三维条件的指标与分析表的单位不属于同一套表！");
    }
    return QString();
}

// The figures of one indicator row of one data table still to read.
struct TAnalyseData::TGroup
{
    QString Table;
    TStudyFigureKey Base; // table, special-value ids, row
    // The sets span a full cross product, which may read more than the cells asked for; the
    // surplus lands in the cache too.
    QSet<int32_t> Cols, Units;
    QSet<QDate> Starts, Ends;
    // The exact keys the cells need, kept so that those without a database row can be marked as
    // read.
    QList<TStudyFigureKey> Wanted;
    bool Read = false;
};

TAnalyseData::TAnalyseData(TDMConn &conn, TStudyClock clock)
    : FConn(conn), FClock(clock ? std::move(clock) : [] { return QDate::currentDate(); })
{}

// 0 when the rows hold the indicators, 1 when the columns do, 2 when neither does and the third
// value is the indicator.
int TAnalyseData::GetMode() const
{
    if (FParam.RowKind == StudyKindIndicator)
        return 0;
    return FParam.ColKind == StudyKindIndicator ? 1 : 2;
}

bool TAnalyseData::TableExists(const QString &name)
{
    const QString key = name.toLower();
    auto known = FTables.constFind(key);
    // A negative answer is stored as well, so a missing table is not looked up again while its
    // entry stands.
    if (known == FTables.cend())
        known = FTables.insert(key, FConn.TableExists(name));
    return known.value();
}

QList<TAnalyseData::TLine> TAnalyseData::PlanLines(const QString &thirdValue, QStringList &told)
{
    const int mode = GetMode();
    const bool columns = mode == 1;
    // A line is a sheet row, except in mode 1, where it is a column; in modes 0 and 1 a line
    // therefore holds one indicator.
    const QStringList lineBodies = TScriptParses::ReadList(columns ? FParam.ColConditions : FParam.RowConditions);
    const QStringList crossBodies = TScriptParses::ReadList(columns ? FParam.RowConditions : FParam.ColConditions);
    // The cells of a line vary by the periods or the units of the crossing
    // lines; the other dimension is fixed for the line: the third value's in
    // modes 0 and 1, the line's own in mode 2.
    const bool periodsCross = (columns ? FParam.RowKind : FParam.ColKind) == StudyKindDate;
    // Read once, so all relative periods of this plan refer to the same day even if midnight
    // passes.
    const QDate today = FClock();
    const auto period = [&](const QString &body) {
        return DateBodyPeriod(ParseDateBody(body), today.year(), today.month());
    };
    // The same fault often repeats on many lines; its text is passed on once.
    const auto tell = [&told](const EStudyConditionError &error) {
        const QString text = QString::fromStdString(error.what());
        if (!told.contains(text))
            told << text;
    };

    QList<int> lineNumbers, crossNumbers;
    QList<int32_t> crossUnits;
    QList<TStudyPeriod> crossPeriods;
    bool crossRead = true;
    try {
        lineNumbers = ReadLineNumbers(columns ? FParam.ColNumbers : FParam.RowNumbers);
        crossNumbers = ReadLineNumbers(columns ? FParam.RowNumbers : FParam.ColNumbers);
    } catch (const EStudyConditionError &error) {
        tell(error);
        // Without line numbers no cell can be addressed, so nothing is planned and the sheet is
        // left as it is.
        return {};
    }
    try {
        for (const QString &body : crossBodies) {
            if (periodsCross)
                crossPeriods << period(body);
            else
                crossUnits << ParseUnitBody(body);
        }
    } catch (const EStudyConditionError &error) {
        tell(error);
        // Planning goes on, because the cell positions are known: the lines are returned
        // unreadable and Run empties their cells instead of leaving old figures.
        crossRead = false;
    }

    QList<TLine> lines;
    // Bodies and numbers are paired by position and the shorter list sets the length: 5 bodies
    // with 4 numbers give 4 cells. This also keeps j within crossPeriods or crossUnits.
    const qsizetype cells = std::min(crossBodies.size(), crossNumbers.size());
    for (qsizetype i = 0; i < std::min(lineBodies.size(), lineNumbers.size()); ++i) {
        TLine line;
        line.Cells.resize(cells);
        for (qsizetype j = 0; j < cells; ++j) {
            // With lineNumbers[i] = 3 and crossNumbers[j] = 7 the cell is row 3, column 7, or row
            // 7, column 3 when lines are columns.
            line.Cells[j].Row = columns ? crossNumbers[j] : lineNumbers[i];
            line.Cells[j].Col = columns ? lineNumbers[i] : crossNumbers[j];
        }
        if (!crossRead) {
            lines << line;
            continue;
        }
        try {
            // The indicator of the line; a four-field body is read under the
            // template's table set (the third value's in mode 2), whatever
            // lines before it named.
            const TStudyIndicatorBody indicator = ParseIndicatorBody(mode == 2 ? thirdValue : lineBodies[i]);
            const auto [classId, tbId] = mode == 2 ? IndicatorTableSet(indicator, FParam.ThirdClassID, FParam.ThirdTBID)
                                                   : IndicatorTableSet(indicator, FParam.ClassID, FParam.TBID);
            const QString &fixed = mode == 2 ? lineBodies[i] : thirdValue;
            const int32_t fixedUnit = periodsCross ? ParseUnitBody(fixed) : 0;
            // A line's own period is a date body that may depend on today, while a third value is
            // already a period; hence the two parsers.
            const TStudyPeriod fixedPeriod = periodsCross ? TStudyPeriod()
                : mode == 2                               ? period(fixed)
                                                          : ParseStudyPeriod(fixed);
            line.Table = indicator.DataTable(classId, tbId);
            TStudyFigureKey key;
            key.Table = TableNumber(line.Table);
            // The query on Rp_SJ_DataSpecial filters by these ids, so they must be part of the
            // key. A standard table is told apart by its table number and its query uses no ids.
            if (!indicator.IsStandardTable) {
                key.ClassID = classId;
                key.TBID = tbId;
                key.ZBID = indicator.ZBID;
            }
            key.Row = indicator.Row;
            key.Col = indicator.Col;
            for (qsizetype j = 0; j < cells; ++j) {
                TStudyFigureKey &cell = line.Cells[j].Key;
                cell = key;
                cell.DWID = periodsCross ? fixedUnit : crossUnits[j];
                const TStudyPeriod &when = periodsCross ? crossPeriods[j] : fixedPeriod;
                cell.Start = when.Start;
                cell.End = when.End;
            }
            // Set after all keys are built: a body that raises halfway leaves the line unreadable,
            // with its positions intact.
            line.Readable = true;
        } catch (const EStudyConditionError &error) {
            tell(error);
        }
        lines << line;
    }
    return lines;
}

int32_t TAnalyseData::TableNumber(const QString &name)
{
    const QString key = name.toLower();
    auto known = FTableNumbers.constFind(key);
    // Numbers run from 1 in order of first use, and names differing in case share one. Keys then
    // compare and hash a number instead of a text.
    if (known == FTableNumbers.cend())
        known = FTableNumbers.insert(key, int32_t(FTableNumbers.size() + 1));
    return known.value();
}

QStringList TAnalyseData::Run(const QString &thirdValue, TF1Book &sheet, const std::function<void(int, int)> &progress)
{
    QStringList told;
    QList<TLine> lines = PlanLines(thirdValue, told);
    // A refusal concerns the whole sheet: each line becomes unreadable, and its text replaces
    // whatever the planning had told.
    const QString refusal = StudyThirdTableSetRefusal(FParam);
    for (TLine &line : lines) {
        if (!refusal.isEmpty()) {
            line.Readable = false;
        } else if (line.Readable && !TableExists(line.Table)) {
            line.Readable = false;
            // FReported outlives the run, so a missing table is told once, not again for each
            // third value; its lines are emptied each time.
            if (!FReported.contains(line.Table.toLower())) {
                FReported.insert(line.Table.toLower());
                told << QStringLiteral("数据表") + line.Table + QStringLiteral("还没有创建！");
            }
        }
    }
    if (!refusal.isEmpty())
        told = QStringList{refusal};

    const auto fill = [&](bool emptyAll) {
        for (const TLine &line : lines)
            for (const TCell &cell : line.Cells) {
                // A key not in the cache and a stored NaN both end as an empty cell, which keeps
                // "no figure" apart from a reported 0.
                const double figure = line.Readable && !emptyAll ? FFetched.value(cell.Key, kNoFigure) : kNoFigure;
                if (std::isnan(figure))
                    sheet.SetEntry(cell.Row, cell.Col, QString());
                else
                    sheet.SetNumber(cell.Row, cell.Col, Significant(figure));
            }
    };
    try {
        FetchMissing(lines, progress);
    } catch (...) {
        // No line keeps the figures of another third value.
        fill(true);
        throw;
    }
    fill(false);
    return told;
}

void TAnalyseData::FetchMissing(const QList<TLine> &lines, const std::function<void(int, int)> &progress)
{
    // Clears what one query can vary, leaving table, special-value ids and row. An indicator row
    // shown for 3 columns, 4 units and 2 periods thus forms one group instead of 24 reads.
    const auto groupOf = [](TStudyFigureKey key) {
        key.Col = key.DWID = 0;
        key.Start = key.End = QDate();
        return key;
    };
    QHash<TStudyFigureKey, TGroup> groups;
    for (const TLine &line : lines) {
        if (!line.Readable)
            continue;
        for (const TCell &cell : line.Cells) {
            // Cells stored as NaN are found here too, so a figure known to be absent is not
            // queried again.
            if (FFetched.contains(cell.Key))
                continue;
            TGroup &group = groups[groupOf(cell.Key)];
            group.Table = line.Table;
            group.Base = groupOf(cell.Key);
            group.Cols.insert(cell.Key.Col);
            group.Units.insert(cell.Key.DWID);
            group.Starts.insert(cell.Key.Start);
            group.Ends.insert(cell.Key.End);
            group.Wanted << cell.Key;
        }
    }
    // Groups are read when the first line that needs them comes up, so progress advances with the
    // work. A callback that throws stops the reading, and Run empties the sheet before passing the
    // exception on.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (progress)
            progress(int(i + 1), int(lines.size()));
        if (!lines[i].Readable)
            continue;
        for (const TCell &cell : lines[i].Cells) {
            auto group = groups.find(groupOf(cell.Key));
            // A cell may have no group, when all its figures were cached, or share one that an
            // earlier line has already read.
            if (group != groups.end() && !group->Read) {
                FetchGroup(*group);
                group->Read = true;
            }
        }
    }
}

void TAnalyseData::FetchGroup(const TGroup &group)
{
    const bool special = group.Table.compare(QLatin1String("Rp_SJ_DataSpecial"), Qt::CaseInsensitive) == 0;
    // Rp_SJ_DataSpecial holds one figure per row and takes columns as bound values; other tables
    // return each column as a sum of its own, so the lower limit on result columns applies.
    const QList<QList<int32_t>> colPieces = Pieces(group.Cols.values(), special ? kUnitsPerFetch : kColumnsPerFetch);
    const QList<QList<int32_t>> unitPieces = Pieces(group.Units.values(), kUnitsPerFetch);
    const QList<QList<QDate>> startPieces = Pieces(group.Starts.values(), kDatesPerFetch);
    const QList<QList<QDate>> endPieces = Pieces(group.Ends.values(), kDatesPerFetch);
    const QString periodTerms = QStringLiteral(" AND sStartDate IN (%1) AND sEndDate IN (%2)");

    // Each combination of pieces is one statement: 300 columns of a standard table and 600 units
    // with few dates make 2 x 2 = 4.
    for (const QList<int32_t> &cols : colPieces)
        for (const QList<int32_t> &units : unitPieces)
            for (const QList<QDate> &starts : startPieces)
                for (const QList<QDate> &ends : endPieces) {
                    // Table and column names come from validated whole numbers;
                    // every value is bound.
                    QString sql;
                    QVariantList values;
                    if (special) {
                        sql = QStringLiteral("SELECT sDWID, sStartDate, sEndDate, sCol, SUM(sData) FROM "
                                             "Rp_SJ_DataSpecial WHERE sClassID = ? AND sTBID = ? AND sZBID = ? AND "
                                             "sRow = ? AND sFlag = ? AND sCol IN (%1) AND sDWID IN (%2)")
                                  .arg(Placeholders(cols.size()), Placeholders(units.size()))
                            + periodTerms.arg(Placeholders(starts.size()), Placeholders(ends.size()))
                            + QStringLiteral(" GROUP BY sDWID, sStartDate, sEndDate, sCol");
                        // The order follows the question marks: ids, row, flag and columns here,
                        // then units, start dates and end dates below.
                        values << group.Base.ClassID << group.Base.TBID << group.Base.ZBID << group.Base.Row
                               << kReportedFlag;
                        Bind(values, cols);
                    } else {
                        QStringList sums;
                        for (int32_t col : cols)
                            sums << QStringLiteral("SUM(C%1)").arg(col);
                        sql = QStringLiteral("SELECT sDWID, sStartDate, sEndDate, %1 FROM %2 WHERE sRow = ? AND "
                                             "sFlag = ? AND sDWID IN (%3)")
                                  .arg(sums.join(QLatin1Char(',')), group.Table, Placeholders(units.size()))
                            + periodTerms.arg(Placeholders(starts.size()), Placeholders(ends.size()))
                            + QStringLiteral(" GROUP BY sDWID, sStartDate, sEndDate");
                        values << group.Base.Row << kReportedFlag;
                    }
                    Bind(values, units);
                    Bind(values, starts);
                    Bind(values, ends);
                    TDMStatement &rows = FConn.OpenPrepared(sql, values);
                    ++FFetchCount;
                    while (rows.Next()) {
                        // Starts from the group's table, ids and row; the row read supplies unit,
                        // dates and column, the parts groupOf had cleared.
                        TStudyFigureKey key = group.Base;
                        key.DWID = rows.Int(0);
                        key.Start = ReadDate(rows.Text(1));
                        key.End = ReadDate(rows.Text(2));
                        if (special) {
                            key.Col = rows.Int(3);
                            FFetched.insert(key, rows.Figure(4));
                            continue;
                        }
                        for (qsizetype k = 0; k < cols.size(); ++k) {
                            key.Col = cols[k];
                            // Result columns 0 to 2 are the unit and the two dates, so the sum for
                            // cols[0] is column 3, for cols[1] column 4.
                            FFetched.insert(key, rows.Figure(int(3 + k)));
                        }
                    }
                }
    // What no row holds is empty, and read.
    for (const TStudyFigureKey &key : group.Wanted)
        if (!FFetched.contains(key))
            FFetched.insert(key, kNoFigure);
}
