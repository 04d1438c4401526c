// The export of the analysis library. It runs in the export frame
// (common/RpExportFrame.h): the caller's record is applied, the data modules
// live for the call, the selection pair is written back on every return and
// nothing escapes.
#include "RpExportFrame.h"
#include "frmRpStudyMainUnt.h"

// The main window 报表分析 (综合查询 of the main window), on the database of
// the caller's login, embedded or server.
KORP_EXPORT void ShowRpStudyMgr(const TRpStudyParam *param, TRpSelectionPair *pair)
{
    RunRpExport("ShowRpStudyMgr", param, pair, TRpExportAccess::AnyUser,
                [](const TRpStudyParam &, TRpExportModules &modules) {
                    TfrmRpStudyMain window(modules.Conn, modules.Rp, RpAppWindow());
                    window.setWindowState(Qt::WindowMaximized);
                    window.exec();
                });
}
