/*
 * Fills a small report catalogue and gives the tests built on it two helpers: one reads a query
 * back as plain strings, the other makes a table fail its writes so that error paths can be tried.
 */
#include "AdminCatalogTest.h"

#include <QSqlQuery>
#include <QSqlRecord>

void AdminCatalogTest::FillDatabase()
{
    InsertRows("INSERT INTO Rp_TBClass (sClassID, sDispOrder, sName) VALUES (?, ?, ?)",
               {{1, 1, "工资统计"}, {2, 2, "人员统计"}});
    // Table set numbers start again at 1 in each system, so a set is known only by sClassID and
    // sTBID together.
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
            columns << FieldText(query.value(i));
        rows << columns.join(' ');
    }
    return rows;
}

// PostgreSQL takes one trigger for all three events but needs a function to raise the error; the
// other branch uses SQLite syntax, with one trigger per event. They fire per row, so a statement
// that touches no row still succeeds.
void AdminCatalogTest::RefuseWrites(const char *table)
{
    if (IsPostgreSQL()) {
        ASSERT_TRUE(Conn().ExecSQL("CREATE OR REPLACE FUNCTION korp_refuse() RETURNS trigger AS $$ BEGIN "
                                   "RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(
            Conn().ExecSQL(QStringLiteral("CREATE OR REPLACE TRIGGER refuse_%1 BEFORE INSERT OR UPDATE OR DELETE ON %1 "
                                          "FOR EACH ROW EXECUTE FUNCTION korp_refuse()")
                               .arg(table)));
        return;
    }
    for (const char *change : {"INSERT", "UPDATE", "DELETE"})
        ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("CREATE TRIGGER IF NOT EXISTS refuse_%1_%2 BEFORE %2 ON %1 BEGIN "
                                                  "SELECT RAISE(ABORT, 'refused'); END")
                                       .arg(table, change)));
}
