#pragma once
// The editor's calls into the wizard, exchange and administration libraries
// and into the reporting database's output library: each loads the library
// of the program folder for one call, hands the export a copy of the record
// and releases the library. A library or export that is missing is told to
// the user (the command then does nothing else).

#include "RpParams.h"

namespace RpEntryCalls {

// True when the library of the program folder loads and has the export;
// otherwise the user has been told which of them is missing.
bool ExportAvailable(QWidget *owner, const QString &library, const char *exportName);

void CallShowRpCheckWiz(const TRpCheckParam &param, TRpSelectionPair &pair);
// False when the wizard is missing (and told), so nothing was calculated.
bool CallShowRpCalcWiz(const TRpCalcParam &param, TRpSelectionPair &pair);
// The check's verdict; false too when the check could not be run.
bool CallFuncRpCheckZBs(const TRpCheckZBsParam &param);
void CallShowSendDataDlg(const TRpSendDataParam &param);
void CallShowLookDiskDlg(const TRpLookDiskParam &param);
void CallShowRpDWInfoEdit(const TRpPublicParam &param, int32_t dwId, int32_t dwFlag, const QString &name);

// The output library of the reporting database, present only on some sites.
inline const QString UqSendLibrary = QStringLiteral("Uq_SendMgr");
bool UqSendLibraryPresent();
void CallOutputData(const TUqInputParams &input, TUqOutputParams &output);

} // namespace RpEntryCalls
