/*
 * Carries login values, window and selection between a call's public parameters and this module's
 * globals: applied on entry, filled in before calling another library, and the selection written
 * back at the end.
 */
#include "RpExportFrame.h"

#include "KoMessageBox.h"
#include "PublicVar_Lib.h"
#include "RpUserKind.h"

#include <QPointer>
#include <QWidget>

namespace {
// QPointer turns null when the window is destroyed, so RpAppWindow then returns null, not a
// dangling pointer.
QPointer<QWidget> AppWindow;
}

QWidget *RpAppWindow()
{
    return AppWindow;
}

void SetRpAppWindow(QWidget *window)
{
    AppWindow = window;
}

void ApplyPublicParam(const TRpPublicParam &param)
{
    // Every call starts from the load values: a library is not guaranteed to
    // be unloaded between two calls.
    ResetLoginGlobals();
    // Must follow the reset, which would otherwise overwrite these values. Time-outs and database
    // kind are not passed by the caller and stay as loaded.
    TvePublicVar::SetConnectionInfo(param.CurrentUser, param.DataBase, param.DBCatalog, param.DBUser, param.DBPassWord);
    TLoginGlobals &globals = LoginGlobals();
    SetRpAppWindow(param.AppWindowHandle);
    globals.CurClassID = param.CurClassID;
    globals.CurTBID = param.CurTBID;
    // The record and the globals hold opposite flags, so this is inverted here and again in
    // FillPublicParam.
    globals.IsMonthType = !param.IsYearType;
}

void FillPublicParam(TRpPublicParam &param)
{
    const TLoginGlobals &globals = LoginGlobals();
    param.DataBase = globals.DataBase;
    param.DBPassWord = globals.DBPassWord;
    param.DBUser = globals.DBUser;
    param.DBCatalog = globals.DBCatalog;
    param.CurrentUser = globals.CurrentUser;
    param.IsYearType = !globals.IsMonthType;
    param.CurClassID = globals.CurClassID;
    param.CurTBID = globals.CurTBID;
    param.AppWindowHandle = RpAppWindow();
}

void RpWriteSelection(TRpSelectionPair &pair)
{
    pair.ClassID = LoginGlobals().CurClassID;
    pair.TBID = LoginGlobals().CurTBID;
}

bool RpCurrentUserIsAdministrator()
{
    return IsRpAdministrator(LoginGlobals().CurrentUser);
}

void ShowRpAdministratorOnly()
{
    ShowMessageBox(RpAppWindow(), QStringLiteral("只有管理员才能使用此功能。"), NoticeCaption,
                   MB_OK | MB_ICONINFORMATION);
}
