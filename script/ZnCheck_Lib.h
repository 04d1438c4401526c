#pragma once
// A script checked whole: parsed, then analysed against a catalogue and a
// dialect's functions. What an editor needs before it lets a script be saved.

#include "ZnAnalyze_Lib.h"

#include <QString>
#include <QStringList>

struct TZnCheckResult
{
    bool OK = false;
    // The compiler's whole message (with "位于第 N 行") and its line.
    QString Message;
    int Line = 0;
    // The item references the script reads and writes, as "[set.item]".
    QStringList Items;
    int NodeCount = 0;
};

// extra: this compilation's own functions beside the dialect's, may be null.
TZnCheckResult ZnCheckScript(const QString &script, const TKoFields &fields, const TKoTables &tables,
                             int dbKind = zdkSqlServer, const TZnFunctionList *extra = nullptr);
