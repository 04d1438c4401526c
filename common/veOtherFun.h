#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

struct TCommParam;
class TDMConn;

// The remaining shared routines of the function facade (FunctionFacade.Other).
// INI values: one file access per call; reads give the default for a missing
// or unreadable value, writes ignore a failure.
class TveOtherFun
{
public:
    static bool ReadIniBool(const QString &FileName, const QString &Section, const QString &Ident, bool Default);
    static int ReadIniInt(const QString &FileName, const QString &Section, const QString &Ident, int Default);
    static QDateTime ReadIniDateTime(const QString &FileName, const QString &Section, const QString &Ident,
                                     const QDateTime &Default);
    static void WriteIniBool(const QString &FileName, const QString &Section, const QString &Ident, bool Value);
    // Written as yyyy-MM-dd, followed by hh:mm:ss when the time is not midnight.
    static void WriteIniDateTime(const QString &FileName, const QString &Section, const QString &Ident,
                                 const QDateTime &Value);

    // The record for the maker's outside libraries, from the login globals.
    static void FillCommParam(TCommParam &Param);

    // True when every personnel item id exists and is built. Otherwise the
    // missing and the unbuilt items are listed in View/ItemErr.txt, which is
    // opened in the text viewer, and the result is false. With
    // ReplaceWithUnbuilt, ItemIDs becomes the ids of the unbuilt items.
    // Database errors are raised (EDatabaseError).
    static bool CheckItemsExist(TDMConn &Conn, QStringList &ItemIDs, bool ReplaceWithUnbuilt);
};
