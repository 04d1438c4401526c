/*
 * Fetches report figures. For each unit pass and each report it loads the templet, fills work
 * tables with persons and units, narrows the persons, computes the cells and stores them, then
 * runs the report's calculation. Looking up a single cell takes the same gathering path but ends
 * in a query for the rows behind the cell and stores no figures. The full item lists are loaded
 * once and shared by all passes. Errors travel as exceptions, which Execute turns into its error
 * list.
 */
#include "veFetchData_Lib.h"

#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "RpCalc_Lib.h"
#include "RpScriptVar_Lib.h"
#include "veFetchPersonList_Lib.h"
#include "veFetchTables_Lib.h"
#include "veFetchWriter_Lib.h"
#include "veOtherFun.h"
#include "veRpSum_Lib.h"
#include "veTempletInfo.h"

#include "PublicVar_Lib.h"
#include "SearchCond_Lib.h"
#include "SqlDialect.h"
#include "StdCodes_Lib.h"
#include "frmProgressWaitUnt.h"

#include <QScopeGuard>

namespace {

[[noreturn]] void Fail(const QString &text)
{
    throw EDatabaseError(text.toStdString());
}

void AddItems(TveFields &to, const TveFields &all, const QStringList &ids)
{
    // Ids missing from the catalogue are passed over silently and ids already in the target are
    // not added twice, so overlapping id lists may be joined freely.
    for (const QString &id : ids)
        if (const TveField *item = all.FieldByID(id); item && !to.FieldByID(id))
            *to.Add() = *item;
}

// The report script variables as items of the person table, so conditions
// and person lists may name them.
void AddVariableItems(TveFields &to, const TKoFields &vars, const QString &personTable)
{
    for (int i = 0; i < vars.Count(); ++i) {
        const TKoField &var = *vars.GetField(i);
        TveField *item = to.Add();
        item->ItemID = var.FieldID;
        item->ItemName = var.FieldName;
        item->ItemType = var.FieldType;
        item->CodeID = var.CodeId;
        item->ItemLen = var.FieldLen;
        item->ItemDecimal = var.FieldDecimal;
        // Naming the work table as the set makes conditions look for the variable there.
        // ReLookCell also recognises the variables by this value.
        item->SetID = personTable;
    }
}

// A person condition of the request that is a script, not a saved search
// condition.
bool HasConditionScript(const TFetchDataInfo &info)
{
    return info.IncludeCondition && !info.ConditionText.trimmed().isEmpty()
        && !info.ConditionText.startsWith(QStringLiteral("<~"));
}

void PointSumAtTables(TveRpSum &sum, const TveFetchTables &tables, const TveFields &unitItems,
                      const TFetchDataInfo &info)
{
    sum.PersonTable = tables.PersonTable;
    sum.UnitTable = tables.UnitTable;
    // Only the address is kept, so the list must outlive the sum; the callers pass a member list.
    sum.UnitFields = &unitItems;
    sum.Placeholders = {info.DataEndDate, QDate::currentDate(), LoginGlobals().CurrentUser};
}

// The items a cell's conditions and the general condition read, in the order
// the listing shows them after the fixed ones.
QStringList CellConditionItems(TveTempletInfo &templet, int gridRow, int gridCol)
{
    // The result may name an item more than once; ReLookCell drops the repeats. In a standard
    // table a cell is governed by its row's and its column's condition together, elsewhere by one
    // condition of its own.
    QStringList ids = templet.GeneralCondition.GetFieldNames();
    const bool standard = templet.IsStandardTable;
    for (TveCondition *condition :
         {standard ? templet.CellConditions.FindRow(gridRow) : templet.CellConditions.Find(gridRow, gridCol),
          standard ? templet.CellConditions.FindCol(gridCol) : nullptr})
        if (condition)
            ids += condition->GetFieldNames();
    return ids;
}

} // namespace

TveFetchData::TveFetchData(TDMConn &conn, TDMRp &rp) : FConn(conn), FRp(rp)
{
    TveOtherFun::LoadItems(conn, FPersonItemsAll, true, false, true, true, false);
    TveOtherFun::LoadItems(conn, FUnitItemsAll, true, false, false, true, false);
}

bool TveFetchData::Execute(const TFetchDataInfo &info)
{
    FErrors.clear();
    // Needed before anything else, because the choice of codes below calls DWIDs.first(), which
    // requires a non-empty list.
    if (info.DWIDs.isEmpty()) {
        FErrors << QStringLiteral("没有选择取数的单位");
        return false;
    }
    const bool oneSum = info.IsHighMode && info.IsSumMode;
    const QStringList passes = oneSum ? QStringList{info.SumNameStr} : info.DWNames;
    // Each report of each pass counts 100 steps: 2 passes over 3 reports give a maximum of 600.
    ShowProgressWait(QStringLiteral("开始取数，请稍候 ..."), QStringLiteral("取数"), 0,
                     static_cast<int>(passes.size()) * info.ZBs.Count() * 100);
    // Closes the progress window on every way out, including an exception.
    const auto closeProgress = qScopeGuard([] {
        FinishProgressWait();
        CloseProgressWait();
    });
    int steps = 0;
    for (int i = 0; i < passes.size(); ++i) {
        // With units 01 and 02, sum mode makes one pass over both under the sum's name. High mode
        // without sum makes one pass per unit, pairing DWNames and DWIDs by index. In the
        // remaining mode every pass reads the first unit only.
        const QStringList codes = oneSum ? info.DWIDs
            : info.IsHighMode            ? QStringList{info.DWIDs.value(i)}
                                         : QStringList{info.DWIDs.first()};
        for (int z = 0; z < info.ZBs.Count(); ++z) {
            const TveZB &zb = *info.ZBs.GetItem(z);
            SetProgressWaitHint(QStringLiteral("正在处理 [%1],[%2]").arg(passes[i], zb.ZBName));
            ++steps;
            try {
                FetchZB(info, zb, passes[i], codes);
                // The work inside may already have moved the bar further, so max keeps it from
                // jumping back.
                SetProgressWaitPos(std::max(GetProgressWaitPos(), steps * 100));
            } catch (const std::exception &error) {
                FErrors << QStringLiteral("[%1],[%2]取数失败：%3")
                               .arg(passes[i], zb.ZBName, QString::fromStdString(error.what()));
                // Leaves the inner loop only: the remaining reports of this pass are skipped and
                // the next pass still runs. Figures stored by earlier reports stay.
                break;
            }
        }
    }
    return FErrors.isEmpty();
}

QStringList TveFetchData::ScriptItems(TveTempletInfo &templet, const TFetchDataInfo &info, const QString &firstUnit)
{
    // The person table does not exist yet at this point, so a fixed name stands in its place; only
    // the item names are asked for, and no statement is run against it.
    TRpScriptVarHelper vars(FConn);
    vars.SetContext(QStringLiteral("__1__"), &templet.ScriptVars, info.StartDate, info.EndDate, firstUnit,
                    info.PClassDB.IDs);
    return HasConditionScript(info) ? vars.GetItemNamesWithScript(info.ConditionText) : vars.GetItemNames();
}

void TveFetchData::ApplyPersonCondition(const TFetchDataInfo &info, TveFetchTables &tables, TRpScriptVarHelper &vars)
{
    if (!info.IncludeCondition || info.ConditionText.trimmed().isEmpty())
        return;
    // A saved search condition translates straight into SQL, while a script must first be run to
    // find its persons.
    if (!HasConditionScript(info)) {
        tables.KeepPersons(GetSearchCondSQL(info.ConditionText, FPersonItemsAll, PersonnelSqlFormOf(FConn.Dialect())));
        return;
    }
    const QString found = TvePublicVar::GetSessionTableName(QStringLiteral("Tmp_"), QStringLiteral("_RpSR"));
    // Set up before the search, so the table is dropped even when Fail throws. KeepPersons must
    // therefore use the table before this function returns.
    const auto dropFound = qScopeGuard([&] { FConn.ExecSQL(FConn.Dialect().DropTableIfExists(found)); });
    if (!vars.FindPersons(info.ConditionText, found))
        Fail(vars.Failures().join(u'\n'));
    tables.KeepPersons(QStringLiteral("SELECT PersonID FROM ") + found);
}

void TveFetchData::EnsureItemsBuilt(const TFetchDataInfo &info, const TveZB &zb, const QString &passName,
                                    const QStringList &unitCodes, TveTempletInfo &templet)
{
    // Runs before the work tables are built, since those take their columns from the items. The
    // items of the script variables and of a condition script count as well as the templet's own.
    if (!templet.BuildMissingItems(passName, zb.ZBName, ScriptItems(templet, info, unitCodes.value(0)),
                                   GetProgressWaitHandle()))
        Fail(QStringLiteral("模板所用的指标不存在或未建库"));
}

void TveFetchData::Gather(const TFetchDataInfo &info, const QStringList &unitCodes, TveTempletInfo &templet,
                          TveFetchTables &tables, TveFields &personItems, TveFields &unitItems,
                          TveFields &conditionItems)
{
    const QStringList &items = templet.Items;
    // This instance only tells which items the person lists need. The one that writes them is made
    // in FetchIntoTables, after personItems has been filled.
    TveFetchPersonLists personLists(FConn, templet, personItems);
    AddItems(personItems, FPersonItemsAll, items + QStringList{"B0001", "B0002", "A0101"} + personLists.SourceItems());
    AddItems(unitItems, FUnitItemsAll, items);
    templet.EnsureDataTables();

    // Unit rows are wanted as soon as one fetch way has a ScanType other than 1; with no fetch
    // ways at all they are left out.
    bool withUnits = false;
    for (int i = 0; i < templet.FetchWays.Count(); ++i)
        withUnits = withUnits || templet.FetchWays.GetItem(i)->ScanType != 1;
    tables.Build({info.PClassDB.IDs, unitCodes, info.IsIncChild}, personItems, unitItems, withUnits);

    TRpScriptVarHelper vars(FConn);
    vars.SetContext(tables.PersonTable, &templet.ScriptVars, info.StartDate, info.EndDate, unitCodes.value(0),
                    info.PClassDB.IDs);
    // The order matters: the context needs the table name made by Build, the condition script
    // needs the context, and the variables are computed last so that only the persons kept are
    // worked on.
    ApplyPersonCondition(info, tables, vars);
    if (!vars.Execute())
        Fail(vars.Failures().join(u'\n'));

    for (int i = 0; i < FPersonItemsAll.GetCount(); ++i)
        if (!FPersonItemsAll.GetField(i)->ItemID.startsWith(u'_'))
            *conditionItems.Add() = *FPersonItemsAll.GetField(i);
    // Added to both lists: conditionItems lets the cell and general conditions name the variables,
    // and personItems lets the person lists and the cell listing show them.
    AddVariableItems(conditionItems, templet.ScriptVars, tables.PersonTable);
    AddVariableItems(personItems, templet.ScriptVars, tables.PersonTable);
    templet.CellConditions.SetFields(&conditionItems);
    templet.CellConditions.SetStartDate(info.StartDate);
    templet.CellConditions.SetEndDate(info.EndDate);
    // Only the address is stored, so the caller's list must stay alive for as long as the
    // templet's conditions are used.
    templet.GeneralCondition.Fields = &conditionItems;
    templet.GeneralCondition.StartDate = info.StartDate;
    templet.GeneralCondition.EndDate = info.EndDate;
    const QString general = templet.GeneralCondition.GetSQL(PersonnelSqlFormOf(FConn.Dialect()));
    // Runs after the variables are computed because the general condition may name them. A person
    // for whom the condition is null is deleted too, as the inner select returns only true rows.
    // Both values go in through one arg call, so a "%1" inside the condition text is not taken for
    // a place marker.
    if (!general.trimmed().isEmpty())
        FConn.ExecSQLValuesOrRaise(QStringLiteral("Delete from %1 where PersonID not in (Select PersonID from %1 "
                                                  "where %2)")
                                       .arg(tables.PersonTable, general),
                                   {});
}

void TveFetchData::FetchZB(const TFetchDataInfo &info, const TveZB &zb, const QString &passName,
                           const QStringList &unitCodes)
{
    // Loaded anew for each unit and report, because gathering writes dates and list addresses into
    // the templet's conditions.
    TveTempletInfo templet(FRp);
    templet.LoadTemplet(zb.ClsID, zb.TBID, zb.ZBID);
    EnsureItemsBuilt(info, zb, passName, unitCodes, templet);
    // The work tables live and go inside the transaction that stores the
    // figures: on SQLite every statement outside one would sync the file.
    TDMConnTrans transaction(FConn);
    const int32_t dwId = FetchIntoTables(info, passName, unitCodes, templet);
    if (!transaction.Commit())
        Fail(FConn.LastErrorText());
    // The figures are already committed here, so a failing calculation is only logged: the fetched
    // figures stay and Execute does not count it as an error.
    try {
        TveRpCalc calc(FConn, FRp);
        calc.Calculate(zb.ClsID, zb.TBID, 1, zb.ZBID, dwId, QString(), QString(), zb.ZBName, passName,
                       info.DataStartDate, info.DataEndDate);
    } catch (const std::exception &error) {
        qWarning("calculation after fetch failed: %s", error.what());
    }
}

int32_t TveFetchData::FetchIntoTables(const TFetchDataInfo &info, const QString &passName, const QStringList &unitCodes,
                                      TveTempletInfo &templet)
{
    TveFields personItems, unitItems, conditionItems;
    // Local to this function so that the work tables go out of scope before FetchZB commits.
    TveFetchTables tables(FConn);
    Gather(info, unitCodes, templet, tables, personItems, unitItems, conditionItems);
    TveFetchPersonLists personLists(FConn, templet, personItems);

    TveRpSum sum(FConn, templet);
    PointSumAtTables(sum, tables, FUnitItemsAll, info);
    // One failing cell stops the report before anything is written. All failing cells are gathered
    // into one message, so the user sees them together.
    if (!sum.Compute()) {
        QStringList cells;
        for (const TFetchCellFailure &failure : sum.Failures())
            cells << QStringLiteral("单元格(%1,%2)：%3").arg(failure.Row).arg(failure.Col).arg(failure.Text);
        Fail(cells.join(u'\n'));
    }
    TveFetchWriter writer(FConn, templet, info);
    // The figures and the person lists are stored under this one id, so it must be obtained before
    // either write.
    const int32_t dwId = writer.ReportUnit(passName);
    writer.Write(dwId, sum.Results());
    // Reads the person work table, so it has to run while tables is still in scope.
    personLists.Write(dwId, tables.PersonTable, info.DataStartDate, info.DataEndDate);
    return dwId;
}

void TveFetchData::ReLookCell(const TFetchDataInfo &info, int gridRow, int gridCol,
                              const std::function<void(const TFetchCellRows &)> &show)
{
    // Both checks guard the unconditional GetItem(0) and DWIDs.first() below. A lookup covers the
    // first report only, and outside sum mode the first unit only.
    if (info.DWIDs.isEmpty() || info.ZBs.Count() == 0)
        Fail(QStringLiteral("没有选择取数的单位"));
    const TveZB &zb = *info.ZBs.GetItem(0);
    const bool oneSum = info.IsHighMode && info.IsSumMode;
    const QString passName = oneSum ? info.SumNameStr : info.DWNames.value(0);
    const QStringList unitCodes = oneSum ? info.DWIDs : QStringList{info.DWIDs.first()};
    TveTempletInfo templet(FRp);
    templet.LoadTemplet(zb.ClsID, zb.TBID, zb.ZBID);
    EnsureItemsBuilt(info, zb, passName, unitCodes, templet);
    TveFields personItems, unitItems, conditionItems;
    TveFetchTables tables(FConn);
    Gather(info, unitCodes, templet, tables, personItems, unitItems, conditionItems);

    TFetchCellRows rows;
    // personColumns feeds the SELECT list and rows.Columns describes it to the viewer, so the two
    // must grow in step, starting with PersonID.
    QStringList personColumns{QStringLiteral("PersonID")}, unitColumns;
    *rows.Columns.Add() = TveField{QStringLiteral("PersonID"), QStringLiteral("PersonID")};
    // Display order: the fixed items, then those the conditions read, then every script variable.
    QStringList shown = QStringList{"B0001", "B0002", "A0101"} + CellConditionItems(templet, gridRow, gridCol);
    for (int i = 0; i < personItems.GetCount(); ++i)
        if (personItems.GetField(i)->SetID == tables.PersonTable)
            shown << personItems.GetField(i)->ItemID;
    // Items that were not gathered are left out, and an item named twice, such as B0001 as a fixed
    // and a condition item, is shown once at its first place.
    for (const QString &id : shown)
        if (const TveField *item = personItems.FieldByID(id.toUpper());
            item && !personColumns.contains(item->ItemID, Qt::CaseInsensitive)) {
            personColumns << item->ItemID;
            *rows.Columns.Add() = *item;
        }
    TveRpSum sum(FConn, templet);
    PointSumAtTables(sum, tables, FUnitItemsAll, info);
    // Shows the unit's name instead of its code. The alias stays UnitID so that the result still
    // matches the column described below.
    unitColumns << QStringLiteral("(Select CodeItemName From Organization Where CodeItemID=UnitID) AS UnitID");
    rows.Sql =
        sum.CellRowsQuery(gridRow, gridCol, personColumns.join(u','), unitColumns.join(u','), rows.Values, rows.Kind);
    // The kind is known only after CellRowsQuery has set it. Kind 1 returns person rows; otherwise
    // the person columns are replaced by the single unit column.
    if (rows.Kind != 1) {
        rows.Columns.Clear();
        *rows.Columns.Add() = TveField{QStringLiteral("UnitID"), QStringLiteral("单位名称")};
    }
    // The query reads work tables that belong to this call, so show must fetch its rows before it
    // returns and must not keep the SQL for later.
    show(rows);
}
