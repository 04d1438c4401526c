/*
 * Exercises the checking and calculation formulas of one report on a small grid held in memory.
 * The check and the calculation share one data matrix, which is loaded from the grid and the note
 * text, while the formulas come from the templet info. A test therefore fills the grid, sets the
 * formulas, loads both and only then runs, and it must load again after changing either. Checks
 * only report, as message lines that can be traced back to cells; calculations write their results
 * to the matrix, the grid and the note.
 */
#include "RpEntryCalc.h"
#include "RpEntryCheck.h"
#include "RpEntryDataMatrix.h"
#include "RpEntryFixture.h"
#include "RpEntryMgrInfo.h"
#include "TF1Book.h"

namespace {

// An open report without a database row behind it: a standard sub-table of
// 1 title row and 1 title column around 5 x 4 data cells (grid rows 2 to 6,
// columns 2 to 5), or the same grid as a free-form one whose figures are the
// cells named.
class RpEntryCheckTest : public RpEntryFixture
{
protected:
    void SetUp() override
    {
        RpEntryFixture::SetUp();
        if (IsSkipped())
            return;
        // One title row plus 5 data rows make 6, and one title column plus 4 data columns make 5;
        // these must agree with the sizes set in the templet info below.
        FGrid.SetMaxRow(6);
        FGrid.SetMaxCol(5);
        FInfo = std::make_unique<TRpEntryMgrInfo>(Rp(), &FGrid);
        TveTempletInfo &info = FInfo->TempletInfo;
        info.IsStandardTable = true;
        info.FixedRows = info.FixedCols = 1;
        info.DataRows = 5;
        info.DataCols = 4;
        // The matrix is built on FInfo, and the check and the calculation are built on the matrix,
        // so the order of these lines is fixed.
        FData = std::make_unique<TveOneTableData>(*FInfo);
        FCheck = std::make_unique<TveOneTableCheck>(*FData, info);
        FCalc = std::make_unique<TveOneTableCalc>(*FData, *FInfo);
    }
    // Data row r of the standard table, from column 1.
    void Row(int row, std::initializer_list<const char *> entries)
    {
        // Skips the title column, as row + 1 skips the title row: data cell [5,1] is grid cell
        // (6,2). Cells beyond the given entries keep what they had.
        int col = 2;
        for (const char *entry : entries)
            FGrid.SetEntry(row + 1, col++, QString::fromUtf8(entry));
    }
    // The lines of a check run over all formulas, joined by "|".
    QString CheckAll()
    {
        // Both loads are repeated on each call, so a test may change cells or formulas in between.
        // The false asks for all formulas in one run.
        FData->LoadFromGrid();
        FCheck->LoadFormulas();
        std::vector<TRpCheckMessage> messages;
        FCheck->Run(messages, false);
        return Texts(messages);
    }
    static QString Texts(const std::vector<TRpCheckMessage> &messages)
    {
        QStringList texts;
        for (const TRpCheckMessage &message : messages)
            texts << message.Text;
        return texts.join(u'|');
    }
    TveTempletInfo &Info() { return FInfo->TempletInfo; }

    // Members are destroyed in reverse order, so the grid, whose address FInfo is given, outlives
    // the objects built on it. Keep this order.
    TF1Book FGrid;
    std::unique_ptr<TRpEntryMgrInfo> FInfo;
    std::unique_ptr<TveOneTableData> FData;
    std::unique_ptr<TveOneTableCheck> FCheck;
    std::unique_ptr<TveOneTableCalc> FCalc;
};

TEST_P(RpEntryCheckTest, AddressingRuleOfTheMatrix)
{
    if (IsSkipped())
        return;
    Row(1, {"1", "2", "3", "4"});
    Row(5, {"51", "52", "53", "54.5"});
    // The circled digits give the number of each blank in the note by position: the first blank is
    // number 3, the next 2, the last 5. So 12 is read as [0,3], "-" as [0,2] and 3.5 as [0,5].
    Info().NoteInfo = QStringLiteral("人数③，其中女②，退休⑤。");
    FData->NoteText = QStringLiteral("人数『 12 』，其中女『-』，退休『3.5』。");
    FData->LoadFromGrid();
    const struct
    {
        int row, col;
        double value;
    } cases[] = {
        {1, 1, 1},  {1, 4, 4},  {5, 4, 54.5},                                   // the matrix
        {0, 3, 12}, {0, 2, 0},  {0, 5, 3.5},                                    // note numbers, "-" as 0
        {0, 1, 0},  {0, 11, 0}, {6, 1, 0},    {1, 5, 0}, {-1, 1, 0}, {1, 0, 0}, // outside: 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(FData->GetValue(c.row, c.col), c.value) << c.row << "," << c.col;
    FData->SetValue(6, 1, 99); // ignored
    FData->SetValue(0, 11, 99);
    // Number 4 has no blank in the note but lies within the range of note numbers, so it is kept,
    // unlike number 11.
    FData->SetValue(0, 4, 7);
    EXPECT_EQ(FData->GetValue(6, 1), 0);
    EXPECT_EQ(FData->GetNoteValue(4), 7);

    // Text that is not a number raises an error on loading instead of counting as 0.
    FData->NoteText = QStringLiteral("人数『十二』");
    EXPECT_THROW(FData->LoadFromGrid(), ERpEntryDataError);
}

TEST_P(RpEntryCheckTest, FreeFormFiguresReadWithThousandsSeparators)
{
    if (IsSkipped())
        return;
    Info().IsStandardTable = false;
    // Cells are named as row:column in grid positions. The total range counts as figures too, so
    // 3:3 is read along with the data range.
    Info().DataRange.SetText(QStringLiteral("2:2,2:3,3:2"));
    Info().TotalRange.SetText(QStringLiteral("3:3"));
    FGrid.SetText(2, 2, QStringLiteral("1,234.5"));
    FGrid.SetText(2, 3, QStringLiteral("12,34"));
    FGrid.SetNumber(3, 2, 7);
    FGrid.SetText(3, 3, QStringLiteral(" -2,000 "));
    FGrid.SetEntry(4, 4, QStringLiteral("9")); // no figure cell
    FData->LoadFromGrid();
    // A free-form table has no title offset: its size is that of the whole grid, and GetValue(2,
    // 2) is grid cell (2,2).
    EXPECT_EQ(FData->Rows(), 6);
    EXPECT_EQ(FData->Cols(), 5);
    EXPECT_EQ(FData->GetValue(2, 2), 1234.5);
    EXPECT_EQ(FData->GetValue(2, 3), 0); // not thousands
    EXPECT_EQ(FData->GetValue(3, 2), 7);
    EXPECT_EQ(FData->GetValue(3, 3), -2000);
    EXPECT_EQ(FData->GetValue(4, 4), 0);
}

TEST_P(RpEntryCheckTest, FailureTexts)
{
    if (IsSkipped())
        return;
    Row(1, {"120", "100", "0.333333", "0.33333"});
    Row(2, {"0.1", "0.2", "0.3", "1"});
    Row(3, {"5", "5", "10", "2"});
    Row(4, {"3", "5", "7", "4"});
    Row(5, {"1", "1", "9", "4"});
    Info().NoteInfo = QStringLiteral("甲①乙②丙③");
    FData->NoteText = QStringLiteral("甲『1』乙『2』丙『10』");
    // With 3=1+2;5, row 1 compares 0.33333 with 120+100, row 4 compares 7 with 3+5, and row 5 is
    // left out although 9 is not 1+1. A failure prints the sign turned round, not the exact
    // opposite, so 5<5 fails as 5>5. With 4<3;1..3 the equal pair 5 and 5 in column 2 goes
    // unreported because columns 1 to 3 are excluded.
    const struct
    {
        const char *rowCheck, *colCheck, *cellCheck, *lines;
    } cases[] = {
        // a column check holds for every row; row 5 is excluded
        {"", "3=1+2;5", "", "列校验: 3=1+2;5|    第 1 行, 0.33333≠220|    第 4 行, 7≠8"},
        {"", "3=1+2;1,5", "", "列校验: 3=1+2;1,5|    第 4 行, 7≠8"},
        // a row check holds for every column
        {"1>=2", "", "", "行校验: 1>=2|    第 4 列, 0.33333<=1"},
        {"3<2", "", "", "行校验: 3<2|    第 1 列, 5>0.1|    第 2 列, 5>0.2|    第 3 列, 10>0.3|    第 4 列, 2>1"},
        {"5<>1", "", "", ""},
        {"5<>4", "", "", "行校验: 5<>4|    第 4 列, 4=4"},
        {"4<3;1..3", "", "", "行校验: 4<3;1..3|    第 4 列, 4>2"},
        // five decimals and fifteen digits decide equality
        {"", "", "[1,3]=[1,4]", ""},
        {"", "", "[2,1]+[2,2]=[2,3]", ""},
        {"", "", "[1,1]=[1,2]", "行列校验: [1,1]=[1,2] ==> 120≠100"},
        {"", "", "[0,3]=[3,3]", ""},
        {"", "", "[0,1]+[0,2]>[3,3]", "行列校验: [0,1]+[0,2]>[3,3] ==> 3<10"},
        {"", "", "[i,1]<[i,2];i=1..3",
         "行列校验: [i,1]<[i,2];i=1..3|    [1,1]<[1,2] ==> 120>100|    [3,1]<[3,2] ==> 5>5"},
        // formulas in error, and a formula naming another sub-table (not run here)
        {"1=", "", "", "公式错误 1="},
        {"", "", "[1,1]=[1,2", "公式错误 [1,1]=[1,2"},
        {"", "", "[7,1,1]=[1,1]", ""},
        {"1=1", "2=2", "[1,1]=[1,1]", ""},
    };
    for (const auto &c : cases) {
        // All three formula texts are set for each case, so nothing carries over from the one
        // before; the grid and note stay the same throughout.
        Info().RowCheck = QString::fromUtf8(c.rowCheck);
        Info().ColCheck = QString::fromUtf8(c.colCheck);
        Info().CellCheck = QString::fromUtf8(c.cellCheck);
        EXPECT_EQ(CheckAll().toStdString(), c.lines) << c.rowCheck << c.colCheck << c.cellCheck;
    }
}

TEST_P(RpEntryCheckTest, StepsWalkFromFailureToFailureAndWrap)
{
    if (IsSkipped())
        return;
    Row(1, {"1", "2", "3", "4"});
    // The blank line and the text after // do not count, so these are three row formulas, and with
    // the two cell formulas they make 5.
    Info().RowCheck = QStringLiteral("1=1\n1>1 // fails\n\n2=2");
    Info().CellCheck = QStringLiteral("[1,1]=[1,3]\n[1,4]=");
    FData->LoadFromGrid();
    FCheck->LoadFormulas();
    ASSERT_EQ(FCheck->FormulaCount(), 5);
    std::vector<TRpCheckMessage> messages;
    // Formulas 1, 3 and 4, counted from 0, fail or are in error. Each step goes on from the last
    // stop and passes over those that hold; the fourth step wraps round to formula 1 again.
    const char *steps[] = {"行校验: 1>1|    第 1 列, 1<1|    第 2 列, 2<2|    第 3 列, 3<3|    第 4 列, 4<4",
                           "行列校验: [1,1]=[1,3] ==> 1≠3", "公式错误 [1,4]=",
                           "行校验: 1>1|    第 1 列, 1<1|    第 2 列, 2<2|    第 3 列, 3<3|    第 4 列, 4<4"};
    for (const char *step : steps) {
        EXPECT_TRUE(FCheck->Run(messages, true));
        // A step replaces the earlier messages rather than adding to them, or the text would grow
        // from step to step.
        EXPECT_EQ(Texts(messages).toStdString(), step);
    }
    EXPECT_EQ(FCheck->Position, 1);
    // All at once starts at the first formula.
    EXPECT_TRUE(FCheck->Run(messages, false));
    // Five lines for 1>1, its head and four columns, plus one for each of the two cell formulas.
    EXPECT_EQ(messages.size(), 7u);
    EXPECT_EQ(FCheck->Position, 4);

    Info().RowCheck = Info().CellCheck = QString();
    FCheck->LoadFormulas();
    // With no formulas a step has to end and report nothing instead of searching round for ever.
    EXPECT_FALSE(FCheck->Run(messages, true));
    EXPECT_TRUE(messages.empty());
}

TEST_P(RpEntryCheckTest, FailingCellsOfAMessageLine)
{
    if (IsSkipped())
        return;
    // Rows 2 and 3 break 3=1+2, with 9 against 1+2 and 3 against 1+1. Of [i,4]=[i,1]*4 only i=1
    // fails, 5 against 4, as column 4 holds 4 in the other two rows.
    Row(1, {"1", "2", "3", "5"});
    Row(2, {"1", "2", "9", "4"});
    Row(3, {"1", "1", "3", "4"});
    Info().ColCheck = QStringLiteral("3=1+2");
    Info().CellCheck = QStringLiteral("[i,4]=[i,1]*4;i=1..3\n[1,1]=[1,2]");
    FData->LoadFromGrid();
    FCheck->LoadFormulas();
    std::vector<TRpCheckMessage> messages;
    FCheck->Run(messages, false);
    // Besides fixing the texts, this fatal check guarantees six message lines, so the loop below
    // stays within the expected array.
    ASSERT_EQ(Texts(messages).toStdString(),
              "列校验: 3=1+2|    第 2 行, 9≠3|    第 3 行, 3≠2|"
              "行列校验: [i,4]=[i,1]*4;i=1..3|    [1,4]=[1,1]*4 ==> 5≠4|"
              "行列校验: [1,1]=[1,2] ==> 1≠2");
    // One entry for each message line: L marks cells on the left side of the formula and R those
    // on the right, as data row and column. For 3=1+2 in row 2 that is L2,3 against R2,1 and R2,2.
    const char *expected[] = {
        "L2,3 L3,3 R2,1 R2,2 R3,1 R3,2", // the head line: every failing row
        "L2,3 R2,1 R2,2",                // one row
        "L3,3 R3,1 R3,2",
        "L1,4 R1,1", // a row-column check: its failing lines
        "L1,4 R1,1",
        "L1,1 R1,2",
    };
    for (size_t line = 0; line < messages.size(); ++line) {
        const TRpCheckCells found = FCheck->FailingCells(messages[line]);
        QStringList texts;
        for (const TvePoint &p : found.Left)
            texts << QStringLiteral("L%1,%2").arg(p.Row).arg(p.Col);
        for (const TvePoint &p : found.Right)
            texts << QStringLiteral("R%1,%2").arg(p.Row).arg(p.Col);
        EXPECT_EQ(texts.join(u' ').toStdString(), expected[line]) << line;
    }
    // A formula error marks nothing.
    EXPECT_TRUE(FCheck->FailingCells({QStringLiteral("公式错误 x"), ckRow, QString(), -1}).Left.empty());
}

// Lines run in order, each seeing the results before it; a zero shows as an
// empty cell; [0,k] writes note number k; a run that changes nothing says so.
TEST_P(RpEntryCheckTest, CalculationLineOrder)
{
    if (IsSkipped())
        return;
    Row(1, {"1", "2"});
    Row(2, {"3", "-2"});
    // Grid cell 6:5 is data cell [5,4], the target of one of the formulas below.
    Info().ReadOnlyRange.SetText(QStringLiteral("6:5"));
    Info().NoteInfo = QStringLiteral("男②女①");
    FData->NoteText = QStringLiteral("男『』女『5』");
    FGrid.SetEntry(6, 5, QStringLiteral("7"));
    // In order: [3,1] is 1+3=4, [4,1] is 4*2=8, [3,2] is 2-2=0, then note 2 takes the 8 and note 1
    // the 0. Run in another order, [4,1] would miss the new 4.
    Info().CellCalc = QStringLiteral("[3,1]=[1,1]+[2,1]\n[4,1]=[3,1]*2\n[3,2]=[1,2]+[2,2] // zero\n"
                                     "[0,2]=[4,1]\n[0,1]=[3,2]\n[5,4]=0*[1,1]\n[1,1]>[1,2]\n[6,1]=1+[1,1]\n"
                                     "[2,3]=[7,1,1]");
    FData->LoadFromGrid();
    FCalc->LoadFormulas();
    EXPECT_EQ(FCalc->Formulas().size(), 8); // the other sub-table's line left out
    QStringList errors;
    EXPECT_TRUE(FCalc->Run(errors));
    // One line is a comparison and assigns nothing; the other targets row 6, outside the five data
    // rows. Both are reported, yet the run returns true and the remaining lines take effect.
    EXPECT_EQ(errors, QStringList({"计算公式: [1,1]>[1,2] 错误!", "计算公式: [6,1]=1+[1,1] 错误!"}));
    EXPECT_TRUE(FCalc->Changed());
    // Grid positions are one further than data positions each way, so Entry(4, 2) shows the result
    // of [3,1].
    EXPECT_EQ(FGrid.Entry(4, 2), "4");
    EXPECT_EQ(FGrid.Entry(5, 2), "8");
    EXPECT_EQ(FGrid.Entry(4, 3), "");  // zero: empty
    EXPECT_EQ(FGrid.Entry(6, 5), "7"); // a zero leaves a read-only cell
    EXPECT_EQ(FData->GetValue(4, 1), 8);
    EXPECT_EQ(FData->GetValue(5, 4), 0);
    // 男 carries number 2 and 女 number 1, so the 8 goes to the first blank, and the zero clears the
    // 5 from the second.
    EXPECT_EQ(FData->NoteText, QStringLiteral("男『8』女『』"));

    FData->LoadFromGrid();
    // The grid and note already hold the results of the first run, so the same formulas write
    // nothing new and Changed has to turn false again.
    EXPECT_TRUE(FCalc->Run(errors));
    EXPECT_FALSE(FCalc->Changed());
    // The listing numbers the formulas from 1, whereas Position in the check counts from 0.
    EXPECT_EQ(FCalc->FormulasText().section(u'\n', 0, 1), "1>   [3,1]=[1,1]+[2,1]\n2>   [4,1]=[3,1]*2");
}

// Without this line none of the TEST_P cases above would run.
KORP_DB_TEST_ENGINES(RpEntryCheckTest);

} // namespace
