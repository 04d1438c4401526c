#pragma once

#include "FetchDataInfo_Lib.h"
#include "veFieldManger.h"

#include <QString>
#include <QStringList>

class TDMConn;
class TDMRp;
class TRpScriptVarHelper;
class TveFetchPersonLists;
class TveFetchTables;
class TveTempletInfo;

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

private:
    // Raises what a step raises, or EDatabaseError with the reason.
    void FetchZB(const TFetchDataInfo &info, const TveZB &zb, const QString &passName, const QStringList &unitCodes);
    // Builds the work tables, computes every cell and stores the figures, the
    // fetch record and the person lists under the pass's report unit, whose
    // id it gives. Runs inside the caller's transaction: all of it stands or
    // falls together. Raises like FetchZB.
    int32_t FetchIntoTables(const TFetchDataInfo &info, TveTempletInfo &templet, TveFields &personItems,
                            const TveFields &unitItems, TveFetchPersonLists &personLists, const QString &passName,
                            const QStringList &unitCodes, bool withUnits);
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
