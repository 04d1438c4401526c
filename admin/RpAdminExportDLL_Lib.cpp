// The exports of the administration library. Each runs in the export frame
// (common/RpExportFrame.h): the caller's record is applied, the user's rights
// are checked here whoever the caller is, the data modules live for the call,
// a selection pair is written back on every return and nothing escapes.
#include "RpExportFrame.h"
#include "frmRpDWInfoEditUnt.h"
#include "frmRpDWMangerUnt.h"
#include "frmRpDWPrivSetupUnt.h"
#include "frmRpDefFormulaUnt.h"
#include "frmRpTempletMangerUnt.h"
#include "frmRpTempletPrivUnt.h"

// The template manager: templates are the administrator's.
KORP_EXPORT void ShowRpAdminMgr(const TRpAdminMgrParam *param)
{
    RunRpExport(
        "ShowRpAdminMgr", param, nullptr, TRpExportAccess::AdministratorOnly,
        [](const TRpAdminMgrParam &, TRpExportModules &modules) { ShowRpTempletManger(modules.Conn, RpAppWindow()); });
}

// The unit manager; operators keep their units, as the main window lets them
// (the window leaves deleting units to the administrator).
KORP_EXPORT void ShowRpDWMgr(const TRpDWMgrParam *param, TRpSelectionPair *pair)
{
    RunRpExport("ShowRpDWMgr", param, pair, TRpExportAccess::AnyUser,
                [](const TRpDWMgrParam &record, TRpExportModules &modules) {
                    ShowRpDWManger(modules.Conn, record.DWFlag, RpAppWindow());
                });
}

// The formula definitions belong to the templates.
KORP_EXPORT void ShowRpDefFormulaMgr(const TRpDefFormulaParam *param)
{
    RunRpExport(
        "ShowRpDefFormulaMgr", param, nullptr, TRpExportAccess::AdministratorOnly,
        [](const TRpDefFormulaParam &, TRpExportModules &modules) { ShowRpDefFormula(modules.Conn, RpAppWindow()); });
}

// The report editor's unit information, for whoever enters the figures.
KORP_EXPORT void ShowRpDWInfoEdit(const TRpPublicParam *param, int32_t dwId, int32_t dwFlag, const QString *caption)
{
    RunRpExport("ShowRpDWInfoEdit", param, nullptr, TRpExportAccess::AnyUser,
                [&](const TRpPublicParam &record, TRpExportModules &modules) {
                    ShowRpDWInfoEditor(
                        modules.Conn,
                        {record.CurClassID, record.CurTBID, dwId, dwFlag, caption ? *caption : QString(), true},
                        RpAppWindow());
                });
}

// Granting rights is the administrator's.
KORP_EXPORT void ShowRpDWPrivSetup(const TRpPublicParam *param)
{
    RunRpExport("ShowRpDWPrivSetup", param, nullptr, TRpExportAccess::AdministratorOnly,
                [](const TRpPublicParam &, TRpExportModules &modules) { ShowRpDWPriv(modules.Conn, RpAppWindow()); });
}

KORP_EXPORT void ShowRpTempletPrivSetup(const TRpPublicParam *param)
{
    RunRpExport(
        "ShowRpTempletPrivSetup", param, nullptr, TRpExportAccess::AdministratorOnly,
        [](const TRpPublicParam &, TRpExportModules &modules) { ShowRpTempletPriv(modules.Conn, RpAppWindow()); });
}
