#include "AdminCatalogTest.h"

void AdminCatalogTest::FillDatabase()
{
    InsertRows("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (?, ?, ?)",
               {{1, 1, "工资统计"}, {2, 2, "人员统计"}});
    InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (?, ?, ?, ?)",
               {{1, 1, 1, "月报"}, {1, 2, 2, "年报"}, {2, 1, 1, "季报"}});
    InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sDispOrder, sName, sReserve) VALUES (?, ?, ?, ?, ?, ?)",
               {{1, 1, 1, 1, "人数表", QVariant()}, {1, 1, 2, 2, "工资表", "0"}, {1, 2, 1, 1, "汇总表", "1"}});
}
