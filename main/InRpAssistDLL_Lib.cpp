/*
 * Forwards the wizard calls to RpAssist with a record and a writable selection pair, while the
 * normal check goes to RpInspect with plain arguments.
 */
#include "InRpAssistDLL_Lib.h"

#include "RpLibraryCall.h"

namespace {
const QString AssistLibrary = QStringLiteral("RpAssist");
}

void CallShowRpCheckWiz(const TRpCheckParam &param, TRpSelectionPair &pair)
{
    CallRpSelectionExport(AssistLibrary, "ShowRpCheckWiz", param, pair);
}

void CallShowRpCalcWiz(const TRpCalcParam &param, TRpSelectionPair &pair)
{
    CallRpSelectionExport(AssistLibrary, "ShowRpCalcWiz", param, pair);
}

void CallShowRpSumWiz(const TRpSumParam &param, TRpSelectionPair &pair)
{
    CallRpSelectionExport(AssistLibrary, "ShowRpSumWiz", param, pair);
}

// Shares its parameter types with ShowRpSumWiz; only the export name tells the two calls apart.
void CallShowRpSumDateWiz(const TRpSumParam &param, TRpSelectionPair &pair)
{
    CallRpSelectionExport(AssistLibrary, "ShowRpSumDateWiz", param, pair);
}

void CallShowRpCheckNormal(QWidget *appWindow, const QString &user, const QString &connectionString, int32_t dbKind)
{
    // The library gets copies it may keep or change.
    QString userCopy = user;
    QString connectionCopy = connectionString;
    // The template argument spells out the export's signature and must match it exactly. Both
    // strings go as pointers to locals, valid only until this function returns.
    CallRpLibraryExport<void(QWidget *, const QString *, const QString *, int32_t)>(
        QStringLiteral("RpInspect"), "ShowRpCheckNormal", appWindow, &userCopy, &connectionCopy, dbKind);
}
