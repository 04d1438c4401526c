#include "RpEntryTotalSave.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpDWUnits.h"
#include "veTempletInfo.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int32_t TotalFlag = 2;

// The aggregation unit of that name in the report's table set, created when missing.
int32_t TotalUnit(TDMConn &conn, const TRpSelZBDW &report)
{
    QSqlQuery source =
        conn.OpenQuery(QStringLiteral("select sName from Rp_DW where sClassID=? and sTBID=? and sDWID=? and sFlag=?"),
                       {report.ClassID, report.TBID, report.DWID, report.Flag});
    if (!source.next())
        throw EDatabaseError(QStringLiteral("单位 %1 不存在").arg(report.DWID).toStdString());
    const QString name = source.value(0).toString();
    source.finish();
    const auto find = [&]() -> int32_t {
        QSqlQuery unit = conn.OpenQuery(
            QStringLiteral("select sDWID from Rp_DW where sClassID=? and sTBID=? and sFlag=? and sName=?"),
            {report.ClassID, report.TBID, TotalFlag, name});
        return unit.next() ? unit.value(0).toInt() : -1;
    };
    int32_t id = find();
    if (id >= 0)
        return id;
    switch (AddDWUnit(conn, {report.ClassID, report.TBID, TotalFlag}, name, id)) {
    case TRpDWAdd::Added: return id;
    case TRpDWAdd::NameExists: // another session added it meanwhile
        return find();
    case TRpDWAdd::Failed: break;
    }
    throw EDatabaseError(conn.LastErrorText().toStdString());
}

// Replaces the target unit's rows of a table (where: the rest of their key)
// by copies of the source unit's, the copied columns as they are.
void CopyRows(TDMConn &conn, const QString &table, const QString &where, const QVariantList &whereValues,
              const QStringList &copied, int32_t targetId, const TRpSelZBDW &report)
{
    conn.ExecSQLValuesOrRaise(QStringLiteral("delete from %1 where sDWID=? and sFlag=? and %2").arg(table, where),
                              QVariantList{targetId, TotalFlag} + whereValues);
    // The target's keys as numbers in the select list: a bound value there
    // has no type the server could take from the column.
    conn.ExecSQLValuesOrRaise(
        QStringLiteral("insert into %1 (sDWID,sFlag,%2) select %3,%4,%2 from %1 where sDWID=? and sFlag=? and %5")
            .arg(table, copied.join(QLatin1Char(',')), QString::number(targetId), QString::number(TotalFlag), where),
        QVariantList{report.DWID, report.Flag} + whereValues);
}

// Every column of the table but its unit and data kind; raises when the
// table cannot be read.
QStringList CopiedColumns(TDMConn &conn, const QString &table)
{
    const QSqlRecord record = conn.OpenQuery(QStringLiteral("select * from %1 where 1=2").arg(table)).record();
    QStringList columns;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i);
        if (name.compare(QLatin1String("sDWID"), Qt::CaseInsensitive) != 0
            && name.compare(QLatin1String("sFlag"), Qt::CaseInsensitive) != 0)
            columns << name;
    }
    return columns;
}

} // namespace

int32_t SaveAsTotalData(TDMRp &rp, const TRpSelZBDW &report, const TveTempletInfo &info)
{
    TDMConn &conn = *rp.Conn();
    TDMConnTrans trans(conn);
    const int32_t targetId = TotalUnit(conn, report);
    const QString period = QStringLiteral("sStartDate=? and sEndDate=?");
    const QVariantList dates{report.StartDate, report.EndDate};
    const QString zbPeriod = QStringLiteral("sClassID=? and sTBID=? and sZBID=? and ") + period;
    const QVariantList zbDates = QVariantList{report.ClassID, report.TBID, report.ZBID} + dates;

    if (info.IsStandardTable) {
        QStringList columns{QStringLiteral("sStartDate"), QStringLiteral("sEndDate"), QStringLiteral("sRow")};
        for (int k = 1; k <= info.DataCols; ++k)
            columns << QStringLiteral("C%1").arg(k);
        CopyRows(conn, GetZBDataTableName(report.ClassID, report.TBID, report.ZBID), period, dates, columns, targetId,
                 report);
    } else {
        CopyRows(conn, QStringLiteral("Rp_SJ_DataSpecial"), zbPeriod, zbDates,
                 {"sClassID", "sTBID", "sZBID", "sStartDate", "sEndDate", "sRow", "sCol", "sData"}, targetId, report);
    }
    for (const char *notes : {"Rp_SJ_NoteFloat", "Rp_SJ_NoteText"})
        CopyRows(conn, QLatin1String(notes), zbPeriod, zbDates,
                 {"sClassID", "sTBID", "sZBID", "sStartDate", "sEndDate", "sIndex", "sData"}, targetId, report);
    if (info.BuildItems.GetCount() > 0) {
        const QString persons = GetZBPersonTableName(report.ClassID, report.TBID, report.ZBID);
        CopyRows(conn, persons, period, dates, CopiedColumns(conn, persons), targetId, report);
    }
    if (!trans.Commit())
        throw EDatabaseError(conn.LastErrorText().toStdString());
    return targetId;
}
