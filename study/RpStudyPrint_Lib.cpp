/*
 * Binds a grid to a report and runs previews and prints with page settings stored per sub-table.
 * SetIds comes first: its identifiers select the Rp_ZB row the settings are read from and saved
 * to, and its names feed the macros. Preview and Print both go through Prepare; Preview then
 * writes the report's settings back, while Print leaves the stored text as it was. The connection,
 * grid and report are held by reference and must outlive the object.
 */
#include "RpStudyPrint_Lib.h"

#include "DMConnUnt.h"
#include "RpKey_Lib.h"
#include "TF1Book.h"
#include "veReportF1Book.h"

#include <QSqlQuery>

namespace {

QString FirstName(TDMConn &conn, const QString &sql)
{
    QSqlQuery query = conn.OpenQuery(sql);
    return query.next() ? FieldText(query.value(0)) : QString();
}

} // namespace

TPrintRep::TPrintRep(TDMConn &conn, TF1Book &grid, TveF1BookReport &report) : FConn(conn), FGrid(grid), FReport(report)
{
    FReport.F1Book = &FGrid;
}

void TPrintRep::SetIds(int32_t classId, int32_t tbId, int32_t zbId)
{
    FClassID = classId;
    FTBID = tbId;
    FZBID = zbId;
    // Cleared before the early return, so that a negative class does not leave the previous
    // sub-table's names for SetMacros.
    FClassName.clear();
    FTBName.clear();
    FZBName.clear();
    if (classId < 0)
        return;
    FClassName = FirstName(FConn, QStringLiteral("SELECT sName FROM Rp_TBClass WHERE ") + GetClassWhere(classId));
    FTBName = FirstName(FConn, QStringLiteral("SELECT sName FROM Rp_TB WHERE ") + GetTBWhere(classId, tbId));
    FZBName = FirstName(FConn, QStringLiteral("SELECT sName FROM Rp_ZB WHERE ") + GetZBWhere(classId, tbId, zbId));
}

void TPrintRep::SetRange(int maxRow, int maxCol, int fixedRow, int fixedCol, bool printGridLine)
{
    // Bound again on each call, in case the report was given another grid since the constructor
    // ran.
    FReport.F1Book = &FGrid;
    FReport.SetMaxRow(maxRow);
    FReport.SetMaxCol(maxCol);
    FReport.SetFixedRow(fixedRow);
    FReport.SetFixedCol(fixedCol);
    FReport.PrintGridLine = printGridLine;
}

QString TPrintRep::LoadPrintSetup() const
{
    return FirstName(FConn,
                     QStringLiteral("SELECT sPrintSetup FROM Rp_ZB WHERE ") + GetZBWhere(FClassID, FTBID, FZBID));
}

void TPrintRep::SavePrintSetup(const QString &text)
{
    // The settings text is bound as a parameter, so quotes inside it cannot break the statement.
    FConn.ExecSQLValuesOrRaise(
        QStringLiteral("UPDATE Rp_ZB SET sPrintSetup = ? WHERE ") + GetZBWhere(FClassID, FTBID, FZBID), {text});
}

void TPrintRep::SetMacros()
{
    TReportMacro &macro = FReport.Macro;
    macro.SetValue(QStringLiteral("-"), QStringLiteral("-"));
    macro.SetValue(QStringLiteral("系统表编号"), QString::number(FClassID));
    macro.SetValue(QStringLiteral("套表编号"), QString::number(FTBID));
    macro.SetValue(QStringLiteral("子表编号"), QString::number(FZBID));
    // A separator line of the macro menu; once, however often the sheet is printed.
    if (!macro.Strings.contains(QStringLiteral("-=")))
        macro.Strings << QStringLiteral("-=");
    macro.SetValue(QStringLiteral("系统表名称"), FClassName);
    macro.SetValue(QStringLiteral("套表名称"), FTBName);
    macro.SetValue(QStringLiteral("子表名称"), FZBName);
}

void TPrintRep::Prepare(int maxRow, int maxCol, int fixedRow, int fixedCol, bool printGridLine)
{
    SetRange(maxRow, maxCol, fixedRow, fixedCol, printGridLine);
    const QString settings = LoadPrintSetup();
    // With no stored text the report keeps the settings it already has.
    if (!settings.isEmpty())
        FReport.LoadSettings(settings);
    SetMacros();
}

void TPrintRep::Preview(int maxRow, int maxCol, int fixedRow, int fixedCol, bool printGridLine)
{
    Prepare(maxRow, maxCol, fixedRow, fixedCol, printGridLine);
    FReport.Preview();
    SavePrintSetup(FReport.SaveSettings());
}

void TPrintRep::Print(int maxRow, int maxCol, int fixedRow, int fixedCol, bool printGridLine, bool showProgress)
{
    Prepare(maxRow, maxCol, fixedRow, fixedCol, printGridLine);
    FReport.Print(showProgress);
}
