#pragma once
// A fetch request kept as a named scheme of the login user (Rp_FetchDataSetup):
// its parameter text and, beside it, its person condition.
#include <QString>
#include <cstdint>

class TDMConn;
class TFetchDataInfo;

// The first name of the request a scheme text cannot hold ("~>" ends an
// entry): a sub-table, library or unit name, or the total unit's; empty
// when there is none.
QString FetchNameBreakingText(const TFetchDataInfo &info);

// Under name, replacing the user's scheme of that name (which keeps its id);
// false when it could not be stored (nothing changed).
bool SaveFetchScheme(TDMConn &conn, const TFetchDataInfo &info, const QString &name);
// The user's scheme of that id into info; false, info unchanged, when there
// is none. Raises EDatabaseError.
bool LoadFetchScheme(TDMConn &conn, TFetchDataInfo &info, int32_t schemeId);
