#include "PublicVar_Lib.h"
#include "RpEntryFixture.h"
#include "RpExportFrame.h"
#include "RpSelZBDWMul.h"
#include "WidgetHelpers.h"

#include <QDialog>
#include <QLibrary>
#include <QListWidget>

namespace {

TEST(RpSelZBDWMul, TheParameterTextGoesOutAndComesBack)
{
    TRpSelZBDWMul sel;
    sel.Flag = 2;
    sel.StartDate = sel.EndDate = QDate(2002, 10, 1);
    sel.ClsID = 1;
    sel.TBID = 3;
    sel.ZBID = 5;
    sel.ClsName = QStringLiteral("1 人事");
    sel.TBName = QStringLiteral("3 月报");
    sel.ZBName = QStringLiteral("工资表");
    sel.Units = {{7, QStringLiteral("第一 分厂")}, {8, QStringLiteral("第二分厂")}};
    const QString text = sel.SaveToParamText();
    EXPECT_EQ(text,
              "Flag=2,\"StartDate=2002-10-01 00:00:00:000\",\"EndDate=2002-10-01 00:00:00:000\",ClsID=1,TBID=3,"
              "ZBID=5,\"ClsName=1 人事\",\"TBName=3 月报\",ZBName=工资表,\"DWList=第一 分厂\r\n第二分厂\r\n\","
              "\"DWListID=7\r\n8\r\n\"");
    TRpSelZBDWMul back;
    back.LoadFromParamText(text);
    EXPECT_EQ(back.SaveToParamText(), text);
    ASSERT_EQ(back.Units.size(), 2);
    EXPECT_EQ(back.Units[0].Name, "第一 分厂");
    EXPECT_EQ(back.Units[1].ID, 8);
}

TEST(RpSelZBDWMul, ReadingKeepsWhatTheTextDoesNotSay)
{
    struct Case
    {
        const char *text;
        int flag, zbId, units, lastId;
    };
    const Case cases[] = {
        {"", 4, 6, 0, -1},
        {"flag=2,FLAG=3,ZBID=x", 2, 6, 0, -1},                      // any case, the first counts; unreadable keeps
        {"\"DWList=甲\r\n乙\r\n\",\"DWListID=5\r\n\"", 4, 6, 2, 0}, // fewer ids: 0
    };
    for (const Case &c : cases) {
        TRpSelZBDWMul sel;
        sel.Flag = 4;
        sel.ZBID = 6;
        sel.Units = {{1, QStringLiteral("旧")}};
        sel.LoadFromParamText(QString::fromUtf8(c.text));
        EXPECT_EQ(sel.Flag, c.flag) << c.text;
        EXPECT_EQ(sel.ZBID, c.zbId) << c.text;
        ASSERT_EQ(sel.Units.size(), c.units) << c.text;
        if (c.units > 0)
            EXPECT_EQ(sel.Units.last().ID, c.lastId) << c.text;
    }
    TRpSelZBDWMul sel;
    EXPECT_THROW(sel.LoadFromParamText(QStringLiteral("\"DWList=甲\r\n\",\"DWListID=x\r\n\"")), ERpSelZBDWMulError);
    EXPECT_THROW(sel.LoadFromParamText(QStringLiteral("\"DWList=甲\r\n\",\"DWListID=1\r\n2\r\n\"")),
                 ERpSelZBDWMulError);
}

// The export as another library calls it, on table set 2 of system 1 with
// units 9 and 10 of data kind 1.
class RpSelZBDWMulExportTest : public RpEntryFixture
{
protected:
    void FillDatabase() override
    {
        InsertRows("INSERT INTO Rp_TBClass (sClassID, sName) VALUES (?, ?)", {{1, "人事"}});
        InsertRows("INSERT INTO Rp_TB (sClassID, sTBID, sName) VALUES (?, ?, ?)", {{1, 2, "月报"}});
        InsertRows("INSERT INTO Rp_DW (sClassID, sTBID, sDWID, sFlag, sName, sDispOrder) VALUES (1, 2, ?, 1, ?, ?)",
                   {{9, "第一分厂", 1}, {10, "第二分厂", 2}});
        AddZB(5, true);
    }
    using Show = bool (*)(const TRpPublicParam *, QString *);
    Show Resolve()
    {
        FLibrary.setFileName(QStringLiteral(KORP_ENTRY_LIBRARY));
        EXPECT_TRUE(FLibrary.load()) << FLibrary.errorString().toStdString();
        return reinterpret_cast<Show>(FLibrary.resolve("ShowRpSelZBDWMulDialog"));
    }
    TRpPublicParam Record()
    {
        TRpPublicParam record;
        FillPublicParam(record);
        record.CurrentUser = QStringLiteral("管理员");
        record.IsYearType = true;
        return record;
    }
    QLibrary FLibrary;
};

TEST_P(RpSelZBDWMulExportTest, TheCheckedUnitsComeBackAndCancelChangesNothing)
{
    if (IsSkipped())
        return;
    const Show show = Resolve();
    ASSERT_TRUE(show);
    const TRpPublicParam record = Record();
    // Unit 99 is none of the table set's: it is not checked and does not come back.
    QString params =
        QStringLiteral("Flag=1,ClsID=1,TBID=2,ZBID=5,\"DWList=第一分厂\r\n别处\r\n\",\"DWListID=9\r\n99\r\n\"");
    QStringList checked;
    OnNextModal([&checked](QWidget *dialog) {
        auto *units = dialog->findChild<QWidget *>("famRpDW")->findChild<QListWidget *>();
        for (int row = 0; row < units->count(); ++row)
            if (units->item(row)->checkState() == Qt::Checked)
                checked << units->item(row)->text();
        units->item(1)->setCheckState(Qt::Checked);
        SaveGrab(dialog, QStringLiteral("entry-open-dialog-units"));
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_TRUE(show(&record, &params));
    EXPECT_EQ(checked, QStringList{"9 第一分厂"});
    TRpSelZBDWMul sel;
    sel.LoadFromParamText(params);
    EXPECT_EQ(sel.TBName, "2 月报");
    EXPECT_EQ(sel.ZBName, "表5");
    ASSERT_EQ(sel.Units.size(), 2);
    EXPECT_EQ(sel.Units[0].ID, 9);
    EXPECT_EQ(sel.Units[1].Name, "第二分厂");
    EXPECT_EQ(sel.Units[1].ID, 10);

    const QString before = params;
    OnNextModal([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    EXPECT_FALSE(show(&record, &params));
    EXPECT_EQ(params, before);
}

KORP_DB_TEST_ENGINES(RpSelZBDWMulExportTest);

} // namespace
