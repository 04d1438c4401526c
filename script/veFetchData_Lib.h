#pragma once

#include "FetchDataInfo_Lib.h"
#include "veFieldManger.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class TDMConn;
class TDMRp;
class TRpScriptVarHelper;
class TveFetchTables;
class TveTempletInfo;

// The persons (or units) behind one fetched cell, while the fetch's tables
// stand: Sql with Values bound gives one row each with the Columns.
struct TFetchCellRows
{
    QString Sql;
    QVariantList Values;
    TveFields Columns;
    int Kind = 1; // 1 persons, 2 organisations, 4 units, 8 departments
};

// Runs a fetch request: for every pass (one report unit) and sub-table the
// persons of the chosen libraries and units are gathered with the report
// script variables, the general condition applied, every fetch cell
// computed and stored under a report unit of data kind 1 with the fetch
// record, and the sub-table's calculation run.
class TveFetchData
{
public:
    TveFetchData(TDMConn &conn, TDMRp &rp);

    // True when every sub-table of every pass was fetched, the progress
    // window showing meanwhile (it owns the questions). A failed
    // sub-table keeps its old figures and skips the rest of its pass;
    // ErrorText then names each with the reason.
    bool Execute(const TFetchDataInfo &info);
    const QStringList &ErrorText() const { return FErrors; }
    // The rows one grid cell of the request's (first) sub-table counts: the
    // persons and units gathered anew as the fetch gathers them, the cell's
    // condition applied; show runs while the tables stand, and they are
    // dropped afterwards. Raises EDatabaseError with the reason.
    void ReLookCell(const TFetchDataInfo &info, int gridRow, int gridCol,
                    const std::function<void(const TFetchCellRows &)> &show);

private:
    // The persons of one pass and sub-table in tables, as a fetch counts
    // them: variables run, the request's and the general condition applied.
    // Raises what a step raises, or EDatabaseError with the reason.
    void Gather(const TFetchDataInfo &info, const QStringList &unitCodes, TveTempletInfo &templet,
                TveFetchTables &tables, TveFields &personItems, TveFields &unitItems, TveFields &conditionItems);
    // Offers to build the personnel items the template names and the
    // database lacks; raises when they are not there afterwards. Asks the
    // user, so it runs before any transaction.
    void EnsureItemsBuilt(const TFetchDataInfo &info, const TveZB &zb, const QString &passName,
                          const QStringList &unitCodes, TveTempletInfo &templet);
    // Raises what a step raises, or EDatabaseError with the reason.
    void FetchZB(const TFetchDataInfo &info, const TveZB &zb, const QString &passName, const QStringList &unitCodes);
    // Builds the work tables, computes every cell and stores the figures, the
    // fetch record and the person lists under the pass's report unit, whose
    // id it gives. Runs inside the caller's transaction: all of it stands or
    // falls together. Raises like FetchZB.
    int32_t FetchIntoTables(const TFetchDataInfo &info, const QString &passName, const QStringList &unitCodes,
                            TveTempletInfo &templet);
    // The personnel items the report variables and a person condition's script read.
    QStringList ScriptItems(TveTempletInfo &templet, const TFetchDataInfo &info, const QString &firstUnit);
    // Narrows the persons to the request's further condition: a saved search
    // condition, or the persons a script's 查询条件 finds.
    void ApplyPersonCondition(const TFetchDataInfo &info, TveFetchTables &tables, TRpScriptVarHelper &vars);

    TDMConn &FConn;
    TDMRp &FRp;
    TveFields FPersonItemsAll;
    TveFields FUnitItemsAll;
    QStringList FErrors;
};
