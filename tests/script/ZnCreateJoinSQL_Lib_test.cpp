/*
 * Checks the SQL that brings together the sets a list of items belongs to, in two forms: a chain
 * of left joins from a base table, and a comma list of tables with conditions in WHERE. The first
 * fixture builds a small catalogue in memory and compares whole texts, blanks included, for SQL
 * Server and Oracle. The second runs texts from the same two builders on the personnel data and
 * compares the rows.
 */
#include "KorpDbTest.h"
#include "RpSchema_Lib.h"
#include "ScriptTestSupport.h"
#include "ZnCreateJoinSQL_Lib.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// A catalogue of the sets the joins tell apart.
class ZnJoinTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Kind 1 joins on PersonID, kind 2 on the unit in A01.B0001 and kind -1 on CustomPersonID.
        // A01 and B01 are joined directly, while A04 and B05, of the same kinds, are first cut
        // down to their latest record.
        for (const auto &[id, kind] :
             {std::pair{"A01", "1"}, {"A04", "1"}, {"B01", "2"}, {"B05", "2"}, {"Z01", "-1"}}) {
            TKoTable *set = Tables.Add();
            set->SetID = QLatin1String(id);
            set->DBType = QLatin1String(kind);
        }
        // A77 has an item here but is no set in the catalogue above, which is the case of the
        // missing set.
        for (const auto &[set, id] : {std::pair{"A01", "A0101"},
                                      {"A01", "B0001"},
                                      {"A04", "A0405"},
                                      {"A04", "A0415"},
                                      {"B01", "B0105"},
                                      {"B05", "B0510"},
                                      {"Z01", "Z0105"},
                                      {"A77", "A7701"}}) {
            TKoField *field = Fields.Add();
            field->OwnerTable = QLatin1String(set);
            field->FieldID = QLatin1String(id);
        }
    }

    QString Join(const QStringList &items, TZnJoinDialect dialect = TZnJoinDialect::SqlServer)
    {
        return BuildJoinFrom(Fields, Tables, QStringLiteral("T"), items, dialect);
    }

    TKoFields Fields;
    TKoTables Tables;
};

const QString Base = QStringLiteral("T LEFT JOIN A01 ON T.PersonID=A01.PersonID");
// For each row a, the inner select finds the highest DispOrder among the same person's rows b, and
// only the row that has it stays. Of records 1, 2 and 3 the join sees just 3, so a person is not
// repeated.
const QString LatestA04 = QStringLiteral(
    " LEFT JOIN (SELECT a.PersonID,A0405,A0415 FROM A04 AS a WHERE ((a.DispOrder=(SELECT "
    "MAX(b.DispOrder) FROM A04 AS b  WHERE a.PersonID=b.PersonID)))) AS A04 on A01.PersonID=A04.PersonID ");
const QString LatestB05 =
    QStringLiteral(" LEFT JOIN (SELECT a.UnitID,B0510 FROM B05 AS a WHERE ((a.DispOrder=(SELECT MAX(b.DispOrder) "
                   "FROM B05 AS b  WHERE a.UnitID=b.UnitID)))) AS B05 on A01.B0001=B05.UnitID ");

TEST_F(ZnJoinTexts, ChainsOfLeftJoins)
{
    EXPECT_EQ(Join({"[A01.A0101]", "[A01.B0001]"}), " FROM " + Base);
    EXPECT_EQ(Join({"[A01.A0101]", "[B01.B0105]"}), " FROM (" + Base + ")  LEFT JOIN B01 ON A01.B0001=B01.UnitID ");
    // Every further join puts the text so far in parentheses, so two joins open two. A04 comes
    // before B05 although B05 was asked for first, and the two A04 items share one subselect.
    EXPECT_EQ(Join({"[A01.A0101]", "[B05.B0510]", "[A04.A0405]", "A04.A0415"}),
              " FROM ((" + Base + ") " + LatestA04 + ")" + LatestB05);
    EXPECT_EQ(Join({"[Z01.Z0105]"}), " FROM (" + Base + ")  LEFT JOIN Z01 ON A01.PersonID=Z01.CustomPersonID ");
    // The same item in other cases and forms is one column.
    EXPECT_EQ(Join({"[A04.A0405]", "[a04.a0405]", "A0405", "A04.A0415"}), " FROM (" + Base + ") " + LatestA04);
    // An item whose set the catalogue lacks: its latest record, as a person set.
    EXPECT_EQ(Join({"[A77.A7701]"}),
              " FROM (" + Base
                  + ")  LEFT JOIN (SELECT a.PersonID,A7701 FROM A77 AS a WHERE ((a.DispOrder=(SELECT MAX(b.DispOrder) "
                    "FROM A77 AS b  WHERE a.PersonID=b.PersonID)))) AS A77 on A01.PersonID=A77.PersonID ");
    // An item the catalogue lacks is left out without an error when its set is known.
    EXPECT_EQ(Join({"[A01.NONE]"}), " FROM " + Base);
}

TEST_F(ZnJoinTexts, OracleAliases)
{
    // Oracle does not accept AS before a table alias, so the word is missing here; the rest of the
    // text is built alike.
    EXPECT_EQ(
        Join({"[A04.A0405]", "[B05.B0510]"}, TZnJoinDialect::Oracle),
        " FROM ((" + Base
            + ")  LEFT JOIN (SELECT a.PersonID,A0405 FROM A04 a WHERE ((a.DispOrder=(SELECT MAX(b.DispOrder) FROM "
              "A04 b  WHERE a.PersonID=b.PersonID)))) A04 on A01.PersonID=A04.PersonID )"
              " LEFT JOIN (SELECT a.UnitID,B0510 FROM B05 a WHERE ((a.DispOrder=(SELECT MAX(b.DispOrder) FROM B05 "
              "b  WHERE a.UnitID=b.UnitID)))) B05 on A01.B0001=B05.UnitID ");
    EXPECT_EQ(BuildFromWhere({"A0405", "B0510"}, Fields, Tables, TZnJoinDialect::Oracle),
              " FROM A01,A04,B05 WHERE A04.DispOrder=(SELECT MAX(b.DispOrder) FROM A04 b WHERE "
              "A04.PersonID=b.PersonID) AND A01.PersonID=A04.PersonID AND B05.DispOrder=(SELECT MAX(b.DispOrder) FROM "
              "B05 b WHERE B05.UnitID=b.UnitID) AND A01.B0001=B05.UnitID");
}

TEST_F(ZnJoinTexts, CommaListWithConditions)
{
    // There is no base table in this form, and with A01 alone there is no WHERE either.
    EXPECT_EQ(BuildFromWhere({"A0101"}, Fields, Tables), " FROM A01");
    EXPECT_EQ(BuildFromWhere({"A0101", "B0105", "Z0105", "NONE"}, Fields, Tables),
              " FROM A01,B01,Z01 WHERE A01.B0001=B01.UnitID AND A01.PersonID=Z01.CustomPersonID");
    // The tables come out as A01, A04, A77, B05, which is not the order of the request. Each
    // latest-record condition stands before the one that joins its set.
    EXPECT_EQ(BuildFromWhere({"A0405", "B0510", "A7701"}, Fields, Tables),
              " FROM A01,A04,A77,B05 WHERE A04.DispOrder=(SELECT MAX(b.DispOrder) FROM A04 AS b WHERE "
              "A04.PersonID=b.PersonID) AND A01.PersonID=A04.PersonID AND A77.DispOrder=(SELECT MAX(b.DispOrder) FROM "
              "A77 AS b WHERE A77.PersonID=b.PersonID) AND A01.PersonID=A77.PersonID AND B05.DispOrder=(SELECT "
              "MAX(b.DispOrder) FROM B05 AS b WHERE B05.UnitID=b.UnitID) AND A01.B0001=B05.UnitID");
}

// The texts run on the personnel data set.
class ZnJoinRun : public KorpPersonnelTest
{
protected:
    void FillDatabase() override
    {
        QFile file(QStringLiteral(":/fixtures/personnel-subsets.sql"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        ASSERT_TRUE(RunSqlScript(Conn(), QString::fromUtf8(file.readAll()), &error)) << error.toStdString();
        ASSERT_TRUE(Conn().ExecSQL("CREATE TABLE T_Base (PersonID varchar(10))"));
        ASSERT_TRUE(Conn().ExecSQL("INSERT INTO T_Base (PersonID) SELECT PersonID FROM A01"));
        // Loaded after the script has run, so that whatever it adds to the catalogue is included.
        Fields.LoadItems(Conn());
        Tables.LoadSets(Conn());
    }

    // "PersonID|value|value..." per row, in PersonID order.
    QStringList Rows(const QString &columns, const QString &from)
    {
        // ORDER BY 1 sorts by the first column asked for, so callers put PersonID first and can
        // then find persons by index.
        QSqlQuery query(Conn().ADOConn());
        EXPECT_TRUE(query.exec("SELECT " + columns + from + " ORDER BY 1")) << query.lastError().text().toStdString();
        QStringList rows;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << (query.isNull(i) ? QStringLiteral("-") : query.value(i).toString());
            rows << values.join(u'|');
        }
        return rows;
    }

    TKoDBFields Fields;
    TKoDBTables Tables;
};

TEST_P(ZnJoinRun, EachPersonsLatestRecordAndTheUnitsSets)
{
    const QString from =
        BuildJoinFrom(Fields, Tables, QStringLiteral("T_Base"),
                      {"[A04.A0405]", "[学历信息.A0415]", "[B01.B0105]", "[B05.B0510]", "[Z01.Z0105]"});
    const QStringList rows = Rows("T_Base.PersonID, A04.A0405, A04.A0415, B01.B0105, B05.B0510, Z01.Z0105", from);
    // Left joins keep all thirty persons, and a set that gave more than one record for a person
    // would raise the count.
    ASSERT_EQ(rows.size(), 30);
    EXPECT_EQ(rows[0], QStringLiteral("0001|2|1989-06-30|示范单位|40|书法"));
    EXPECT_EQ(rows[1], QStringLiteral("0002|2|1993-06-30|示范单位|40|-"));
    EXPECT_EQ(rows[2], QStringLiteral("0003|2|1991-06-30|示范单位|40|游泳"));
    EXPECT_EQ(rows[21], QStringLiteral("0022|2|2013-06-30|示范单位|40|-"));
    // Person 0026 has no education record and still gets a row, with its unit's values filled in.
    EXPECT_EQ(rows[25], QStringLiteral("0026|-|-|示范单位|40|-"));

    const QString where = BuildFromWhere({"A0405", "B0510"}, Fields, Tables);
    // Conditions in WHERE drop persons without a match, so 25 of the 30 remain. B0505 can be
    // selected without being in the item list, because this form names the whole table, where the
    // left join's subselect offers only the items asked for.
    const QStringList inner = Rows("A01.PersonID, A04.A0405, B05.B0505", where);
    ASSERT_EQ(inner.size(), 25) << "persons with an education record";
    EXPECT_EQ(inner[1], QStringLiteral("0002|2|2021"));
}

KORP_DB_TEST_ENGINES(ZnJoinRun);

} // namespace
