/*
 * Runs the fetch that fills a report sub-table with figures from personnel data and compares what
 * it stores. The helpers build condition and setup texts with the program's own classes, the
 * fixture saves them as one sub-table definition, and each test executes the fetch with a request
 * it may change first. Results are read back from the figures table, the person-list table and the
 * fetch record. Several tests fetch more than once on the same data, since a new fetch must
 * replace the old result and a refused one must leave it alone.
 */
#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "KoDBClasses.h"
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "SearchCond_Lib.h"
#include "veCondition_Lib.h"
#include "veFetchData_Lib.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Going through the class keeps the saved text in the form that the fetch parses, so no test
// depends on a format written out by hand.
QString ConditionText(const QString &field, const QString &value)
{
    TveCondition condition;
    TveCondItem *line = condition.Add();
    line->Field = field;
    line->Compare = QStringLiteral("=");
    line->Value = value;
    return condition.GetText();
}

// A saved search condition of one line.
QString SavedSearch(const QString &field, const QString &value)
{
    TSearchCond search(nullptr, false, TPersonnelSqlForm::SqlServer);
    search.AddCondition(QString(), field, QStringLiteral("="), value, 0);
    return search.GetText();
}

// Gives the text for sFetchSetup: the expression to fetch, based on table A01.
QString SumWay(const QString &expr)
{
    TveFetchNumberWay way;
    way.Way = 1;
    way.Table = QStringLiteral("A01");
    way.Expr = expr;
    return way.GetText();
}

// A sub-table of men and women (rows) counted and their doubled salaries
// summed (columns) through a report variable, for department 0101 only (the
// general condition): persons 0001-0014, odd ones men.
class FetchDataTest : public KorpPersonnelTest
{
protected:
    void FillDatabase() override
    {
        // The variable is saved with the sub-table as text, in sReserve3. Its script stands in
        // Reserve and gives double the salary with two decimals.
        TKoFields vars;
        TKoField *doubled = vars.Add();
        doubled->FieldID = QStringLiteral("_1");
        doubled->FieldName = QStringLiteral("双薪");
        doubled->FieldType = QStringLiteral("N");
        doubled->FieldDecimal = 2;
        doubled->Reserve = QStringLiteral("[报表脚本变量.双薪] := [A01.A0131] * 2");
        // One fixed row and one fixed column come first, so the data cells are rows 2 to 3 by
        // columns 2 to 3, the four listed in the range.
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, "
                   "sIsStandardTable, sTotalRange, sGeneralCondition, sReserve3) "
                   "VALUES (1, 2, 3, '人员表', 2, 2, 1, 1, ?, ?, ?, ?)",
                   {{true, "2:2,2:3,3:2,3:3", ConditionText("B0002", "0101"), vars.SaveToText()}});
        // A -1 leaves the row or the column open, so a line applies to a whole row or column. Cell
        // 2:3 thus combines the men of row 2 with the sum of column 3, while cell 2:2 has only the
        // row's condition and counts persons.
        InsertRows("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sCondition, sFetchSetup) "
                   "VALUES (1, 2, 3, ?, ?, ?, ?)",
                   {{2, -1, ConditionText("A0107", "1"), ""},
                    {3, -1, ConditionText("A0107", "2"), ""},
                    {-1, 3, "", SumWay("[报表脚本变量.双薪]")}});
        // The request has to name the same class, table and sub-table numbers (1, 2, 3) as the
        // rows inserted above.
        Info.ZBs.AddZB(1, 2, 3)->ZBName = QStringLiteral("人员表");
        Info.PClassDB.IDs = QStringList{"1"};
        Info.DWIDs = QStringList{"01"};
        Info.DWNames = QStringList{"示范单位"};
        Info.DataStartDate = QDate(2024, 1, 1);
        Info.DataEndDate = QDate(2024, 12, 31);
    }
    // Reading each value as a double gives the same text whichever number type an engine returns.
    // sRow counts data rows from 1, so report row 2 appears as 1: "1|1|1|7|56749" is unit 1, data
    // row 1, flag 1, 7 men and their doubled salaries.
    QStringList Figures()
    {
        QStringList rows;
        QSqlQuery query = Conn().OpenQuery("SELECT sDWID, sRow, sFlag, C1, C2 FROM " + GetZBDataTableName(1, 2, 3)
                                           + " ORDER BY sRow");
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < 5; ++i)
                values << QString::number(query.value(i).toDouble());
            rows << values.join(u'|');
        }
        return rows;
    }

    TFetchDataInfo Info;
};

TEST_P(FetchDataTest, FiguresCountedFromThePersonnelData)
{
    TveFetchData fetch(Conn(), Rp());
    ASSERT_TRUE(fetch.Execute(Info)) << fetch.ErrorText().join('\n').toStdString();
    EXPECT_EQ(Figures(), QStringList({"1|1|1|7|56749", "1|2|1|7|58856"}));
    EXPECT_EQ(Conn().QueryStr("SELECT sName FROM Rp_DW WHERE sDWID=1 AND sFlag=1"), "示范单位");
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_FetchFC"), 1);
}

TEST_P(FetchDataTest, AFailedCellFailsTheSubTableAndKeepsTheOldFigures)
{
    TveFetchData fetch(Conn(), Rp());
    ASSERT_TRUE(fetch.Execute(Info));
    // Breaks column 3 only. The counts in column 2 could still be fetched, but the sub-table
    // succeeds or fails as a whole.
    InsertRows("UPDATE Rp_Condition SET sFetchSetup=? WHERE sCol=3", {{SumWay("[任职时间]")}});
    EXPECT_FALSE(fetch.Execute(Info));
    // Two cells use the broken column, yet one message is expected for the sub-table.
    ASSERT_EQ(fetch.ErrorText().size(), 1);
    EXPECT_TRUE(fetch.ErrorText()[0].contains(QStringLiteral("[示范单位],[人员表]取数失败")))
        << fetch.ErrorText()[0].toStdString();
    EXPECT_EQ(Figures(), QStringList({"1|1|1|7|56749", "1|2|1|7|58856"}));
}

TEST_P(FetchDataTest, AFurtherPersonConditionNarrowsThePersons)
{
    const QStringList all{"1|1|1|7|56749", "1|2|1|7|58856"};
    // Persons left out by the condition give zeros; their row stays in the table.
    const QStringList men{"1|1|1|7|56749", "1|2|1|0|0"};
    const QStringList women{"1|1|1|0|0", "1|2|1|7|58856"};
    struct Case
    {
        bool Include;
        QString Condition;
        QStringList Figures;
        const char *What;
    } cases[] = {
        {true, QStringLiteral("查询条件 := [A01.A0107] = \"1\""), men, "a script's 查询条件"},
        {true, QStringLiteral("查询条件 := [人员基本情况.性别] = \"2\" And [A02.A0201] <> \"x\""), women,
         "by names, reading a sub-set"},
        {false, QStringLiteral("查询条件 := [A01.A0107] = \"1\""), all, "a condition not included"},
        {true, SavedSearch("A0107", "2"), women, "a saved search condition"},
        {true, QStringLiteral("  "), all, "a blank condition"},
    };
    // The cases run on one database, so each fetch also has to replace the figures of the case
    // before it.
    for (const Case &c : cases) {
        Info.IncludeCondition = c.Include;
        Info.ConditionText = c.Condition;
        TveFetchData fetch(Conn(), Rp());
        ASSERT_TRUE(fetch.Execute(Info)) << c.What << ": " << fetch.ErrorText().join('\n').toStdString();
        EXPECT_EQ(Figures(), c.Figures) << c.What;
        // The condition text is recorded as given, even when it is blank or not included in the
        // fetch.
        EXPECT_EQ(Conn().QueryStr("SELECT sFetchConditionStr FROM Rp_FetchFC"), c.Condition) << c.What;
    }
    // The work table of found persons has to be gone once the fetches are over, or it would be
    // left behind in the database.
    EXPECT_FALSE(Conn().TableExists(TvePublicVar::GetSessionTableName("Tmp_", "_RpSR"))) << "the persons found";
}

TEST_P(FetchDataTest, RequestsThatCannotRunAreRefused)
{
    TveFetchData fetch(Conn(), Rp());
    ASSERT_TRUE(fetch.Execute(Info));
    // A successful fetch comes first, so there are figures and a note that a refused request could
    // damage.
    const QStringList figures = Figures();
    const QString notes = Conn().QueryStr("SELECT A0199 FROM A01 WHERE PersonID='0001'");
    struct Case
    {
        QString Condition;
        QString Message;
    } cases[] = {
        // Without 查询条件 the script would write personnel data: it does not run.
        {QStringLiteral("[A01.A0199] := \"改\""), QStringLiteral("人员条件：脚本没有给出查询条件")},
        {QStringLiteral("查询条件 := [A01.A0999] = \"1\""), QStringLiteral("A0999")},
    };
    Info.IncludeCondition = true;
    for (const Case &c : cases) {
        // The first script would overwrite A0199 if it ran, which is why person 0001's note is
        // compared after each refusal. The second names an item that does not exist, and the
        // message has to say which.
        Info.ConditionText = c.Condition;
        EXPECT_FALSE(fetch.Execute(Info)) << c.Condition.toStdString();
        ASSERT_EQ(fetch.ErrorText().size(), 1);
        EXPECT_TRUE(fetch.ErrorText()[0].contains(c.Message)) << fetch.ErrorText()[0].toStdString();
        EXPECT_EQ(Figures(), figures);
        EXPECT_EQ(Conn().QueryStr("SELECT A0199 FROM A01 WHERE PersonID='0001'"), notes);
    }
    // The person condition is switched off so that the empty unit list is the only reason left for
    // refusing.
    Info.IncludeCondition = false;
    Info.DWIDs.clear();
    EXPECT_FALSE(fetch.Execute(Info));
    EXPECT_EQ(fetch.ErrorText(), QStringList({"没有选择取数的单位"}));
}

// Rows of the person-list table, "-" for NULL, by cell and sID.
QStringList PersonListRows(TDMConn &conn, const QString &columns)
{
    QStringList rows;
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT sDWID, sRow, sCol, sFlag, sID, sDispOrder, %1 FROM %2 "
                                                    "ORDER BY sRow, sCol, sID")
                                         .arg(columns, GetZBPersonTableName(1, 2, 3)));
    while (query.next()) {
        QStringList values;
        // Dates may arrive as QDate or QDateTime depending on the engine, so both are cut to the
        // ISO day. Doubles go through QString::number, which writes 6301 without trailing
        // decimals.
        for (int i = 0; i < query.record().count(); ++i) {
            const QVariant value = query.value(i);
            values << (value.isNull()                               ? QStringLiteral("-")
                           : value.typeId() == QMetaType::QDate     ? value.toDate().toString(Qt::ISODate)
                           : value.typeId() == QMetaType::QDateTime ? value.toDate().toString(Qt::ISODate)
                           : value.typeId() == QMetaType::Double    ? QString::number(value.toDouble())
                                                                    : value.toString());
        }
        rows << values.join(u'|');
    }
    return rows;
}

// The persons of the men's salary cell and of the women's count cell are
// listed with names, code names, figures, dates, a report variable and
// empty values.
TEST_P(FetchDataTest, PersonListsOfTheFetchedCells)
{
    // Lists are asked for cells 2:3 and 3:2, and also for 1:1, which lies in the fixed row and
    // column and is expected to add no persons.
    InsertRows("UPDATE Rp_ZB SET sPersonRange=? WHERE sZBID=3", {{"2:3,3:2,1:1"}});
    // Each column P1 to P8 is filled from the item in sSelected: plain and coded items, the report
    // variable "_1", A0201 from another set, and A0188, which is expected to come out empty.
    InsertRows("INSERT INTO Rp_BiuldItems (sClassID, sTBID, sZBID, sItemID, sItemName, sItemType, sItemLen, "
               "sSelected) VALUES (1, 2, 3, ?, ?, ?, ?, ?)",
               {{"P1", "姓名", "S", 20, "A0101"},
                {"P2", "性别", "C", 10, "A0107"},
                {"P3", "月工资", "N", 8, "A0131"},
                {"P4", "参加工作", "D", 10, "A0141"},
                {"P5", "双薪", "N", 8, "_1"},
                {"P6", "备注", "S", 50, "A0199"},
                {"P7", "职务", "C", 10, "A0201"},
                {"P8", "未建", "S", 10, "A0188"}});
    // The second run shows that a fetch replaces the lists; rows that were only added would give
    // 28.
    for (int run = 0; run < 2; ++run) {
        TveFetchData fetch(Conn(), Rp());
        ASSERT_TRUE(fetch.Execute(Info)) << fetch.ErrorText().join('\n').toStdString();
    }
    const QStringList rows = PersonListRows(Conn(), "P1, P2, P3, P4, P5, P6, P7, P8");
    ASSERT_EQ(rows.size(), 14) << "7 men, 7 women; a re-fetch replaces them";
    // Cell 2:3 is stored as data row 1, column 2. The variable is worked out per person, 3150.5 *
    // 2 = 6301, and coded items show their names instead of their codes.
    EXPECT_EQ(rows[0], "1|1|2|1|1|1|王伟|男|3150.5|1989-06-01|6301|-|副科长|-");
    // The apostrophe in the note has to survive being copied into the list table. sDispOrder moves
    // in tens: 1 for the first person, 11 for the second, 61 for the seventh.
    EXPECT_EQ(rows[1], "1|1|2|1|2|11|张敏|男|3451.5|2003-04-01|6903|O'Neil|科员|-");
    EXPECT_EQ(rows[6].section(u'|', 0, 6), "1|1|2|1|7|61|马超");
    EXPECT_EQ(rows[7], "1|2|1|1|1|1|李娜|女|3301|1996-11-01|6602|-|科长|-");
    EXPECT_EQ(rows[13].section(u'|', 0, 6), "1|2|1|1|7|61|朱琳");
}

KORP_DB_TEST_ENGINES(FetchDataTest);

} // namespace
