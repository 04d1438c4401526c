/*
 * Runs MakeRpDemoSystem against a test database and checks both the rows it writes and the way its
 * templates open. The first test counts rows by SQL, loads the four sub-tables back through
 * LoadTempletDesign and then repeats the call. The second opens two of them in the real designer
 * window and saves a picture of each.
 */
#include "KorpDbTest.h"
#include "RpDemoSystem.h"
#include "RpTempletDesignStore.h"
#include "TF1Book.h"
#include "TempletDesignInfo.h"
#include "WidgetHelpers.h"
#include "frmRpTempletDesignUnt.h"

#include <QLabel>

namespace {

class RpDemoSystem : public KorpSchemaTest
{};

TEST_P(RpDemoSystem, AnEmptyDatabaseGetsTemplatesUnitsAndFiguresOnce)
{
    QString report;
    ASSERT_TRUE(MakeRpDemoSystem(Conn(), report)) << report.toStdString();
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_TB WHERE sClassID=1"), 2);
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_ZB"), 4);
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_DW WHERE sFlag=2"), 10);

    // Every sub-table opens in the designer as it was laid out.
    for (const auto &[tb, zb] : {std::pair{1, 1}, {1, 2}, {2, 1}, {2, 2}}) {
        TempletDesignInfo info;
        TRpTempletSheet sheet;
        ASSERT_TRUE(LoadTempletDesign(Conn(), 1, tb, zb, info, sheet));
        TF1Book book;
        book.ReadFromBytes(sheet.Templet);
        EXPECT_TRUE(info.IsStandard);
        // The grid and the design record are stored side by side, so their sizes must agree, and
        // row 1 must be one merge as wide as the design.
        EXPECT_EQ(book.MaxRow(), info.RowCount());
        EXPECT_EQ(book.MergedAreaAt(1, 1), (TF1Range{1, 1, 1, info.ColCount()}));
        EXPECT_EQ(book.Text(4, 1), "甲");
        EXPECT_EQ(book.Text(4, 3), "1");
        EXPECT_EQ(book.Text(5, 2), "1");
        EXPECT_FALSE(book.Text(info.FixedRows + 1, 1).isEmpty());
    }

    // Three months of five units; a total row is the sum of the rows below it.
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_SJ_1_1_1"), 3 * 5 * 6);
    EXPECT_EQ(Conn().QueryInt("SELECT count(DISTINCT sStartDate) FROM Rp_SJ_1_2_2"), 3);
    // Counts total rows whose C1 differs from the sum for the same unit and start date, so 0 means
    // no mismatch was found.
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_SJ_1_1_1 t WHERE sRow=1 AND sFlag=2 AND C1 <> "
                              "(SELECT sum(C1) FROM Rp_SJ_1_1_1 p WHERE p.sRow>1 AND p.sDWID=t.sDWID "
                              "AND p.sStartDate=t.sStartDate)"),
              0);

    // A second run must also succeed, yet leave the four Rp_ZB rows as they were.
    ASSERT_TRUE(MakeRpDemoSystem(Conn(), report));
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM Rp_ZB"), 4);
}

TEST_P(RpDemoSystem, ItsSubTablesOpenInTheDesigner)
{
    QString report;
    ASSERT_TRUE(MakeRpDemoSystem(Conn(), report)) << report.toStdString();
    for (const auto &[tb, zb] : {std::pair{1, 2}, {2, 1}}) {
        TfrmRpTempletDesign designer(Conn());
        designer.resize(1000, 560);
        designer.LoadTemplet(1, tb, zb);
        designer.show();
        EXPECT_EQ(designer.sbPanels[0]->text(), "企业统计报表");
        EXPECT_FALSE(designer.Info().Dirty);
        SaveGrab(&designer, QStringLiteral("RpDemoSystem-%1-%2").arg(tb).arg(zb));
    }
}

KORP_DB_TEST_ENGINES(RpDemoSystem);

} // namespace
