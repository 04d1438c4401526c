/*
 * Saves a fetch request as a named scheme of the current user and reads it back, storing the
 * parameter text and the condition text side by side.
 */
#include "RpFetchScheme.h"

#include "FetchDataInfo_Lib.h"
#include "PublicVar_Lib.h"
#include "RpSchemeStore.h"

#include <algorithm>

namespace {

// Built anew for each call, so it uses the user logged in at that moment.
TRpSchemeStore FetchSchemes(TDMConn &conn)
{
    return TRpSchemeStore(conn, TRpSchemeTable::Fetch, LoginGlobals().CurrentUser);
}

} // namespace

QString FetchNameBreakingText(const TFetchDataInfo &info)
{
    QStringList names = info.PClassDB.Names + info.DWNames + info.DWIDs;
    names << info.SumNameStr;
    for (int i = 0; i < info.ZBs.Count(); ++i)
        names << info.ZBs.GetItem(i)->ZBName;
    // The offending name itself is returned; libraries and units are searched before the total
    // unit and the sub-tables.
    const auto found = std::find_if(names.begin(), names.end(), SchemeValueBreaksText);
    return found == names.end() ? QString() : *found;
}

bool SaveFetchScheme(TDMConn &conn, const TFetchDataInfo &info, const QString &name)
{
    return FetchSchemes(conn).Save(name, {info.SaveToParams(), info.ConditionText});
}

bool LoadFetchScheme(TDMConn &conn, TFetchDataInfo &info, int32_t schemeId)
{
    const auto row = FetchSchemes(conn).Read(schemeId);
    if (!row)
        return false;
    info.LoadFromParams(row->Setup);
    info.ConditionText = row->Condition;
    return true;
}
