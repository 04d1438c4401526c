/*
 * Finds the sub-tables without figures by letting the database aggregate their value columns.
 * CheckZBs goes through units, periods and sub-tables and asks IsZBEmpty about each combination.
 * IsZBEmpty adds the where-clause of that unit and period to a statement that Test builds once per
 * sub-table and keeps in FTests, then compares the answer with the one stored for an empty report.
 * The blocks collected in Lines finally go to the log file.
 */
#include "CheckEmptyTable_Lib.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "PublicVar_Lib.h"
#include "RpAssistLog.h"
#include "RpAssistProgress.h"
#include "RpKey_Lib.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The first value of a one-row statement's result.
int FirstValue(TDMConn &conn, const QString &sql)
{
    QSqlQuery query = conn.OpenQuery(sql);
    // No row gives -1, which matches neither stored answer (0 or 1), so the report then counts as
    // not empty.
    return query.next() ? query.value(0).toInt() : -1;
}

// "no value, or only 0" of one column, over the rows of the where-clause.
QString NoFigureCondition(const QString &column)
{
    // Both Max and Min are needed: -5 and 0 have a Max of 0 but a Min of -5, so they count as
    // figures. Aggregates skip NULL, and over no rows at all Max is NULL, so a report without rows
    // is empty too.
    return QStringLiteral("((Max(%1)=Min(%1) AND Max(%1)=0) OR (Max(%1) IS NULL))").arg(column);
}

} // namespace

// Keeps references, so both data modules must outlive this object. Monthly is read from the login
// globals only here; a later change there does not reach it.
TCheckEmptyTable::TCheckEmptyTable(TDMConn &conn, TDMRp &rp) : Monthly(LoginGlobals().IsMonthType), FConn(conn), FRp(rp)
{}

QString TCheckEmptyTable::FormatPeriodText(bool monthly, const QDate &startDate, const QDate &endDate)
{
    if (!monthly)
        return QString();
    const QString start = startDate.toString(QStringLiteral("yyyy.MM"));
    // Whole dates are compared, not months: 2024-03-01 twice gives 2024.03, while 2024-01-01 and
    // 2024-03-01 give 2024.01-2024.03.
    return startDate == endDate ? start : start + QLatin1Char('-') + endDate.toString(QStringLiteral("yyyy.MM"));
}

const TCheckEmptyTable::ZBTest &TCheckEmptyTable::Test(qint32 classId, qint32 tbId, qint32 zbId)
{
    const auto known = FTests.find({classId, tbId, zbId});
    if (known != FTests.end())
        return known->second;
    ZBTest test;
    QSqlQuery layout = FConn.OpenQuery(
        QStringLiteral("select sDataRows, sDataCols, sFixedrows, sFixedCols, sIsStandardTable from Rp_ZB where ")
        + GetZBWhere(classId, tbId, zbId));
    // Column 4 is sIsStandardTable by its place in the select list, so the two must change
    // together. A sub-table without a layout row is treated as not standard.
    test.standard = layout.next() && layout.value(4).toBool();
    // The conditional is written as CASE, which both engines know.
    if (!test.standard) {
        if (FRp.TableExists(QStringLiteral("Rp_SJ_DataSpecial")))
            test.select = QStringLiteral("SELECT CASE WHEN ") + NoFigureCondition(QStringLiteral("sData"))
                + QStringLiteral(" THEN 1 ELSE 0 END FROM Rp_SJ_DataSpecial Where ");
        // The two kinds answer in opposite ways: 1 means empty here, 0 means empty for a standard
        // table.
        test.emptyAnswer = 1;
        // The result is kept even without a statement, so a table created later is not noticed by
        // this object. References to map entries stay valid when others are inserted.
        return FTests[{classId, tbId, zbId}] = test;
    }
    const QString table = GetZBDataTableName(classId, tbId, zbId);
    int n = 0;
    if (FRp.TableExists(table)) {
        // The value columns C1 .. Cn, whatever case the engine gives their names.
        static const QRegularExpression valueColumn(QStringLiteral("^C[0-9]+$"),
                                                    QRegularExpression::CaseInsensitiveOption);
        // The condition 1=2 returns no rows, only the column names.
        const QSqlRecord record =
            FConn.OpenQuery(QStringLiteral("Select * from ") + table + QStringLiteral(" where 1=2")).record();
        for (int i = 0; i < record.count(); ++i)
            if (valueColumn.match(record.fieldName(i)).hasMatch())
                ++n;
    }
    // Names are rebuilt from the count, so the columns must be numbered from 1 without gaps: three
    // matches stand for C1, C2 and C3.
    if (n > 0) {
        QStringList conditions;
        for (int i = 1; i <= n; ++i)
            conditions << NoFigureCondition(QStringLiteral("C%1").arg(i));
        test.select = QStringLiteral("SELECT CASE WHEN ") + conditions.join(QStringLiteral(" AND "))
            + QStringLiteral(" THEN 0 ELSE 1 END FROM ") + table + QStringLiteral(" Where ");
    }
    test.emptyAnswer = 0;
    return FTests[{classId, tbId, zbId}] = test;
}

bool TCheckEmptyTable::IsZBEmpty(qint32 classId, qint32 tbId, qint32 dataKind, qint32 zbId, qint32 dwId,
                                 const QDate &startDate, const QDate &endDate)
{
    if (zbId == 0)
        return false;
    const ZBTest &test = Test(classId, tbId, zbId);
    // A missing data table, or one without value columns, is never empty.
    if (test.select.isEmpty())
        return false;
    const QString where = test.standard ? GetDWDateFlagWhere(dwId, dataKind, startDate, endDate)
                                        : GetZBDWFlagDateWhere(classId, tbId, zbId, dwId, dataKind, startDate, endDate);
    return FirstValue(FConn, test.select + where) == test.emptyAnswer;
}

bool TCheckEmptyTable::CheckZBs(qint32 classId, qint32 tbId, qint32 dataKind, const TRpCheckItems &zbs,
                                const TRpCheckItems &dws, const TRpCheckPeriods &periods, bool openFile)
{
    Lines.clear();
    {
        // The inner block ends the progress objects before the log is written and opened, also
        // when a query raises.
        TRpRunProgress progress;
        progress.Show(QStringLiteral("正在检测无数据信息，请稍候..."), QStringLiteral("检测"),
                      int(dws.size() * periods.size() * zbs.size()));
        const TRpRunProgressCloser closer(&progress);
        for (const TRpCheckItem &dw : dws)
            for (const TRpCheckPeriod &period : periods) {
                QStringList block;
                for (const TRpCheckItem &zb : zbs) {
                    // Steps before the test, so that skipped sub-tables count as well: 2 units, 3
                    // periods and 4 sub-tables make 24 steps.
                    progress.Step(1);
                    if (!IsZBEmpty(classId, tbId, dataKind, zb.ID, dw.ID, period.StartDate, period.EndDate))
                        continue;
                    // The heading is added with the first empty sub-table; a unit and period
                    // without one adds nothing to Lines.
                    if (block.isEmpty())
                        block << QString(68, QLatin1Char('='))
                              << dw.Name + QStringLiteral("    ")
                                + FormatPeriodText(Monthly, period.StartDate, period.EndDate)
                                + QStringLiteral("    下列表中无数据：");
                    block << QStringLiteral("    ") + zb.Name;
                }
                Lines << block;
            }
    }
    RemoveAssistLog(LogFileName);
    if (Lines.isEmpty())
        return false;
    const QString path = WriteAssistLog(LogFileName, Lines);
    if (!path.isEmpty() && openFile)
        OpenAssistLog(path);
    // Tells that empty sub-tables were found, even if the file could not be written.
    return true;
}
