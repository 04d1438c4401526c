#include "KorpDbTest.h"
#include "RpStudyAnalyseData.h"
#include "RpStudyFunction_lib.h"
#include "StudyRunData.h"
#include "TF1Book.h"

namespace {

using namespace StudyRunData;

class RpStudyAnalyseDataTest : public KorpSchemaTest
{
protected:
    void FillDatabase() override { StudyRunData::Fill(Rp()); }

    // A template of two data rows and two data columns under one title row
    // and column, the data lines bound in order from line 2.
    static TTempletAnalyseParam Template(const QString &rowKind, const QStringList &rows, const QString &colKind,
                                         const QStringList &cols)
    {
        TTempletAnalyseParam param;
        param.ClassID = 1;
        param.TBID = 7;
        param.ZBID = 20;
        param.RowKind = rowKind;
        param.ColKind = colKind;
        param.RowConditions = TScriptParses::WriteList(rows);
        param.ColConditions = TScriptParses::WriteList(cols);
        const auto numbers = [](qsizetype count) {
            QStringList lines;
            for (qsizetype i = 0; i < count; ++i)
                lines << QString::number(i + 2);
            return TScriptParses::WriteList(lines);
        };
        param.RowNumbers = numbers(rows.size());
        param.ColNumbers = numbers(cols.size());
        param.ThirdKind = GetThirdKind(rowKind, colKind);
        return param;
    }

    // The data area as text, a row a line, cells joined by "|".
    static QStringList DataArea(const TF1Book &sheet, int rows, int cols)
    {
        QStringList lines;
        for (int r = 2; r < 2 + rows; ++r) {
            QStringList cells;
            for (int c = 2; c < 2 + cols; ++c)
                cells << sheet.Entry(r, c);
            lines << cells.join(QLatin1Char('|'));
        }
        return lines;
    }

    QStringList Run(TAnalyseData &run, const QString &third, TF1Book &sheet, QStringList *told = nullptr)
    {
        const QStringList messages = run.Run(third, sheet);
        if (told)
            *told = messages;
        else
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        return DataArea(sheet, 2, 2);
    }
};

struct TRunCase
{
    const char *Name;
    QString RowKind;
    QStringList Rows;
    QString ColKind;
    QStringList Cols;
    int32_t ThirdClassID, ThirdTBID;
    QString Third;
    int Mode;
    QStringList Cells;
};

// Each mode with standard and free-form sub-tables, the unit or the period
// fixed for a line.
TEST_P(RpStudyAnalyseDataTest, EachCellShowsItsStoredFigure)
{
    const QString I = StudyKindIndicator, O = StudyKindUnit, D = StudyKindDate;
    const QString third = Third;
    const TRunCase cases[] = {
        {"indicators by units, a period",
         I,
         {Standard, Special},
         O,
         {"12", "13"},
         -1,
         -1,
         MarchRange,
         0,
         {"1.5|100", "0.1|" + third}},
        {"indicators by periods, a unit",
         I,
         {Standard, Special},
         D,
         {March, April},
         1,
         7,
         "12",
         0,
         {"1.5|2.25", "0.1|0.2"}},
        {"units by indicators, a period",
         O,
         {"12", "13"},
         I,
         {Standard, Special},
         -1,
         -1,
         AprilRange,
         1,
         {"2.25|0.2", "|"}},
        {"periods by indicators, a unit",
         D,
         {March, April},
         I,
         {Standard, Special},
         1,
         7,
         "13",
         1,
         {"100|" + third, "|"}},
        {"units by periods, a standard indicator",
         O,
         {"12", "13"},
         D,
         {March, April},
         1,
         7,
         "-1,3,2,5",
         2,
         {"1.5|2.25", "100|"}},
        {"units by periods, a free-form indicator",
         O,
         {"12", "13"},
         D,
         {March, April},
         1,
         7,
         "0,4,6,3",
         2,
         {"0.1|0.2", third + "|"}},
        {"periods by units, a standard indicator",
         D,
         {March, April},
         O,
         {"12", "13"},
         1,
         7,
         "-1,3,2,5",
         2,
         {"1.5|100", "2.25|"}},
        {"periods by units, a free-form indicator",
         D,
         {March, April},
         O,
         {"12", "13"},
         1,
         7,
         "0,4,6,3",
         2,
         {"0.1|" + third, "0.2|"}},
    };
    for (const TRunCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTempletAnalyseParam param = Template(c.RowKind, c.Rows, c.ColKind, c.Cols);
        param.ThirdClassID = c.ThirdClassID;
        param.ThirdTBID = c.ThirdTBID;
        TAnalyseData run(Conn());
        run.SetParam(param);
        EXPECT_EQ(run.GetMode(), c.Mode);
        TF1Book sheet;
        // Old figures everywhere: the run leaves none behind.
        for (int r = 2; r <= 3; ++r)
            for (int col = 2; col <= 3; ++col)
                sheet.SetEntry(r, col, QStringLiteral("-1"));
        EXPECT_EQ(Run(run, c.Third, sheet), c.Cells);
    }
}

// A four-field indicator reads the template's table set, also after a line
// that names another one (no carry-over from line to line).
TEST_P(RpStudyAnalyseDataTest, FourFieldIndicatorReadsTheTemplatesTableSet)
{
    TAnalyseData run(Conn());
    run.SetParam(Template(StudyKindIndicator, {"1,8,-1,3,2,5", "-1,3,2,5"}, StudyKindUnit, {"12", "13"}));
    TF1Book sheet;
    EXPECT_EQ(Run(run, MarchRange, sheet), QStringList({"42|", "1.5|100"}));
}

// Cells go to the lines their conditions are bound to; a line without one
// (a subtotal row inserted in the designer) keeps what it holds.
TEST_P(RpStudyAnalyseDataTest, CellsGoToTheBoundLines)
{
    TTempletAnalyseParam param = Template(StudyKindIndicator, {Standard, Special}, StudyKindUnit, {"12", "13"});
    param.RowNumbers = QStringLiteral("2,4");
    param.ColNumbers = QStringLiteral("2,4");
    TAnalyseData run(Conn());
    run.SetParam(param);
    TF1Book sheet;
    for (int c = 2; c <= 4; ++c)
        sheet.SetEntry(3, c, QStringLiteral("小计"));
    sheet.SetEntry(2, 3, QStringLiteral("合计"));
    EXPECT_TRUE(run.Run(MarchRange, sheet).isEmpty());
    QStringList rows;
    for (int r = 2; r <= 4; ++r)
        rows << sheet.Entry(r, 2) + QLatin1Char('|') + sheet.Entry(r, 3) + QLatin1Char('|') + sheet.Entry(r, 4);
    EXPECT_EQ(rows, QStringList({"1.5|合计|100", "小计|小计|小计", "0.1||" + Third}));
}

// Stepping through the third values reads only what the window has not read;
// 刷新 reads anew. One statement per data table and indicator row.
TEST_P(RpStudyAnalyseDataTest, SteppingReusesWhatWasRead)
{
    TAnalyseData run(Conn());
    run.SetParam(Template(StudyKindIndicator, {Standard, Special}, StudyKindUnit, {"12", "13"}));
    TF1Book sheet;
    EXPECT_EQ(Run(run, MarchRange, sheet), QStringList({"1.5|100", "0.1|0.333333333333333"}));
    EXPECT_EQ(run.FetchCount(), 2);
    EXPECT_EQ(Run(run, AprilRange, sheet), QStringList({"2.25|", "0.2|"}));
    EXPECT_EQ(run.FetchCount(), 4);
    ASSERT_TRUE(Conn().ExecSQL(QStringLiteral("UPDATE Rp_SJ_1_7_3 SET C5 = 3 WHERE sDWID = 13")));
    EXPECT_EQ(Run(run, MarchRange, sheet), QStringList({"1.5|100", "0.1|0.333333333333333"}));
    EXPECT_EQ(run.FetchCount(), 4) << "March was read before";
    run.ForgetFetched();
    EXPECT_EQ(Run(run, MarchRange, sheet), QStringList({"1.5|3", "0.1|0.333333333333333"}));
    EXPECT_EQ(run.FetchCount(), 6);
}

// What the run refuses or cannot read: the lines concerned are emptied and
// the user told.
TEST_P(RpStudyAnalyseDataTest, LinesThatCannotRunAreEmptiedAndTold)
{
    struct
    {
        const char *Name;
        QStringList Rows;
        int32_t ThirdClassID, ThirdTBID;
        QString Third;
        QStringList Cells, Told;
    } cases[] = {
        {"a missing data table",
         {"1,7,-1,9,2,5", Standard},
         -1,
         -1,
         MarchRange,
         {"|", "1.5|100"},
         {"数据表Rp_SJ_1_7_9还没有创建！"}},
        {"a condition that does not read",
         {"1,7,-1,3,x,5", Standard},
         -1,
         -1,
         MarchRange,
         {"|", "1.5|100"},
         {"指标条件不正确：1,7,-1,3,x,5"}},
        {"a period that does not read",
         {Standard, Special},
         -1,
         -1,
         "2005-13-01,2005-13-01",
         {"|", "|"},
         {"日期不正确：2005-13-01"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TAnalyseData run(Conn());
        TTempletAnalyseParam param = Template(StudyKindIndicator, c.Rows, StudyKindUnit, {"12", "13"});
        run.SetParam(param);
        TF1Book sheet;
        sheet.SetEntry(2, 2, QStringLiteral("-1"));
        QStringList told;
        EXPECT_EQ(Run(run, c.Third, sheet, &told), c.Cells);
        EXPECT_EQ(told, c.Told);
    }
}

// A missing data table is told once per window, however many lines and runs
// meet it.
TEST_P(RpStudyAnalyseDataTest, MissingTableIsToldOncePerWindow)
{
    TAnalyseData run(Conn());
    run.SetParam(Template(StudyKindIndicator, {"1,7,-1,9,2,5", "1,7,-1,9,3,5"}, StudyKindUnit, {"12", "13"}));
    TF1Book sheet;
    QStringList told;
    Run(run, MarchRange, sheet, &told);
    EXPECT_EQ(told, QStringList{"数据表Rp_SJ_1_7_9还没有创建！"});
    Run(run, AprilRange, sheet, &told);
    EXPECT_TRUE(told.isEmpty());
}

// Units or indicators of another table set than the template's would show
// other units' figures: the run refuses them.
TEST_P(RpStudyAnalyseDataTest, ThirdValuesOfAnotherTableSetAreRefused)
{
    struct
    {
        const char *Name;
        TTempletAnalyseParam Param;
        int32_t ThirdTBID;
        QString Third, Told;
    } cases[] = {
        {"units", Template(StudyKindIndicator, {Standard, Special}, StudyKindDate, {March, April}), 8, "12",
         "三维条件的单位与分析表的指标不属于同一套表！"},
        {"indicators", Template(StudyKindUnit, {"12", "13"}, StudyKindDate, {March, April}), 8, "-1,3,2,5",
         "三维条件的指标与分析表的单位不属于同一套表！"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Param.ThirdClassID = 1;
        c.Param.ThirdTBID = c.ThirdTBID;
        c.Param.ThirdValues = TScriptParses::WriteList({c.Third});
        EXPECT_EQ(StudyThirdTableSetRefusal(c.Param), c.Told);
        TAnalyseData run(Conn());
        run.SetParam(c.Param);
        TF1Book sheet;
        sheet.SetEntry(2, 2, QStringLiteral("-1"));
        QStringList told;
        EXPECT_EQ(Run(run, c.Third, sheet, &told), QStringList({"|", "|"}));
        EXPECT_EQ(told, QStringList{c.Told});
        c.Param.ThirdTBID = 7;
        EXPECT_EQ(StudyThirdTableSetRefusal(c.Param), QString());
    }
}

// A fetch the database refuses (a column beyond the data table's) is raised;
// no line keeps old figures.
TEST_P(RpStudyAnalyseDataTest, RefusedFetchEmptiesTheLinesAndRaises)
{
    TAnalyseData run(Conn());
    run.SetParam(Template(StudyKindIndicator, {Standard, "1,7,-1,3,2,99"}, StudyKindUnit, {"12", "13"}));
    TF1Book sheet;
    sheet.SetEntry(2, 2, QStringLiteral("-1"));
    EXPECT_THROW(run.Run(MarchRange, sheet), EDatabaseError);
    EXPECT_EQ(DataArea(sheet, 2, 2), QStringList({"|", "|"}));
}

// A column of 65,535 unit rows runs: the units go in pieces within the
// engines' limits.
TEST_P(RpStudyAnalyseDataTest, LongColumnRuns)
{
    constexpr int units = 65535;
    QStringList rows, numbers;
    for (int u = 1; u <= units; ++u) {
        rows << QString::number(u);
        numbers << QString::number(u + 1);
    }
    TTempletAnalyseParam param = Template(StudyKindUnit, {}, StudyKindIndicator, {Standard});
    param.RowConditions = TScriptParses::WriteList(rows);
    param.RowNumbers = TScriptParses::WriteList(numbers);
    TAnalyseData run(Conn());
    run.SetParam(param);
    TF1Book sheet;
    EXPECT_TRUE(run.Run(MarchRange, sheet).isEmpty());
    EXPECT_EQ(sheet.Entry(13, 2), QStringLiteral("1.5"));
    EXPECT_EQ(sheet.Entry(14, 2), QStringLiteral("100"));
    EXPECT_EQ(sheet.Entry(units + 1, 2), QString());
    EXPECT_EQ(run.FetchCount(), units / 512 + 1);
}

KORP_DB_TEST_ENGINES(RpStudyAnalyseDataTest);

} // namespace
