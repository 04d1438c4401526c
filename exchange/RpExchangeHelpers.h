#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

struct TRpCheckTBsParam;

// How the check formulas of the wizards library judged a send or a receive.
enum class TRpCheckTBsResult {
    Passed,
    Failed,
    LibraryMissing, // libRpAssist.so or its export FuncRpCheckTBs is not there
};

// FuncRpCheckTBs of libRpAssist.so in the program folder, called on a copy of
// the record.
TRpCheckTBsResult CallFuncRpCheckTBs(const TRpCheckTBsParam &param);

// One id with its name, of a table set or a unit.
struct TRpIdName
{
    int32_t ID = 0;
    QString Name;
};

// The check of table sets for units and periods: the record's public part
// from this library's session, the lists as the wizards library reads them.
TRpCheckTBsResult RunCheckTBs(int32_t classId, int32_t dwFlag, const QString &className, const QList<TRpIdName> &tbs,
                              const QList<TRpIdName> &dws, const QList<QDate> &startDates, const QList<QDate> &endDates,
                              bool errorFile, bool showProgress);

// The file name of the wizards library, for messages.
QString CheckLibraryFileName();
