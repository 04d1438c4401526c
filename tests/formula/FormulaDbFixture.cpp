/*
 * Seeds the small report database and gives the formula tests short ways to write source figures
 * and read results. PutRow and SetCellCalc prepare a run; Cell, Note and Special then read the
 * three storage places: the sub-table's own data table, Rp_SJ_NoteFloat and Rp_SJ_DataSpecial. The
 * helpers share system 1, table set 1 and data kind 1, and a period that starts and ends in the
 * same month.
 */
#include "FormulaDbFixture.h"

#include "DMRpUnt.h"
#include "RpKey_Lib.h"
#include "SqlDialect.h"

void FormulaDbTest::FillDatabase()
{
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_TBClass (sClassID, sName) VALUES (1, 'S')"));
    ASSERT_TRUE(Conn().ExecSQL("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (1, 1, 'T')"));
    // Each arg() fills the lowest marker left, so 1, 5, 4 become sub-table, rows and columns; the
    // last call fills the note text and the flag together.
    const QString zb =
        QStringLiteral("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sName, sDataRows, sDataCols, sFixedRows, "
                       "sFixedCols, sNoteInfo, sIsStandardTable) VALUES (1, 1, %1, 'Z', %2, %3, 1, 1, '%4', %5)");
    // Boolean literals differ between the engines, hence the dialect.
    const QString yes = Conn().Dialect().BoolLiteral(true), no = Conn().Dialect().BoolLiteral(false);
    ASSERT_TRUE(Conn().ExecSQL(zb.arg(1).arg(5).arg(4).arg(QStringLiteral("说明①"), yes)));
    ASSERT_TRUE(Conn().ExecSQL(zb.arg(2).arg(3).arg(3).arg(QString(), yes)));
    ASSERT_TRUE(Conn().ExecSQL(zb.arg(3).arg(2).arg(2).arg(QString(), no)));
}

void FormulaDbTest::PutRow(qint32 zbId, qint32 dwId, int month, qint32 row, const QVector<double> &values)
{
    TZBDataRow data{dwId, Month(month), Month(month), 1, row, values};
    // The width must match the sub-table: four columns for sub-table 1, three for sub-table 2.
    ASSERT_TRUE(Rp().WriteZBData(GetZBDataTableName(1, 1, zbId), zbId == 1 ? 4 : 3, {data}));
}

void FormulaDbTest::SetCellCalc(qint32 zbId, const QString &text)
{
    // The formula is bound as a parameter, so its line breaks and quotes need no escaping.
    ASSERT_TRUE(Conn().ExecSQLParam(QStringLiteral("UPDATE Rp_ZB SET sCellCalc=:t WHERE sZBID=%1").arg(zbId), text));
}

QString FormulaDbTest::Cell(qint32 zbId, qint32 dwId, int month, qint32 row, qint32 col)
{
    return Conn().QueryStr(QStringLiteral("SELECT C%1 FROM %2 WHERE ").arg(col).arg(GetZBDataTableName(1, 1, zbId))
                           + GetDWDateRowFlagWhere(dwId, row, 1, Month(month), Month(month)));
}

QString FormulaDbTest::Note(qint32 zbId, qint32 dwId, int month, qint32 index)
{
    return Conn().QueryStr(QStringLiteral("SELECT sData FROM Rp_SJ_NoteFloat WHERE ")
                           + GetZBDWFlagDateIndexWhere(1, 1, zbId, dwId, 1, index, Month(month), Month(month)));
}

QString FormulaDbTest::Special(qint32 zbId, qint32 dwId, int month, qint32 row, qint32 col)
{
    return Conn().QueryStr(QStringLiteral("SELECT sData FROM Rp_SJ_DataSpecial WHERE ")
                           + GetZBDWCellFlagDateWhere(1, 1, zbId, dwId, row, col, 1, Month(month), Month(month)));
}
