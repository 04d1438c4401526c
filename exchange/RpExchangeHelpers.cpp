/*
 * Turns table sets, units and periods into one record of delimited strings and passes it to an
 * export resolved at run time. RunCheckTBs builds the record, CallFuncRpCheckTBs finds the library
 * and makes the call, and the returned bool becomes Passed or Failed. An absent file or export has
 * its own result, so a caller can tell it from a check that did not pass.
 */
#include "RpExchangeHelpers.h"

#include "KoClasses.h"
#include "RpExportFrame.h"
#include "RpLibraryCall.h"
#include "RpParams.h"
#include "SqlDialect.h"

#include <QFileInfo>

namespace {

const QString CheckLibrary = QStringLiteral("RpAssist");

// Ids 3 and 12 give "3,12"; an empty list gives an empty string.
QString JoinIds(const QList<TRpIdName> &items)
{
    QStringList ids;
    for (const TRpIdName &item : items)
        ids << QString::number(item.ID);
    return ids.join(QLatin1Char(','));
}

// A name, unlike an id, can contain a comma itself, so DelimitedText does the joining instead of a
// plain join.
QString JoinNames(const QList<TRpIdName> &items)
{
    QStringList names;
    for (const TRpIdName &item : items)
        names << item.Name;
    return DelimitedText(names);
}

QString JoinDates(const QList<QDate> &dates)
{
    QStringList texts;
    for (const QDate &date : dates)
        texts << SqlDialect::DateText(date);
    return texts.join(QLatin1Char(','));
}

} // namespace

QString CheckLibraryFileName()
{
    return QFileInfo(RpLibraryFile(CheckLibrary)).fileName();
}

TRpCheckTBsResult CallFuncRpCheckTBs(const TRpCheckTBsParam &param)
{
    // What the process loaded once stays mapped: ask the folder, not the loader.
    if (!QFileInfo::exists(RpLibraryFile(CheckLibrary)))
        return TRpCheckTBsResult::LibraryMissing;
    TRpLoadedLibrary library(CheckLibrary);
    // The compiler cannot compare this signature with the export's: a change on either side has to
    // be made on both.
    auto *check = reinterpret_cast<bool (*)(const TRpCheckTBsParam *)>(library.Resolve("FuncRpCheckTBs"));
    if (!check)
        return TRpCheckTBsResult::LibraryMissing;
    // The export catches everything itself; the copy is the callee's.
    TRpCheckTBsParam copy = param;
    return check(&copy) ? TRpCheckTBsResult::Passed : TRpCheckTBsResult::Failed;
}

TRpCheckTBsResult RunCheckTBs(int32_t classId, int32_t dwFlag, const QString &className, const QList<TRpIdName> &tbs,
                              const QList<TRpIdName> &dws, const QList<QDate> &startDates, const QList<QDate> &endDates,
                              bool errorFile, bool showProgress)
{
    TRpCheckTBsParam param;
    FillPublicParam(param);
    param.CurClassID = classId;
    param.DWFlag = dwFlag;
    param.ClassName = className;
    // Ids and names come from the same list in the same order, so the n-th name belongs to the
    // n-th id.
    param.TBIDs = JoinIds(tbs);
    param.TBNames = JoinNames(tbs);
    param.DWIDs = JoinIds(dws);
    param.DWNames = JoinNames(dws);
    param.StartDates = JoinDates(startDates);
    param.EndDates = JoinDates(endDates);
    param.ErrorFile = errorFile;
    param.ShowProgress = showProgress;
    return CallFuncRpCheckTBs(param);
}
