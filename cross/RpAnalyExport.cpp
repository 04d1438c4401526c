/*
 * Carries one query export from the caller's record to its window. The constructor publishes the
 * record and engine in the shared context, Connect opens the connection, and a Show method then
 * runs the query and passes the choice on. Connect must have succeeded first, since the windows
 * work over FConn.
 */
#include "RpAnalyExport.h"

#include "KoAdoDB.h"
#include "KoMessageBox.h"
#include "RpCrossMisc.h"
#include "RpExportFrame.h"
#include "frmRpNormalDataUnt.h"
#include "frmRpNormalQueryUnt.h"
#include "frmRpRowColDataUnt.h"

namespace RpCross {

TRpAnalyExport::TRpAnalyExport(const TSQLSRParam &param, int32_t engineFlag)
    : FParam(param), FEngine(CrossEngineFromFlag(engineFlag))
{
    SetRpAppWindow(FParam.AppWindowHandle);
    TRpMisc &misc = RpMisc();
    misc.ConnParam = FParam;
    misc.Engine = FEngine;
    // The host names no period kind: these windows are yearly.
    misc.IsYearType = true;
    FConn.SetCallerTellsFailure(true);
}

bool TRpAnalyExport::Connect()
{
    QString error;
    bool connected;
    {
        // The inner block ends the hourglass before the message box can open, so the user answers
        // it with the normal cursor.
        TKoHourglass wait;
        connected = FEngine == TRpCrossEngine::Server
            ? FConn.ConnectSQLServer(FParam.DataBase, FParam.DBCatalog, FParam.DBUser, FParam.DBPassWord, error)
            : FConn.ConnectAccess(FParam.DataBase, FParam.DBPassWord, error);
    }
    if (!connected)
        ShowMessageBox(RpAppWindow(), QStringLiteral("连接数据失败：") + error, NoticeCaption,
                       MB_OK | MB_ICONINFORMATION);
    return connected;
}

void TRpAnalyExport::ShowNormalAnalyze()
{
    // Unqualified, the name would find this member, which takes no arguments, instead of the free
    // function.
    RpCross::ShowNormalAnalyze(FConn);
}

void TRpAnalyExport::ShowRowColAnalyzeByQuery(bool isColumn)
{
    TRpQueryChoice query;
    if (!ShowNormalQueryDialog(FConn, query, RpAppWindow()))
        return;
    TRpRowColChoice choice;
    choice.ClassID = query.ClassID;
    choice.TBID = query.TBID;
    choice.ZBIDs = query.ZBIDs;
    choice.DWIDs = query.DWIDs;
    choice.DWNames = query.DWNames;
    // No period is taken from the query, so both ends are today's date.
    choice.StartDate = choice.EndDate = QDate::currentDate();
    ShowRowColForm(FConn, choice, isColumn, false);
}

} // namespace RpCross
