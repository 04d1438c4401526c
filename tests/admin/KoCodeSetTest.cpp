/*
 * Adds a two-level code set and extra organisation entries to the personnel data, and reads back
 * the codes a statement selects.
 */
#include "KoCodeSetTest.h"

#include <QSqlQuery>

void KoCodeSetTest::FillDatabase()
{
    // A top-level code names itself as Parent, and Child is 1 just where lower codes exist, as for
    // 01.
    InsertRows("Insert Into CodeItems (CodeID, CodeItemID, CodeItemName, Parent, Child, Sign) "
               "Values ('AB',?,?,?,?,?)",
               {{"01", "北京", "01", "1", "BJ"},
                {"0101", "东城", "01", "0", "DC"},
                {"0102", "西城", "01", "0", "XC"},
                {"02", "上海", "02", "0", "SH"}});
    // The list also begins and ends with a comma, so each name stands between two commas.
    InsertRows("Insert Into CodeItemsPriv (CodeID, CodeItemID, SOwnerUser) Values (?,?,?)",
               {{"AB", "0102", ",张三,李四,"}});
    InsertRows("Insert Into Organization (CodeID, CodeItemID, CodeItemName, Parent, Child) Values (?,?,?,?,?)",
               {{"N", "02", "分公司", "02", "0"}, {"G", "9", "司机", "9", "0"}});
}

QStringList KoCodeSetTest::Codes(const TKoSQL &sql)
{
    QStringList codes;
    QSqlQuery query = Conn().OpenQuery(sql.Text, sql.Values);
    while (query.next())
        codes << query.value(0).toString();
    return codes;
}
