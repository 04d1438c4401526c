#pragma once

#include <QString>
#include <cstdint>

class TDMConn;
class TF1Book;
class TveF1BookReport;

// Prints and previews an analysis sheet (TPrintRep): the report bound to the
// sheet, the template's page settings kept in its Rp_ZB.sPrintSetup, and page
// macros naming its system, table set and sub-table.
class TPrintRep
{
public:
    TPrintRep(TDMConn &conn, TF1Book &grid, TveF1BookReport &report);

    // Keeps the ids; with a system of 0 or more, reads the three names
    // (empty where there is no row).
    void SetIds(int32_t classId, int32_t tbId, int32_t zbId);
    void SetRange(int maxRow, int maxCol, int fixedRow, int fixedCol, bool printGridLine);
    // The stored settings text; empty when the template has none.
    QString LoadPrintSetup() const;
    // Raises EDatabaseError when it cannot be stored.
    void SavePrintSetup(const QString &text);
    // In this order: "-", 系统表编号, 套表编号, 子表编号, a "-=" line (once),
    // 系统表名称, 套表名称, 子表名称.
    void SetMacros();
    // Range, stored settings and macros, the preview, then the settings the
    // preview's page setup left are stored with the template.
    void Preview(int maxRow, int maxCol, int fixedRow, int fixedCol, bool printGridLine);
    // Range, stored settings and macros, then every page.
    void Print(int maxRow, int maxCol, int fixedRow, int fixedCol, bool printGridLine, bool showProgress);

private:
    void Prepare(int maxRow, int maxCol, int fixedRow, int fixedCol, bool printGridLine);

    TDMConn &FConn;
    TF1Book &FGrid;
    TveF1BookReport &FReport;
    int32_t FClassID = -1, FTBID = -1, FZBID = -1;
    QString FClassName, FTBName, FZBName;
};
