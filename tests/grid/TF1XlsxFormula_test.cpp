// The formula rules of the .xlsx reader: shared formulas moved to the cells
// they fill, and results of the common forms computed from the sheet.
#include "TF1XlsxFormula.h"
#include "TF1XlsxReader.h"
#include "XlsxPackages.h"

#include <gtest/gtest.h>

using namespace F1Xlsx;

namespace {

// Shifted moves a formula down by rows and right by cols. A part marked with $ stays: two down and
// one right turns A1 into B3, $C1 into $C3 and D$1 into E$1.
TEST(XlsxFormula, SharedFormulasMoveTheirRelativeReferences)
{
    const struct
    {
        // Text that only looks like a cell must stay: "A1" in quotes, the sheet name 'Q1 2', the
        // function LOG10 and the name x.A1. XFD and 1048576 are Excel's last column and row, so
        // one step further gives #REF!, as does a step above row 1. Whole columns ignore the row
        // shift, and whole rows the column shift.
        const char *formula;
        int rows, cols;
        const char *expected;
    } cases[] = {
        {"A1*2+$B$1+$C1+D$1", 2, 1, "B3*2+$B$1+$C3+E$1"},
        {"SUM(A1:A9)/Z100", 1, 0, "SUM(A2:A10)/Z101"},
        {R"(IF(A1>0,"A1",'Q1 2'!A1))", 1, 1, R"(IF(B2>0,"A1",'Q1 2'!B2))"},
        {"Sheet1!A1+LOG10(A1)+x.A1", 0, 1, "Sheet1!B1+LOG10(B1)+x.A1"},
        {"A1+B2", -1, 0, "#REF!+B1"},
        {"XFD1+A1048576", 1, 1, "#REF!+#REF!"},
        {"SUM(A:A)+SUM($B:C)-A1", 3, 1, "SUM(B:B)+SUM($B:D)-B4"},
        {"SUM(2:2)+SUM($3:4)", 1, 5, "SUM(3:3)+SUM($3:5)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(F1XlsxFormula::Shifted(QString::fromUtf8(c.formula), c.rows, c.cols), QString::fromUtf8(c.expected))
            << c.formula;
}

TEST(XlsxFormula, CommonFormsAreComputedOthersAreNot)
{
    // A1 = 2, A2 = 3, A3 text, A4 a formula without a value yet, the rest empty.
    const F1XlsxFormula::Cells cells{[](int row, int col) -> std::optional<double> {
                                         // An empty cell counts as zero in arithmetic, which makes
                                         // (A1+A2)*B7 zero and not a missing value.
                                         if (col != 1 || row > 4)
                                             return 0.0;
                                         if (row <= 2)
                                             return row + 1.0;
                                         // No value means the formula using the cell cannot be
                                         // computed, so A3+1 has none.
                                         return std::nullopt;
                                     },
                                     [](const Area &area, const std::function<void(double)> &take) {
                                         // Nothing is handed over but the area is complete, so
                                         // AVERAGE(B1:B2) fails for want of numbers, not because
                                         // of a waiting cell.
                                         if (area.c1 > 1)
                                             return true;
                                         for (int row = area.r1; row <= std::min(area.r2, 2); ++row)
                                             take(row + 1.0);
                                         // False tells the evaluator that the area includes A4,
                                         // whose value is still open. The text in A3 is merely
                                         // passed over: MIN(A1:A3) is 2, but SUM(A1:A4) has no
                                         // value.
                                         return area.r2 < 4;
                                     }};
    const struct
    {
        // The minus sign binds tighter than the power, as in Excel, so -A1^2 is 4. ROUND goes away
        // from zero at a half: 2.5 gives 3 and -2.345 gives -2.35.
        const char *formula;
        std::optional<double> value;
    } cases[] = {
        {"A1*2+1", 5},
        {"-A1^2", 4},
        {"(A1+A2)*B7", 0},
        {"50%*A2", 1.5},
        {"1.5E2/A1", 75},
        {"SUM(A1:A2,10)", 15},
        {"AVERAGE(A1:A2)", 2.5},
        {"MIN(A1:A3)", 2},
        {"MAX(A1,A2)", 3},
        {"COUNT(A1:A3)", 2},
        {"ROUND(2.5,0)", 3},
        {"ROUND(-2.345,2)", -2.35},
        {"sum( A1 : A2 )", 5},
        {"A3+1", std::nullopt},
        {"SUM(A1:A4)", std::nullopt},
        {"A1/0", std::nullopt},
        {"AVERAGE(B1:B2)", std::nullopt},
        {"IF(A1>1,1,2)", std::nullopt},
        {"Sheet2!A1", std::nullopt},
        {"A1+", std::nullopt},
        {"(A1", std::nullopt},
        {"\"x\"", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<double> value = F1XlsxFormula::Evaluate(QString::fromUtf8(c.formula), cells);
        // ASSERT, because the comparison below dereferences both values and needs them to be
        // present together.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.formula;
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.value) << c.formula;
        }
    }
    // Brackets deeper than any sane formula give no value, and no stack overflow.
    EXPECT_FALSE(F1XlsxFormula::Evaluate(QString(20'000, u'(') + u'1' + QString(20'000, u')'), cells));
}

TEST(XlsxFormula, ReaderFillsSharedFormulasKeepsLogicalsAndComputesMissingResults)
{
    using namespace XlsxPackages;
    // B1 holds the shared formula; B2 and B3 refer to it only by si="0". B2 brings a stored
    // result, while B3, C3, C4, D3 and E3 have none and must be computed or reported.
    const QByteArray bytes = OneSheetBook(SheetXml(
        R"(<row r="1"><c r="A1"><v>4</v></c><c r="B1"><f t="shared" ref="B1:B3" si="0">A1*2</f><v>8</v></c></row>)"
        R"(<row r="2"><c r="A2"><v>5</v></c><c r="B2"><f t="shared" si="0"/><v>10</v></c>)"
        R"(<c r="C2" t="b"><f>A2&gt;4</f><v>1</v></c></row>)"
        R"(<row r="3"><c r="A3"><v>6</v></c><c r="B3"><f t="shared" si="0"/></c><c r="C3"><f>C4+1</f></c>)"
        R"(<c r="D3"><f>SUM(B1:B3)</f></c><c r="E3"><f>NOW()</f></c></row>)"
        R"(<row r="4"><c r="C4"><f>B3/3</f></c></row>)"));
    Book book;
    QString error;
    ASSERT_TRUE(TF1XlsxReader::Read(bytes, book, error)) << error.toStdString();
    // The map points into the cells of book, so book must stay alive and unchanged while it is
    // used.
    std::map<QString, const Cell *> at;
    for (const Cell &c : book.sheets.at(0).cells)
        at[CellRefText(c.row, c.col)] = &c;
    EXPECT_EQ(at["B2"]->formula, QStringLiteral("A2*2"));
    EXPECT_EQ(at["B3"]->formula, QStringLiteral("A3*2"));
    // The stored 1 has to stay a logical value and not turn into a number.
    EXPECT_EQ(at["C2"]->result, CellKind::Logical);
    const struct
    {
        // B3 is 6*2 = 12, C4 is 12/3 = 4, C3 is 4+1 = 5 and D3 is 8+10+12 = 30. C3 comes before C4
        // in the sheet, so a single pass in cell order would not settle it.
        const char *cell;
        double value;
    } computed[] = {{"B3", 12}, {"C4", 4}, {"C3", 5}, {"D3", 30}}; // C3 waits for C4, which waits for B3
    for (const auto &c : computed) {
        EXPECT_EQ(at[c.cell]->result, CellKind::Number) << c.cell;
        EXPECT_EQ(at[c.cell]->number, c.value) << c.cell;
    }
    EXPECT_EQ(at["E3"]->result, CellKind::Blank);
    // The sheet name 表一 comes from the workbook part that OneSheetBook supplies. E3 alone is
    // listed, so the computed cells are not reported.
    EXPECT_EQ(book.notes.withoutValue, QStringList{QStringLiteral("表一!E3")});
}

} // namespace
