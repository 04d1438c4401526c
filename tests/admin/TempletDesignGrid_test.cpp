#include "AdminCatalogTest.h"
#include "F1Types.h"
#include "TF1Book.h"
#include "TempletDesignGrid.h"
#include "TempletDesignInfo.h"

namespace {

TEST(TempletDesignGrid, AFreshGridHasTheDesignersDefaults)
{
    TF1Book book;
    TempletDesignInfo info(true);
    info.Dirty = true;
    info.Conditions.Set(3, -1, QStringLiteral("c"));
    book.SetText(1, 1, QStringLiteral("旧"));
    SetupNewGrid(book, info);
    EXPECT_EQ(book.MaxRow(), 12);
    EXPECT_EQ(book.MaxCol(), 10);
    EXPECT_EQ(book.Text(1, 1), QString());
    EXPECT_EQ(book.RowHeight(1), 900);
    EXPECT_EQ(book.RowHeight(5), 400);
    EXPECT_EQ(book.ColWidth(2), 900);
    EXPECT_EQ(book.ColWidth(7), 3000);
    EXPECT_EQ(book.CellFormatAt(1, 5).AlignHorizontal(), F1HAlignCenter);
    EXPECT_EQ(book.CellFormatAt(5, 1).AlignHorizontal(), F1HAlignLeft);
    EXPECT_EQ(book.CellFormatAt(2, 1).AlignHorizontal(), F1HAlignCenter);
    EXPECT_EQ(book.CellFormatAt(5, 1).AlignVertical(), F1VAlignCenter);
    EXPECT_TRUE(book.CellFormatAt(5, 5).WordWrap());
    EXPECT_EQ(book.Row(), 1);
    EXPECT_EQ(book.Col(), 1);
    EXPECT_FALSE(info.Dirty);
    EXPECT_EQ(info.Conditions.Count(), 0);
}

TEST(TempletDesignGrid, AMergedDataCellIsFoundRowsFirst)
{
    TF1Book book;
    TempletDesignInfo info(true); // data rows 3..12, columns 3..10
    book.SetMaxRow(12);
    book.SetMaxCol(10);
    book.ActiveSheet().Merge({1, 1, 2, 10}); // the title: allowed
    EXPECT_FALSE(FindMergedDataCell(book, info));
    book.ActiveSheet().Merge({6, 8, 7, 9});
    book.ActiveSheet().Merge({2, 5, 5, 5}); // from the title into the data
    ASSERT_TRUE(FindMergedDataCell(book, info));
    EXPECT_EQ(book.Row(), 3);
    EXPECT_EQ(book.Col(), 5);
    info.IsStandard = false;
    EXPECT_FALSE(FindMergedDataCell(book, info));
}

class TempletDesignGridDb : public AdminCatalogTest
{};

TEST_P(TempletDesignGridDb, ALoadedTemplateFillsModelAndGrid)
{
    TF1Book stored;
    stored.SetMaxRow(12);
    stored.SetMaxCol(10);
    stored.SetText(1, 1, QStringLiteral("职工人数表"));
    stored.SetShowTabs(true);
    TempletDesignInfo info(true);
    const TRpTempletSheet sheet = TempletSheetOf(stored, QStringLiteral("setup"));
    EXPECT_FALSE(stored.ShowTabs());
    ASSERT_TRUE(SaveTempletDesign(Conn(), info, {sheet.Templet, sheet.PrintSetup, false}, {1, 1, 2, "工资表", true},
                                  QStringLiteral("ADMIN")));

    TF1Book book;
    book.SetTopRow(5);
    TempletDesignInfo loaded(false);
    QString printSetup;
    ASSERT_TRUE(LoadTempletDesignInto(Conn(), 1, 1, 2, loaded, book, printSetup));
    EXPECT_EQ(book.Text(1, 1), QStringLiteral("职工人数表"));
    EXPECT_FALSE(book.ShowGridLines());
    EXPECT_FALSE(book.AllowDelete());
    EXPECT_FALSE(book.AllowFormulas());
    EXPECT_EQ(book.TopRow(), 1);
    EXPECT_EQ(printSetup, QStringLiteral("setup"));
    EXPECT_TRUE(loaded.IsStandard);
    EXPECT_EQ(loaded.ClassName, QStringLiteral("工资统计"));

    // Sub-table 1 has no stored workbook: a blank grid of its size.
    ASSERT_TRUE(Conn().ExecSQL("UPDATE Rp_ZB SET sFixedRows=1, sFixedCols=1, sDataRows=4, sDataCols=3 "
                               "WHERE sClassID=1 AND sTBID=1 AND sZBID=1"));
    ASSERT_TRUE(LoadTempletDesignInto(Conn(), 1, 1, 1, loaded, book, printSetup));
    EXPECT_EQ(book.Text(1, 1), QString());
    EXPECT_EQ(book.MaxRow(), 5);
    EXPECT_EQ(book.MaxCol(), 4);
}

TEST_P(TempletDesignGridDb, AnUnreadableWorkbookChangesNothing)
{
    ASSERT_TRUE(Conn().ExecSQLParam("UPDATE Rp_ZB SET sTemplet=:t WHERE sClassID=1 AND sTBID=1 AND sZBID=2",
                                    QByteArray("F1BK broken")));
    TF1Book book;
    book.SetText(1, 1, QStringLiteral("正在编辑"));
    TempletDesignInfo info(false);
    info.Name = QStringLiteral("正在编辑");
    QString printSetup;
    EXPECT_THROW(LoadTempletDesignInto(Conn(), 1, 1, 2, info, book, printSetup), EF1ReadError);
    EXPECT_EQ(book.Text(1, 1), QStringLiteral("正在编辑"));
    EXPECT_EQ(info.Name, QStringLiteral("正在编辑"));
    EXPECT_FALSE(LoadTempletDesignInto(Conn(), 1, 1, 99, info, book, printSetup));
}

KORP_DB_TEST_ENGINES(TempletDesignGridDb);

} // namespace
