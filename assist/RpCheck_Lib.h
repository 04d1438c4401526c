#pragma once
// The check of stored reports against the check formulas of their
// sub-tables: row, column and cell (inter-table) checks, one failure line
// each, under a header block per sub-table, unit and period. Nothing is
// changed in the data.
#include "RpAssistLists.h"
#include "RpAssistProgress.h"
#include "RpCheckCalcMemory_Lib.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class TDMConn;
class TDMRp;

class TveRpCheck
{
public:
    TveRpCheck(TDMConn &conn, TDMRp &rp);
    ~TveRpCheck();

    // The lines of the last CheckOneZB; the first is the header block when
    // there are failures.
    QStringList Messages;
    // Every figure read in the engine's life goes through this cache.
    TveClassData Reader;
    // The progress window's caption and the log's title line.
    QString Caption = QStringLiteral("正在校验数据，请稍候 ... ");
    // The report mode: month offsets of references count in monthly mode only.
    bool Monthly;

    bool CheckOneZB(qint32 classId, qint32 tbId, qint32 dataKind, qint32 zbId, qint32 dwId, const QString &className,
                    const QString &tbName, const QString &zbName, const QString &dwName, const QDate &startDate,
                    const QDate &endDate);
    // Every sub-table of the table sets, for every unit and period. True when
    // nothing failed; with saveLog the failures are written to the log and
    // shown. A database error raises.
    bool CheckTBs(qint32 classId, qint32 dataKind, const QString &className, const TRpCheckItems &tbs,
                  const TRpCheckItems &dws, const TRpCheckPeriods &periods, bool saveLog, bool showProgress);
    // The sub-tables of one table set, for every unit and period, with the
    // progress window.
    bool CheckZBs(qint32 classId, qint32 tbId, qint32 dataKind, const QString &className, const QString &tbName,
                  const TRpCheckItems &zbs, const TRpCheckItems &dws, const TRpCheckPeriods &periods, bool saveLog);
    // Writes the lines under the caption to View/CheckErr.txt, replacing the
    // old log, and opens it in the text viewer; a log that cannot be written
    // is told to the user instead, and the answer is false.
    bool SaveErrLog(QStringList lines);

    static inline const QString LogFileName = QStringLiteral("CheckErr.txt");

private:
    struct Formula;
    struct CompiledZB;
    struct Run;

    const CompiledZB &Compiled(qint32 classId, qint32 tbId, qint32 zbId);
    void CheckRowColFormulas(const CompiledZB &zb, const std::vector<Formula> &formulas, bool isRow, Run &run);
    void CheckCellFormulas(const CompiledZB &zb, Run &run);
    // One sub-table, unit and period of a run, its lines added to all.
    void CheckItem(qint32 classId, const TRpCheckItem &tb, qint32 dataKind, const TRpCheckItem &zb,
                   const TRpCheckItem &dw, const TRpCheckPeriod &period, const QString &className, QStringList &all,
                   bool showProgress);

    TDMConn &FConn;
    TRpRunProgress FProgress;
    std::map<std::tuple<qint32, qint32, qint32>, std::unique_ptr<CompiledZB>> FCompiled;
};

// The period as the progress hint shows it: "2024-01", "2024-01:2024-03", "2024年".
QString CheckPeriodText(bool monthly, const QDate &startDate, const QDate &endDate);
