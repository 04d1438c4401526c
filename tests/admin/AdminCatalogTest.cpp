#include "AdminCatalogTest.h"

#include <QSqlQuery>
#include <QSqlRecord>

void AdminCatalogTest::FillDatabase()
{
    InsertRows("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (?, ?, ?)",
               {{1, 1, "工资统计"}, {2, 2, "人员统计"}});
    InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sDispOrder, sName) VALUES (?, ?, ?, ?)",
               {{1, 1, 1, "月报"}, {1, 2, 2, "年报"}, {2, 1, 1, "季报"}});
    InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sDispOrder, sName, sReserve) VALUES (?, ?, ?, ?, ?, ?)",
               {{1, 1, 1, 1, "人数表", QVariant()}, {1, 1, 2, 2, "工资表", "0"}, {1, 2, 1, 1, "汇总表", "1"}});
}

QStringList AdminCatalogTest::Rows(const QString &sql)
{
    QStringList rows;
    QSqlQuery query = Conn().OpenQuery(sql);
    while (query.next()) {
        QStringList columns;
        for (int i = 0; i < query.record().count(); ++i)
            columns << query.value(i).toString();
        rows << columns.join(' ');
    }
    return rows;
}
