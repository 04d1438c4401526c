// The exports of the administration library. Each runs in the export frame
// (common/RpExportFrame.h): the caller's record is applied, the user's rights
// are checked here whoever the caller is, the data modules live for the call,
// a selection pair is written back on every return and nothing escapes.
#include "RpExportFrame.h"
#include "frmRpTempletMangerUnt.h"

namespace {

// An export whose window is not part of the library yet: the frame runs (the
// rights check and the pair write-back hold already), the work does nothing,
// as a missing export would.
template <class Record>
void RunWindowless(const char *exportName, const Record *param, TRpSelectionPair *pair, TRpExportAccess access)
{
    RunRpExport(exportName, param, pair, access, [](const Record &, TRpExportModules &) {});
}

} // namespace

// The template manager: templates are the administrator's.
KORP_EXPORT void ShowRpAdminMgr(const TRpAdminMgrParam *param)
{
    RunRpExport(
        "ShowRpAdminMgr", param, nullptr, TRpExportAccess::AdministratorOnly,
        [](const TRpAdminMgrParam &, TRpExportModules &modules) { ShowRpTempletManger(modules.Conn, RpAppWindow()); });
}

// The unit manager; operators keep their units, as the main window lets them.
KORP_EXPORT void ShowRpDWMgr(const TRpDWMgrParam *param, TRpSelectionPair *pair)
{
    RunWindowless("ShowRpDWMgr", param, pair, TRpExportAccess::AnyUser);
}

// The formula definitions belong to the templates.
KORP_EXPORT void ShowRpDefFormulaMgr(const TRpDefFormulaParam *param)
{
    RunWindowless("ShowRpDefFormulaMgr", param, nullptr, TRpExportAccess::AdministratorOnly);
}

// The report editor's unit information, for whoever enters the figures.
KORP_EXPORT void ShowRpDWInfoEdit(const TRpPublicParam *param, int32_t dwId, int32_t dwFlag, const QString *caption)
{
    Q_UNUSED(dwId)
    Q_UNUSED(dwFlag)
    Q_UNUSED(caption)
    RunWindowless("ShowRpDWInfoEdit", param, nullptr, TRpExportAccess::AnyUser);
}

// Granting rights is the administrator's.
KORP_EXPORT void ShowRpDWPrivSetup(const TRpPublicParam *param)
{
    RunWindowless("ShowRpDWPrivSetup", param, nullptr, TRpExportAccess::AdministratorOnly);
}

KORP_EXPORT void ShowRpTempletPrivSetup(const TRpPublicParam *param)
{
    RunWindowless("ShowRpTempletPrivSetup", param, nullptr, TRpExportAccess::AdministratorOnly);
}
