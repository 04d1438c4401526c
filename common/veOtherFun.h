#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

struct TCommParam;
class QTableView;
class TDMConn;
class TveFields;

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

    // The rows a person-notes grid's user picked, as 1-based decimal row
    // numbers, last row first: those of the first selection block when it
    // spans whole rows; else, with UseActiveRow, the current row if there is one.
    static void GetSelectedRows(const QTableView &Spread, QStringList &List, bool UseActiveRow);

    // The record for the maker's outside libraries, from the login globals.
    static void FillCommParam(TCommParam &Param);

    // Fields := the personnel items of the chosen sets (person sets, unit
    // sets; with WithKind3 on the SQL Server kind also sets of kind 3) that
    // are built (WantSelected), not built (WantUnselected) or either, ordered
    // by set, built items first, then item order and id. Without a choice of
    // either pair Fields is left as it is. Database errors are raised
    // (EDatabaseError); Fields then keeps what it held.
    static void LoadItems(TDMConn &Conn, TveFields &Fields, bool WantSelected, bool WantUnselected, bool PersonSets,
                          bool UnitSets, bool WithKind3);

    // True when every personnel item id exists and is built. Otherwise the
    // missing and the unbuilt items are listed in View/ItemErr.txt, which is
    // opened in the text viewer, and the result is false. With
    // ReplaceWithUnbuilt, ItemIDs becomes the ids of the unbuilt items.
    // Database errors are raised (EDatabaseError).
    static bool CheckItemsExist(TDMConn &Conn, QStringList &ItemIDs, bool ReplaceWithUnbuilt);
};
