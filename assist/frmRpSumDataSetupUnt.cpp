/*
 * Runs the scheme list modally over the total schemes and hands back the chosen ones; on cancel
 * par stays as it was.
 */
#include "frmRpSumDataSetupUnt.h"

#include "RpWaitCursor.h"
#include "frmRpSchemeListUnt.h"

#include <memory>

bool ShowRpSumDataSetup(TDMConn &conn, TRpSumDataSetupPar &par, QWidget *parent)
{
    std::unique_ptr<TfrmRpSchemeList> window;
    {
        // Destroyed before exec, so it does not span the dialog.
        TRpWaitCursor wait;
        window = std::make_unique<TfrmRpSchemeList>(
            conn,
            TRpSchemeListKind{TRpSchemeTable::Total, QStringLiteral("汇总方案"), QStringLiteral("汇总方案"), true},
            parent);
    }
    if (window->exec() != QDialog::Accepted)
        return false;
    par.Schemes = window->Chosen;
    par.IsBatch = window->IsBatch;
    return true;
}
