#pragma once

#include "CrossFixture.h"

// The query analysis data: system 22 with table sets 100 (基本情况) and 101
// (其他), system 5 with table set 1. Aggregate 500 is 总公司 in system 22
// and 另一系统总部 in system 5, both with node id 1. System 22's hierarchy:
// 总公司 (1) over 东区 (2: 甲厂 9001, 乙厂 9002), 西区 (3: 丙厂 9003,
// 乙厂 9002 again, 丁厂 9004 of table set 101) and 空区 (4: nobody); node 30
// has parent 0 and is no root. Unit 9001 is also a unit of kind 1.
// Table set 100 offers 人员情况 (3) and 工资情况 (12) (单位情况 is the site's,
// 封面信息 a cover); 101 offers 其他表, 102 nothing.
// Unit information of table set 100: 名称 (DW01) and 人数 (DW02): 甲厂 120,
// 乙厂 35, 丙厂 80; 9001 of kind 1 has 5.
// Figures (years 2023 and 2024): sub-table 3: 甲厂 2023 row 1 = 1, 2; 2024
// row 1 = 10, 0, row 2 = 30; kind 1's 9001 999, 999 in 2024; 乙厂 2024 row
// 1 = 7. Sub-table 12 (frozen panes 1 by 1): 丙厂 2024 row 3 = 0, 5.
class QueryFixture : public CrossFixture
{
protected:
    void FillDatabase() override
    {
        CrossFixture::FillDatabase();
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sName, sDispOrder) VALUES (?, ?, ?, ?)",
                   {{22, 100, "基本情况", 1}, {22, 101, "其他", 2}, {22, 102, "附加", 3}, {5, 1, "另一月报", 1}});
        const struct
        {
            int classId, tbId, zbId;
            const char *name;
        } zbs[] = {{22, 100, 1, "单位情况"},  {22, 100, 2, "封面信息"}, {22, 100, 3, "人员情况"},
                   {22, 100, 12, "工资情况"}, {22, 101, 1, "单位情况"}, {22, 101, 2, "其他表"},
                   {22, 102, 1, "单位情况"},  {5, 1, 1, "戊表"}};
        for (const auto &zb : zbs)
            AddZB(zb.zbId, QString::fromUtf8(zb.name), zb.classId, zb.tbId);
        InsertRows("INSERT INTO Rp_DWTotal (sClassID, sDWID, sName) VALUES (?, ?, ?)",
                   {{22, 500, "总公司"},
                    {22, 501, "东区"},
                    {22, 502, "西区"},
                    {22, 503, "空区"},
                    {22, 504, "零区"},
                    {5, 500, "另一系统总部"}});
        InsertRows("INSERT INTO Rp_DWLevel (sClassID, sID, sParent, sDWID, IsTotalDW, sTBID) VALUES (?,?,?,?,?,?)",
                   {{22, 1, -1, 500, 1, 0},
                    {22, 2, 1, 501, 1, 0},
                    {22, 3, 1, 502, 1, 0},
                    {22, 4, 1, 503, 1, 0},
                    {22, 10, 2, 9001, 0, 100},
                    {22, 11, 2, 9002, 0, 100},
                    {22, 12, 3, 9003, 0, 100},
                    {22, 13, 3, 9004, 0, 101},
                    {22, 14, 3, 9002, 0, 100},
                    {22, 30, 0, 504, 1, 0},
                    {22, 31, 30, 9003, 0, 100},
                    {5, 1, -1, 500, 1, 0},
                    {5, 2, 1, 7001, 0, 1}});
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (?, ?, ?, ?, ?, ?)",
                   {{22, 100, 9001, 2, "甲厂", 1},
                    {22, 100, 9002, 2, "乙厂", 2},
                    {22, 100, 9003, 2, "丙厂", 3},
                    {22, 100, 9001, 1, "甲厂(汇总)", 4},
                    {22, 101, 9004, 2, "丁厂", 1},
                    {5, 1, 7001, 2, "戊厂", 1}});
        InsertRows("INSERT INTO Rp_TBItems (sClassID, sTBID, ItemID, ItemName, ItemType, ItemLen) "
                   "VALUES (22, 100, ?, ?, ?, ?)",
                   {{"DW01", "名称", "S", 40}, {"DW02", "人数", "N", 8}});
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("CREATE TABLE Rp_DWInfo_22_100 (sDWID int, sFlag smallint, "
                                                  "DW01 varchar(40), DW02 float, PRIMARY KEY (sDWID, sFlag))")));
        InsertRows("INSERT INTO Rp_DWInfo_22_100 (sDWID, sFlag, DW01, DW02) VALUES (?, ?, ?, ?)",
                   {{9001, 2, "甲厂", 120}, {9001, 1, "甲厂", 5}, {9002, 2, "乙厂", 35}, {9003, 2, "丙厂", 80}});
        // Sub-table 12 freezes fewer rows and columns than come before its data.
        ASSERT_TRUE(
            Conn().ExecSQL("UPDATE Rp_ZB SET sFixedRows=1, sFixedCols=1 WHERE sClassID=22 AND sTBID=100 AND sZBID=12"));
        const QDate y2023(2023, 1, 1), y2024(2024, 1, 1);
        const struct
        {
            int zb, dw, flag;
            QDate year;
            int row;
            QVariant c1, c2;
        } figures[] = {
            {3, 9001, 2, y2023, 1, 1, 2},     {3, 9001, 2, y2024, 1, 10, 0}, {3, 9001, 2, y2024, 2, 30, QVariant()},
            {3, 9001, 1, y2024, 1, 999, 999}, {3, 9002, 2, y2024, 1, 7, 0},  {12, 9003, 2, y2024, 3, 0, 5},
        };
        for (const int zb : {3, 12})
            Rp().PrepareZBDataTable(GetZBDataTableName(22, 100, zb), 2);
        for (const auto &f : figures)
            ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO " + GetZBDataTableName(22, 100, f.zb)
                                                 + " (sDWID, sStartDate, sEndDate, sFlag, sRow, C1, C2) "
                                                   "VALUES (?,?,?,?,?,?,?)",
                                             {f.dw, f.year, f.year, f.flag, f.row, f.c1, f.c2}))
                << Conn().LastErrorText().toStdString();
    }
};
