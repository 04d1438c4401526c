#include "DMConnUnt.h"
#include "DMRpUnt.h"
#include "FetchTestSupport.h"
#include "KoDBClasses.h"
#include "KorpDbTest.h"
#include "veCondition_Lib.h"
#include "veFetchData_Lib.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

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
        TKoFields vars;
        TKoField *doubled = vars.Add();
        doubled->FieldID = QStringLiteral("_1");
        doubled->FieldName = QStringLiteral("双薪");
        doubled->FieldType = QStringLiteral("N");
        doubled->FieldDecimal = 2;
        doubled->Reserve = QStringLiteral("[报表脚本变量.双薪] := [A01.A0131] * 2");
        InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, sFixedCols, "
                   "sIsStandardTable, sTotalRange, sGeneralCondition, sReserve3) "
                   "VALUES (1, 2, 3, '人员表', 2, 2, 1, 1, ?, ?, ?, ?)",
                   {{true, "2:2,2:3,3:2,3:3", ConditionText("B0002", "0101"), vars.SaveToText()}});
        InsertRows("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sCondition, sFetchSetup) "
                   "VALUES (1, 2, 3, ?, ?, ?, ?)",
                   {{2, -1, ConditionText("A0107", "1"), ""},
                    {3, -1, ConditionText("A0107", "2"), ""},
                    {-1, 3, "", SumWay("[报表脚本变量.双薪]")}});
        Info.ZBs.AddZB(1, 2, 3)->ZBName = QStringLiteral("人员表");
        Info.PClassDB.IDs = QStringList{"1"};
        Info.DWIDs = QStringList{"01"};
        Info.DWNames = QStringList{"示范单位"};
        Info.DataStartDate = QDate(2024, 1, 1);
        Info.DataEndDate = QDate(2024, 12, 31);
    }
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
    InsertRows("UPDATE Rp_Condition SET sFetchSetup=? WHERE sCol=3", {{SumWay("[任职时间]")}});
    EXPECT_FALSE(fetch.Execute(Info));
    ASSERT_EQ(fetch.ErrorText().size(), 1);
    EXPECT_TRUE(fetch.ErrorText()[0].contains(QStringLiteral("[示范单位],[人员表]取数失败")))
        << fetch.ErrorText()[0].toStdString();
    EXPECT_EQ(Figures(), QStringList({"1|1|1|7|56749", "1|2|1|7|58856"}));
}

TEST_P(FetchDataTest, RequestsThatCannotRunAreRefused)
{
    TveFetchData fetch(Conn(), Rp());
    Info.IncludeCondition = true;
    Info.ConditionText = QStringLiteral("查询条件 := [A01.A0107] = \"1\"");
    EXPECT_FALSE(fetch.Execute(Info)) << "a person condition is not ignored";
    Info.IncludeCondition = false;
    Info.DWIDs.clear();
    EXPECT_FALSE(fetch.Execute(Info));
    EXPECT_EQ(fetch.ErrorText(), QStringList({"没有选择取数的单位"}));
    EXPECT_EQ(Conn().QueryInt("SELECT COUNT(*) FROM Rp_FetchFC"), 0);
}

KORP_DB_TEST_ENGINES(FetchDataTest);

} // namespace
