#pragma once

#include "DMConnUnt.h"
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "RpEntryMgrInfo.h"
#include "RpKey_Lib.h"
#include "RpUserKind.h"
#include "TF1Book.h"

#include <QSqlQuery>
#include <memory>

// A sub-table of 2 title rows, 1 title column and 3 x 3 data cells (standard),
// or free-form figures in 3:2 and 3:3 (3:3 in both ranges), with a read-only
// cell 4:2; unit 9, data kind 1, January 2024. The administrator is logged in.
class RpEntryFixture : public KorpSchemaTest
{
protected:
    // The administrator, who holds every right on the reports.
    void LogIn() override { LoginGlobals().CurrentUser = RpAdministratorUser; }
    void AddZB(int zbId, bool standard)
    {
        TF1Book book;
        book.SetMaxRow(5);
        book.SetMaxCol(4);
        book.SetEntry(1, 1, QStringLiteral("收入情况表"));
        book.SetEntry(3, 1, QStringLiteral("工资"));
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, "
                   "sIsStandardTable, sDataRange, sTotalRange, sReadOnlyRange) "
                   "VALUES (1, 2, ?, ?, 3, 3, 2, 1, ?, ?, ?, ?)",
                   {{zbId, QStringLiteral("表%1").arg(zbId), standard, QStringLiteral("3:2,3:3"), QStringLiteral("3:3"),
                     QStringLiteral("4:2")}});
        ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sTemplet=? WHERE sZBID=?", {book.WriteToBytes(), zbId}));
    }
    // System 1 (人事) with table set 2 (月报) and its units 9 (第一分厂) and 10
    // (第二分厂) of data kind 1.
    void AddCatalogue()
    {
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sName) VALUES (?, ?)", {{1, "人事"}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (?, ?, ?)", {{1, 2, "月报"}});
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, ?, 1, ?, ?)",
                   {{9, "第一分厂", 1}, {10, "第二分厂", 2}});
    }
    // Unit 9's report of January on the grid, "—" in empty read-only cells.
    std::unique_ptr<TRpEntryMgrInfo> OpenOn(TF1Book &grid, int zbId)
    {
        auto info = std::make_unique<TRpEntryMgrInfo>(Rp(), &grid);
        info->ReadOnlyText = QStringLiteral("—");
        info->OpenReport(1, 2, zbId, 9, Jan, Jan);
        return info;
    }
    void StoreRow(int row, const QVariantList &figures)
    {
        QVariantList values{9, Jan, Jan, 1, row};
        values += figures;
        ASSERT_TRUE(Conn().ExecSQLValues(
            "INSERT INTO " + Table + " (sDWID, sStartDate, sEndDate, sFlag, sRow, C1, C2, C3) VALUES (?,?,?,?,?,?,?,?)",
            values))
            << Conn().LastErrorText().toStdString();
    }
    QVariant Stored(int row, int col)
    {
        QSqlQuery query =
            Conn().OpenQuery(QStringLiteral("SELECT C%1 FROM %2 WHERE sDWID=9 AND sRow=?").arg(col).arg(Table), {row});
        return query.next() ? query.value(0) : QVariant();
    }
    const QDate Jan{2024, 1, 1};
    const QString Table = GetZBDataTableName(1, 2, 5);
};
