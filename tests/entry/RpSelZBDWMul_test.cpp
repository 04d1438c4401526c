/*
 * Checks the text form of a report selection with several units, and the unit list that filters as
 * one types. SaveToParamText writes Name=value parts separated by commas, and LoadFromParamText
 * reads them into an object that may already hold values: a scalar that is absent or unreadable
 * keeps its value, while Units is replaced every time. Units travel as two line lists, DWList and
 * DWListID, which are paired by position.
 */
#include "RpSelZBDWMul.h"
#include "famRpListUnt.h"

#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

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
    // The space inside the first name must not split it, neither within the list nor within the
    // whole text.
    sel.Units = {{7, QStringLiteral("第一 分厂")}, {8, QStringLiteral("第二分厂")}};
    const QString text = sel.SaveToParamText();
    // A part holding a space or a line break is quoted as a whole, its key included, which is why
    // the dates are quoted and ZBName=工资表 is not.
    EXPECT_EQ(text,
              "Flag=2,\"StartDate=2002-10-01 00:00:00:000\",\"EndDate=2002-10-01 00:00:00:000\",ClsID=1,TBID=3,"
              "ZBID=5,\"ClsName=1 人事\",\"TBName=3 月报\",ZBName=工资表,\"DWList=第一 分厂\r\n第二分厂\r\n\","
              "\"DWListID=7\r\n8\r\n\"");
    TRpSelZBDWMul back;
    back.LoadFromParamText(text);
    // Writing the read object again compares all the parts at once.
    EXPECT_EQ(back.SaveToParamText(), text);
    ASSERT_EQ(back.Units.size(), 2);
    EXPECT_EQ(back.Units[0].Name, "第一 分厂");
    EXPECT_EQ(back.Units[1].ID, 8);
}

TEST(RpSelZBDWMul, NamesWithDelimitersComeBackWhole)
{
    // Each name holds something that has a meaning in the text: the comma between parts, the
    // quote, the equals sign, outer spaces, a tab, and a quote standing alone.
    const QString names[] = {QStringLiteral("甲,乙"),        QStringLiteral("说\"明\""), QStringLiteral("a=b"),
                             QStringLiteral("  前后空格  "), QStringLiteral("制表\t符"), QStringLiteral("\"")};
    for (const QString &name : names) {
        TRpSelZBDWMul sel;
        sel.ClsName = sel.TBName = sel.ZBName = name;
        // The plain second unit shows whether the odd name before it has shifted the pairing of
        // names and ids.
        sel.Units = {{3, name}, {4, QStringLiteral("第二分厂")}};
        TRpSelZBDWMul back;
        back.LoadFromParamText(sel.SaveToParamText());
        EXPECT_EQ(back.ClsName, name);
        EXPECT_EQ(back.TBName, name);
        EXPECT_EQ(back.ZBName, name);
        ASSERT_EQ(back.Units.size(), 2) << qPrintable(name);
        EXPECT_EQ(back.Units[0].Name, name);
        EXPECT_EQ(back.Units[0].ID, 3);
        EXPECT_EQ(back.Units[1].ID, 4);
    }
}

TEST(RpSelZBDWMul, ANewSelectionWritesItsNumbersAndDatesOnly)
{
    // Dates not set are written as 1899-12-30, day 0 of the OLE date scale. Empty names and an
    // empty unit list are left out altogether.
    const QString text = TRpSelZBDWMul().SaveToParamText();
    EXPECT_EQ(text,
              "Flag=0,\"StartDate=1899-12-30 00:00:00:000\",\"EndDate=1899-12-30 00:00:00:000\",ClsID=0,TBID=0,"
              "ZBID=0");
    TRpSelZBDWMul back;
    back.ZBName = QStringLiteral("旧");
    back.LoadFromParamText(text);
    EXPECT_EQ(back.StartDate, QDate(1899, 12, 30));
    EXPECT_EQ(back.ZBName, "旧"); // not in the text: kept
    EXPECT_TRUE(back.Units.isEmpty());
}

TEST(RpSelZBDWMul, DatesAndLineEndsAsOtherCallersWriteThem)
{
    TRpSelZBDWMul sel;
    sel.EndDate = QDate(2002, 1, 1);
    // A date without a time is accepted, and CR, LF and CRLF each end a line. The last id has no
    // line end and still counts, so the units are 甲 1, 乙 2 and 丙 3.
    sel.LoadFromParamText(
        QStringLiteral("StartDate=2003-02-01,EndDate=soon,\"DWList=甲\r乙\n丙\r\n\",\"DWListID=1\n2\r3\""));
    EXPECT_EQ(sel.StartDate, QDate(2003, 2, 1));
    EXPECT_EQ(sel.EndDate, QDate(2002, 1, 1)); // unreadable: kept
    ASSERT_EQ(sel.Units.size(), 3);
    EXPECT_EQ(sel.Units[1].Name, "乙");
    EXPECT_EQ(sel.Units[2].ID, 3);
}

TEST(RpSelZBDWMul, ReadingKeepsWhatTheTextDoesNotSay)
{
    struct Case
    {
        const char *text;
        // The -1 for lastId marks cases that end without units, where it is not compared.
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
        // The old unit disappears even for the empty text, whereas Flag 4 and ZBID 6 stay.
        sel.Units = {{1, QStringLiteral("旧")}};
        sel.LoadFromParamText(QString::fromUtf8(c.text));
        EXPECT_EQ(sel.Flag, c.flag) << c.text;
        EXPECT_EQ(sel.ZBID, c.zbId) << c.text;
        ASSERT_EQ(sel.Units.size(), c.units) << c.text;
        // last() must not be called on an empty list.
        if (c.units > 0) {
            EXPECT_EQ(sel.Units.last().ID, c.lastId) << c.text;
        }
    }
    TRpSelZBDWMul sel;
    // An unreadable id throws, unlike an unreadable ZBID, and so do more ids than names; too few
    // ids are filled with 0 instead.
    EXPECT_THROW(sel.LoadFromParamText(QStringLiteral("\"DWList=甲\r\n\",\"DWListID=x\r\n\"")), ERpSelZBDWMulError);
    EXPECT_THROW(sel.LoadFromParamText(QStringLiteral("\"DWList=甲\r\n\",\"DWListID=1\r\n2\r\n\"")),
                 ERpSelZBDWMulError);
}

// Pinyin initials of every reading or a part of the name; the rebuilt list
// starts with nothing checked.
TEST(TfamRpListDWMul, FiltersByInitialsOrNameAndStartsUnchecked)
{
    TfamRpListDWMul list;
    list.ShowID = true;
    list.SetEntries(
        {{9, QStringLiteral("第一分厂")}, {10, QStringLiteral("第二分厂")}, {12, QStringLiteral("重庆银行")}});
    // Everything is checked beforehand, so HasChecked can turn false only if filtering drops the
    // checks.
    list.SetAllChecked(true);
    // Letters match in either case and ? stands for one character: "d?f" finds 第一分厂 (dyfc) and
    // 第二分厂 (defc).
    const struct
    {
        const char *typed;
        QStringList shown;
    } cases[] = {
        {"cq", {"12 重庆银行"}},   // 重 as chóng
        {"ZQYH", {"12 重庆银行"}}, // 重 as zhòng, 行 as háng
        {"d?f", {"9 第一分厂", "10 第二分厂"}},
        {"银行", {"12 重庆银行"}},
        {"12", {}}, // the id is never searched
        {"", {"9 第一分厂", "10 第二分厂", "12 重庆银行"}},
    };
    // The cases share one list, and each text differs from the one before, as QLineEdit reports
    // only real changes.
    for (const auto &c : cases) {
        list.Edit1->setText(QString::fromUtf8(c.typed));
        QStringList shown;
        for (int row = 0; row < list.lbItem->count(); ++row)
            shown << list.lbItem->item(row)->text();
        EXPECT_EQ(shown, c.shown) << c.typed;
        EXPECT_FALSE(list.HasChecked()) << c.typed;
    }
}

} // namespace
