/*
 * Builds the small report database that the total tests share, and gives them short helpers to add
 * source data, run the aggregation and read the target back. The figures follow simple formulas,
 * so a test can work out a total by hand and see from its digits which unit and month went into
 * it. The Put helpers write kind 2 data for a single month, whereas the readers look at the total
 * unit for the whole quarter. AggregatedDbTest adds one finished aggregation to this state.
 */
#include "TotalDbFixture.h"

#include "DMRpUnt.h"
#include "RpKey_Lib.h"
#include "RpTotal_Lib.h"
#include "SqlDialect.h"

void TotalDbTest::FillDatabase()
{
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_TBClass (sClassID, sName) VALUES (1, 'S')"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (1, 1, 'T')"));
    // The SQL spelling of a boolean depends on the engine, so the dialect supplies it.
    const QString yes = Conn().Dialect().BoolLiteral(true), no = Conn().Dialect().BoolLiteral(false);
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, "
                               "sFixedCols, sIsStandardTable, sPersonRange) VALUES (1, 1, 1, '主表', 3, 3, 1, 1, "
                               + yes + ", '2:2,3:4')"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, "
                               "sFixedCols, sIsStandardTable) VALUES (1, 1, 2, '附表', 2, 2, 1, 1, "
                               + no + ")"));
    // Unit 12 gets a name row of kind 1 only. Lookups of kind 2 names therefore find none, which
    // the tests on missing names depend on.
    InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName) VALUES (?, ?, ?, ?, ?)",
               {{1, 1, 11, 2, "单位甲"}, {1, 1, 12, 1, "只在一类"}, {1, 1, kTarget, 2, "合计"}});
    InsertRows("INSERT INTO Rp_BiuldItems (sClassID, sTBID, sZBID, sItemID, sItemType, sItemLen, sItemOrder) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {{1, 1, 1, "A0101", "S", 20, 1}});
    // The item A0101 is registered before this call because PutPerson later fills a column of that
    // name in the person table.
    ASSERT_TRUE(Rp().PrepareZBPersonTable(1, 1, 1));

    // Figure of unit u, month m, cell (r, c) in rows 1 and 2: factor(u) * m * (10r + c).
    QVector<TZBDataRow> rows;
    // Unit 12 in March has 100 * 3 * 23 = 6900 in cell (2,3). Row 3 gets no figures, so tests can
    // use it for values of their own or for an empty sum.
    for (const qint32 dwId : {11, 12})
        for (int month = 1; month <= 3; ++month)
            for (qint32 row = 1; row <= 2; ++row) {
                QVector<double> values;
                for (int col = 1; col <= 3; ++col)
                    values << UnitFactor(dwId) * month * (10 * row + col);
                rows.append({dwId, Month(month), Month(month), 2, row, values});
            }
    // Kind 1 figures are not totals' sources.
    rows.append({11, Month(1), Month(1), 1, 1, {5000, 5000, 5000}});
    ASSERT_TRUE(Rp().WriteZBData(GetZBDataTableName(1, 1, 1), 3, rows));

    for (const qint32 dwId : {11, 12})
        for (int month = 1; month <= 3; ++month) {
            // Cell (2,2) differs by unit, but cell (3,3) and the note number are the same for
            // both, so their totals are twice the sum over the months.
            PutSpecial(dwId, month, 2, 2, UnitFactor(dwId) * month);
            PutSpecial(dwId, month, 3, 3, 0.5 * month);
            PutNoteNumber(dwId, month, 1, month);
        }
}

// A failed ASSERT in a helper like this ends only the helper; the test is marked as failed but
// runs on after the call.
void TotalDbTest::PutSpecial(qint32 dwId, int month, qint32 row, qint32 col, double figure)
{
    ASSERT_TRUE(Rp().WriteSpecialFigure({1, 1, 2, dwId, Month(month), Month(month), 2, row, col}, figure));
}

void TotalDbTest::PutNoteNumber(qint32 dwId, int month, qint32 index, double figure)
{
    // A note takes the place of a cell here: row 0, with the note index as the column.
    ASSERT_TRUE(Rp().WriteNoteFigure({1, 1, 1, dwId, Month(month), Month(month), 2, 0, index}, figure));
}

void TotalDbTest::PutNoteText(qint32 dwId, int month, qint32 index, const QString &text)
{
    InsertRows("INSERT INTO Rp_SJ_NoteText (sClassID, sTBID, sZBID, sDWID, sStartDate, sEndDate, sFlag, sIndex, "
               "sData) VALUES (1, 1, 1, ?, ?, ?, 2, ?, ?)",
               {{dwId, Month(month), Month(month), index, text}});
}

// Row and col count data cells, without the fixed row and column: grid cell 2:2 of the person
// range is passed as (1,1).
void TotalDbTest::PutPerson(qint32 dwId, int month, qint32 row, qint32 col, int id, int order, const QString &name)
{
    InsertRows("INSERT INTO Rp_SJ_1_1_1P (sDWID, sStartDate, sEndDate, sFlag, sRow, sCol, sID, sDispOrder, A0101) "
               "VALUES (?, ?, ?, 2, ?, ?, ?, ?, ?)",
               {{dwId, Month(month), Month(month), row, col, id, order, name}});
}

void TotalDbTest::SetMethod(qint32 zbId, const QString &text)
{
    // The text is bound as a parameter, so line breaks and quotes in a method need no escaping.
    ASSERT_TRUE(Conn().ExecSQLParam(QStringLiteral("UPDATE Rp_ZB SET sGroupExpr=:t WHERE sZBID=%1").arg(zbId), text));
}

void TotalDbTest::Aggregate(TveTotal &total, const QStringList &zbIds, const QStringList &units)
{
    // The two date lists belong together by position and form three one-month periods. The dates
    // after them are the period under which the target is stored.
    total.AggregatePeriods(1, 1, zbIds, units, {MonthText(1), MonthText(2), MonthText(3)},
                           {MonthText(1), MonthText(2), MonthText(3)}, Month(1), Month(3), kTarget);
}

void TotalDbTest::Aggregate(const QStringList &zbIds)
{
    TveTotal total(Conn(), Rp());
    Aggregate(total, zbIds);
}

QString TotalDbTest::Cell(qint32 row, qint32 col)
{
    // A column name cannot be bound as a parameter, so it is put into the text. Tests take an
    // empty string to mean that the row is not stored.
    return Conn().QueryStr(QStringLiteral("SELECT C%1 FROM Rp_SJ_1_1_1 WHERE ").arg(col)
                           + GetDWDateRowFlagWhere(kTarget, row, 2, Month(1), Month(3)));
}

int TotalDbTest::TargetRows()
{
    return Conn().QueryInt("SELECT COUNT(*) FROM Rp_SJ_1_1_1 WHERE "
                           + GetDWDateFlagWhere(kTarget, 2, Month(1), Month(3)));
}

QString TotalDbTest::Special(qint32 row, qint32 col)
{
    return Conn().QueryStr("SELECT sData FROM Rp_SJ_DataSpecial WHERE "
                           + GetZBDWCellFlagDateWhere(1, 1, 2, kTarget, row, col, 2, Month(1), Month(3)));
}

QString TotalDbTest::Composition(const char *column, qint32 zbId)
{
    return Conn().QueryStr(QStringLiteral("SELECT %1 FROM Rp_TotalFC WHERE ").arg(column)
                           + GetZBDWDateWhere(1, 1, zbId, kTarget, Month(1), Month(3)));
}

// A skip in the base SetUp returns only from that function, so it has to be asked for here before
// the database is used.
void AggregatedDbTest::SetUp()
{
    TotalDbTest::SetUp();
    if (!IsSkipped())
        Aggregate();
}
