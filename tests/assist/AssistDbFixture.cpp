/*
 * Fills the report tables with one small system and gives the tests helpers that add data to it.
 * The helpers write to class 1 and table set 1, so they rely on the rows FillDatabase has
 * inserted.
 */
#include "AssistDbFixture.h"

#include "DMRpUnt.h"
#include "PublicVar_Lib.h"
#include "RpKey_Lib.h"

#include <QFile>

void AssistDbTest::FillDatabase()
{
    InsertRows("INSERT INTO Rp_TBClass (sClassID, sName) VALUES (?, ?)", {{1, "人事"}});
    InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (?, ?, ?)", {{1, 1, "月报"}});
    InsertRows("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDispOrder, sDataRows, sDataCols, sFixedRows, "
               "sFixedCols, sIsStandardTable) VALUES (1, 1, ?, ?, ?, ?, ?, 1, 1, ?)",
               {{1, "收入表", 1, 3, 3, true}, {2, "支出表", 2, 3, 3, true}, {3, "自由表", 3, 2, 2, false}});
    InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 1, ?, 1, ?, ?)",
               {{9, "第一分厂", 1}, {10, "第二 分厂", 2}});
    InstallStandInViewer(TestFolder());
}

void AssistDbTest::PutRow(qint32 zbId, qint32 dwId, int month, qint32 row, const QVector<double> &values, qint16 flag)
{
    TZBDataRow data{dwId, Month(month), Month(month), flag, row, values};
    // The data table needn't exist yet: the emptiness tests call this straight after a case that
    // has no table. A failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(Rp().WriteZBData(GetZBDataTableName(1, 1, zbId), 3, {data}));
}

void AssistDbTest::PutSpecial(qint32 zbId, qint32 dwId, int month, qint32 row, qint32 col, double value)
{
    // The shared tables must be there before the insert below, which writes data kind 1 only.
    ASSERT_TRUE(Rp().PrepareSharedDataTables());
    ASSERT_TRUE(Conn().ExecSQLValues("INSERT INTO Rp_SJ_DataSpecial (sClassID, sTBID, sZBID, sDWID, sStartDate, "
                                     "sEndDate, sFlag, sRow, sCol, sData) VALUES (1, 1, ?, ?, ?, ?, 1, ?, ?, ?)",
                                     {zbId, dwId, Month(month), Month(month), row, col, value}));
}

void AssistDbTest::SetChecks(qint32 zbId, const QString &row, const QString &col, const QString &cell)
{
    ASSERT_TRUE(Conn().ExecSQLValues("UPDATE Rp_ZB SET sRowCheck=?, sColCheck=?, sCellCheck=? WHERE sZBID=?",
                                     {row, col, cell, zbId}));
}

QStringList ReadAssistLog(const QString &fileName)
{
    QFile file(TvePublicVar::GetViewPath() + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // Text ending in a line feed splits into one empty entry too many: "a\nb\n" gives a, b and "".
    // Only that one is dropped, so blank lines before it stay.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
