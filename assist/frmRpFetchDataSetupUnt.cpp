/*
 * Shows the fetch scheme list modally and passes back the id of the first chosen entry.
 */
#include "frmRpFetchDataSetupUnt.h"

#include "RpWaitCursor.h"
#include "frmRpSchemeListUnt.h"

#include <memory>

bool ShowRpFetchDataSetup(TDMConn &conn, int32_t &schemeId, QWidget *parent)
{
    std::unique_ptr<TfrmRpSchemeList> window;
    {
        TRpWaitCursor wait;
        window = std::make_unique<TfrmRpSchemeList>(
            conn,
            TRpSchemeListKind{TRpSchemeTable::Fetch, QStringLiteral("取数方案"), QStringLiteral("取数方案"), false},
            parent);
    }
    // Accepting with nothing chosen counts as a cancel; front() needs at least one entry.
    if (window->exec() != QDialog::Accepted || window->Chosen.isEmpty())
        return false;
    schemeId = window->Chosen.front().ID;
    return true;
}
