#pragma once

#include "DMRpUnt.h"
#include "RpPackageSchema.h"

#include <QString>
#include <QVector>
#include <cstdint>

class TDMConn;

// The exchange library's module beside TDMConn and TDMRp, for one export
// call: the scratch folder every package is built and read in, the probes
// of the main database the senders and receivers share, the person-detail
// table of a sub-table, and the look-ups in KoZn2Wyk4.ini that map systems
// and table sets to the numbering of the outside statistics program.
class TDMRpExchange
{
public:
    TDMRpExchange(TDMConn &conn, TDMRp &rp);

    TDMConn &Conn() const { return FConn; }
    TDMRp &Rp() const { return FRp; }

    // RpExchange/ of the data folder; callers create it when they need it.
    static QString ExchangeDir();
    // The package database's file inside it.
    static QString ExchangeDBFile();

    // Set by the receive wizard from the package, read by the receiver.
    bool PackageIsYearly = false;

    // Column of a main-database table, names compared without case; raises
    // EDatabaseError when the table cannot be read.
    bool MainFieldExists(const QString &table, const QString &column);
    // Whether the sub-table is standard, with its figure columns in
    // dataCols; false (dataCols untouched) when there is no such sub-table.
    // Raises EDatabaseError when Rp_ZB cannot be read.
    bool IsStandardZB(int32_t classId, int32_t tbId, int32_t zbId, int &dataCols);

    // The person items of a sub-table (Rp_BiuldItems in sItemOrder order),
    // ids upper-cased; raises EDatabaseError when they cannot be read.
    QVector<TZBPersonItem> PersonItems(int32_t classId, int32_t tbId, int32_t zbId);
    // The person-detail table of a sub-table in the main database, through
    // TDMRp's one creating statement; false when it fails (logged).
    bool CreatePersonTable(int32_t classId, int32_t tbId, int32_t zbId, const QString &tableName);
    // The same table as a package holds it.
    TRpPackageTable PackagePersonTableOf(int32_t classId, int32_t tbId, int32_t zbId);

    // KoZn2Wyk4.ini of the program folder. Forward: the local system id to
    // the outside class number (the value itself when the file or the line
    // is missing). Reverse: the class number to the first system id mapped
    // to it in file order (0 when none). A line whose value is no decimal
    // number maps nothing and is logged.
    static int MapWykClass(int value, bool forward);
    // Forward: the local table-set id to the outside table number of the
    // class (-1 when the file or the line is missing). Reverse: the table
    // number to the first table-set id mapped to its two-digit text in file
    // order (0 when none; -1 without the file).
    static int MapWykTable(int wykClass, int value, bool forward);

private:
    TDMConn &FConn;
    TDMRp &FRp;
};
