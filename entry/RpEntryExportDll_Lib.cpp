// The exports of the report editor library. Each runs in the export frame
// (common/RpExportFrame.h): the caller's record is applied, the data modules
// live for the call, a selection pair is written back on every return and
// nothing escapes. The frame also starts every call from fresh login
// globals, so nothing of one call leaks into the next.
#include "RpExportFrame.h"

// The editor with its open-report dialog (录改 of the main window). The
// window is not part of the library yet: the frame runs, the work does
// nothing, as a missing export would.
KORP_EXPORT void ShowRpEntryMgr(const TRpEntryParam *param, TRpSelectionPair *pair)
{
    RunRpExport("ShowRpEntryMgr", param, pair, TRpExportAccess::AnyUser,
                [](const TRpEntryParam &, TRpExportModules &) {});
}
