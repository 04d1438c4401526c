/*
 * Fills a small report database for tests of the cross library and gives them a connection and a
 * selection that fit it. FillDatabase writes the system, table set and units, adds the sub-tables
 * through AddZB, and then has the data table for sub-table 5 prepared before the figures go in.
 * ConnectAsRecorded opens the library's own connection to the same database, and January returns a
 * choice naming the ids stored here. A derived fixture can call FillDatabase first and then use
 * AddZB with other ids.
 */
#pragma once

#include "CrossDMConnUnt.h"
#include "DMRpUnt.h"
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "RpCrossMisc.h"
#include "RpUserKind.h"
#include "TF1Book.h"

// System 1 with table set 2 (月报): sub-table 5 (收入情况表: title columns 1-2,
// number column 3, data columns C1-C2 in 4-5, data rows 1-3 in sheet rows
// 3-5) and sub-table 6 (no data table); report units 9, 10 and 11 (data kind
// 2) and a unit 9 of data kind 1 with figures of its own. Figures of
// January 2024 unless said: unit 9 row 1 = 100 and 0, row 2 = 3; unit 10
// row 1 = 12.5 and 7, and 555 in February; unit 11 none.
class CrossFixture : public KorpSchemaTest
{
protected:
    void LogIn() override { LoginGlobals().CurrentUser = RpAdministratorUser; }
    void FillDatabase() override
    {
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sName) VALUES (?, ?)", {{1, "人事"}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (?, ?, ?)", {{1, 2, "月报"}});
        // Unit 9 is stored twice and told apart by sFlag, so a query that leaves the flag out
        // meets both.
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, ?, ?, ?, ?)",
                   {{9, 2, "第一分厂", 1}, {10, 2, "第二分厂", 2}, {11, 2, "第三分厂", 3}, {9, 1, "一分厂(基层)", 4}});
        AddZB(5, QStringLiteral("收入情况表"));
        AddZB(6, QStringLiteral("支出情况表"));
        Rp().PrepareZBDataTable(Table, 2);
        ASSERT_TRUE(Conn().TableExists(Table));
        const QDate jan(2024, 1, 1), feb(2024, 2, 1);
        // The odd figures expose a missing filter: 999 shows up when the data kind is ignored, 555
        // when the date is. C2 of unit 9 is 0 in row 1 but null in row 2, which keeps the two
        // cases apart.
        const struct
        {
            int dw, flag;
            QDate start;
            int row;
            QVariant c1, c2;
        } rows[] = {
            {9, 2, jan, 1, 100, 0},   {9, 1, jan, 1, 999, 999},  {9, 2, jan, 2, 3, QVariant()},
            {10, 2, jan, 1, 12.5, 7}, {10, 2, feb, 1, 555, 555},
        };
        // The start date is bound twice, so a month is stored with its first day as both start and
        // end.
        for (const auto &r : rows)
            ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO " + Table
                                                 + " (sDWID, sStartDate, sEndDate, sFlag, sRow, C1, C2) "
                                                   "VALUES (?,?,?,?,?,?,?)",
                                             {r.dw, r.start, r.start, r.flag, r.row, r.c1, r.c2}))
                << Conn().LastErrorText().toStdString();
    }
    // Writes the sub-table's row and then its sheet as bytes in a second statement, which finds
    // the row by the same three ids.
    void AddZB(int zbId, const QString &name, int classId = 1, int tbId = 2)
    {
        TF1Book book;
        book.SetMaxRow(5);
        book.SetMaxCol(5);
        book.SetEntry(1, 1, name);
        book.SetEntry(1, 4, QStringLiteral("本 月"));
        book.SetEntry(1, 5, QStringLiteral("累计"));
        book.SetEntry(2, 4, QStringLiteral("1"));
        book.SetEntry(2, 5, QStringLiteral("2"));
        book.SetEntry(3, 1, QStringLiteral("工资"));
        book.SetEntry(4, 2, QStringLiteral("奖 金"));
        book.SetEntry(5, 1, QStringLiteral("津贴"));
        // The number column counts data rows from 1: sheet row 3 gets 1 and row 5 gets 3.
        for (int row = 3; row <= 5; ++row)
            book.SetEntry(row, 3, QString::number(row - 2));
        // The literals are 3 data rows, 2 data columns, 2 fixed rows and 3 fixed columns. 2 + 3
        // rows and 3 + 2 columns make the 5 by 5 sheet above, so change them together.
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, "
                   "sIsStandardTable, sDispOrder) VALUES (?, ?, ?, ?, 3, 2, 2, 3, ?, ?)",
                   {{classId, tbId, zbId, name, true, zbId}});
        ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sTemplet=? WHERE sClassID=? AND sTBID=? AND sZBID=?",
                                         {book.WriteToBytes(), classId, tbId, zbId}));
    }
    // This library's connection as the main program's record names the test database.
    bool ConnectAsRecorded(RpCross::TDMConn &module)
    {
        const TLoginGlobals &login = LoginGlobals();
        QString error;
        const bool ok = IsPostgreSQL()
            ? module.ConnectSQLServer(login.DataBase, login.DBCatalog, login.DBUser, login.DBPassWord, error)
            : module.ConnectAccess(login.DataBase, login.DBPassWord, error);
        // An ASSERT needs a void function, so the failure is recorded here and the result is
        // returned for the caller to check.
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }
    static RpCross::TRpRowColChoice January(const QStringList &zbIds = {"5", "6"})
    {
        RpCross::TRpRowColChoice choice;
        choice.ClassID = 1;
        choice.TBID = 2;
        // Ids and names belong together by position.
        choice.DWIDs = QStringList{"9", "10", "11"};
        choice.DWNames = QStringList{"第一分厂", "第二分厂", "第三分厂"};
        choice.ZBIDs = zbIds;
        choice.StartDate = choice.EndDate = QDate(2024, 1, 1);
        return choice;
    }
    // Uses the ids that FillDatabase gives to AddZB for sub-table 5.
    const QString Table = GetZBDataTableName(1, 2, 5);
};
