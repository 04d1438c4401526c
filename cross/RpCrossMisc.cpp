/*
 * Keeps the two records shared by the library's windows, the export context and the last chosen
 * pair, and runs the selection as a round trip. Context, pair and window state go out as a
 * parameter text, the editor library's dialog changes it, and the text is read back into a choice.
 * Both records are function-local statics that last between calls, so an export must set them
 * before any selection starts.
 */
#include "RpCrossMisc.h"

#include "FunStr_Lib.h"
#include "RpExportFrame.h"
#include "RpKey_Lib.h"
#include "RpLibraryCall.h"
#include "RpSelZBDWMul.h"
#include "frmRpRowColDataUnt.h"

namespace RpCross {

QString TRpMisc::NumberToChinese(int number)
{
    return TveFunctionStr::NumberToChinese(number);
}

TRpMisc &RpMisc()
{
    static TRpMisc misc;
    return misc;
}

TRpSelectionPair &CurrentSelection()
{
    static TRpSelectionPair pair;
    return pair;
}

// Yearly, 2024-05-17 becomes 2024-01-01; monthly, it becomes 2024-05-01.
void NormalizeCrossPeriod(bool yearly, QDate &startDate, QDate &endDate)
{
    startDate = yearly ? GetYearFirstDay(startDate) : GetMonthFirstDay(startDate);
    endDate = yearly ? GetYearFirstDay(endDate) : GetMonthFirstDay(endDate);
}

bool CallShowRpSelZBDWMulDialog(const TRpPublicParam &param, QString &paramText)
{
    TRpPublicParam copy = param;
    return CallRpLibraryExport<bool(const TRpPublicParam *, QString *)>(QStringLiteral("RpEntry"),
                                                                        "ShowRpSelZBDWMulDialog", &copy, &paramText);
}

bool SelectRowColData(const TfrmRpRowColData *window, const QDate &startDate, const QDate &endDate,
                      TRpRowColChoice &choice)
{
    const TRpMisc &misc = RpMisc();
    TRpSelectionPair &pair = CurrentSelection();
    TRpPublicParam param;
    param.DataBase = misc.ConnParam.DataBase;
    param.DBPassWord = misc.ConnParam.DBPassWord;
    // The editor library takes the embedded file when no server database is named.
    if (misc.Engine == TRpCrossEngine::Server)
        param.DBCatalog = misc.ConnParam.DBCatalog;
    param.DBUser = misc.ConnParam.DBUser;
    param.CurrentUser = misc.ConnParam.CurrentUser;
    param.AppWindowHandle = RpAppWindow();
    param.IsYearType = misc.IsYearType;
    param.CurClassID = pair.ClassID;
    param.CurTBID = pair.TBID;

    TRpSelZBDWMul sel;
    sel.Flag = 2;
    sel.ClsID = pair.ClassID;
    sel.TBID = pair.TBID;
    if (window) {
        const QStringList ids = window->DWIDs(), names = window->DWNames();
        // Ids and names are parallel lists. The loop stops at the shorter one, so an entry without
        // its partner is left out.
        for (int i = 0; i < ids.size() && i < names.size(); ++i)
            sel.Units.append({ids.at(i).toInt(), names.at(i)});
        sel.ZBID = window->ZBID();
    }
    sel.StartDate = startDate;
    sel.EndDate = endDate;
    QString text = sel.SaveToParamText();
    if (!CallShowRpSelZBDWMulDialog(param, text))
        return false;
    sel.LoadFromParamText(text);
    pair.ClassID = sel.ClsID;
    pair.TBID = sel.TBID;

    // Emptied first because the lists below are appended to; units from an earlier choice would
    // otherwise stay in.
    choice = {};
    choice.ClassID = sel.ClsID;
    choice.TBID = sel.TBID;
    for (const TRpCatalogEntry &unit : sel.Units) {
        choice.DWIDs << QString::number(unit.ID);
        choice.DWNames << unit.Name;
    }
    // The selection yields one sub-table, stored as a list of one because the query path can pass
    // its own list in the same field.
    choice.ZBIDs << QString::number(sel.ZBID);
    choice.StartDate = sel.StartDate;
    choice.EndDate = sel.EndDate;
    // This has to follow the dialog, since the period may have been changed there.
    NormalizeCrossPeriod(misc.IsYearType, choice.StartDate, choice.EndDate);
    return true;
}

void ShowRowColAnalyze(TDMConn &conn, bool isRow, TfrmRpRowColData *window, const QDate &startDate,
                       const QDate &endDate)
{
    TRpRowColChoice choice;
    if (!SelectRowColData(window, startDate, endDate, choice))
        return;
    // The window functions take a column flag, hence the negated isRow. The connection is used
    // only for a new window; a given one is refilled without it.
    if (window)
        ReloadRowColForm(*window, choice, !isRow, true);
    else
        ShowRowColForm(conn, choice, !isRow, true);
}

} // namespace RpCross
