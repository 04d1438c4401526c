/*
 * Checks that the shared range colours load from and save to the [KoRp] section of KoZncfg.ini,
 * and that the note mark tables hold the expected characters. LoadRangeColors and SaveRangeColors
 * work on the one object that RangeColors() returns by reference, so the fixture puts it back to
 * its defaults around each test. A test writes or saves the ini file in a program folder fixture,
 * loads, and then compares the shared object.
 */
#include "IniFile.h"
#include "ProgramFolderFixture.h"
#include "RpColorCfgUnt.h"

#include <gtest/gtest.h>

namespace {

class RangeColorsTest : public ::testing::Test
{
protected:
    void SetUp() override { RangeColors() = TRpRangeColors(); }
    void TearDown() override { RangeColors() = TRpRangeColors(); }

    ProgramFolderFixture folder;
};

TEST_F(RangeColorsTest, DefaultsWithoutTheFile)
{
    LoadRangeColors();
    const TRpRangeColors &colors = RangeColors();
    EXPECT_EQ(colors.cReadOnlyRangeColor, QColor(128, 128, 128));
    EXPECT_EQ(colors.cHavePersonRangeColor, QColor(Qt::red));
    EXPECT_EQ(colors.cFixNoPersonReadOnlyColor, QColor(0xE6, 0xF6, 0xF6));
    EXPECT_EQ(colors.cFixHavePersonReadOnlyColor, QColor(Qt::yellow));
    EXPECT_TRUE(colors.gIsDrawFixedColor);
}

TEST_F(RangeColorsTest, NamesAndNumbersBothLoad)
{
    // A name such as clRed and a $ number are both accepted. The number holds blue, green and red
    // from high to low, so $00C0D0E0 loads as red E0, green D0, blue C0.
    folder.WriteFile(QStringLiteral("KoZncfg.ini"),
                     "[KoRp]\ncReadOnlyRangeColor=clRed\n"
                     "cNoPersonRangeColor=$00C0D0E0\n"
                     "cHavePersonRangeColor=rubbish\n"
                     "gIsDrawFixedColor=0\n");
    LoadRangeColors();
    const TRpRangeColors &colors = RangeColors();
    EXPECT_EQ(colors.cReadOnlyRangeColor, QColor(Qt::red));
    EXPECT_EQ(colors.cNoPersonRangeColor, QColor(0xE0, 0xD0, 0xC0));
    EXPECT_EQ(colors.cHavePersonRangeColor, QColor(Qt::red)) << "an unreadable value keeps the default";
    EXPECT_FALSE(colors.gIsDrawFixedColor);
}

TEST_F(RangeColorsTest, SaveWritesNamesForStandardColours)
{
    RangeColors().cReadOnlyRangeColor = QColor(Qt::yellow);
    RangeColors().cNoPersonRangeColor = QColor(0x12, 0x34, 0x56);
    RangeColors().gIsDrawFixedColor = false;
    SaveRangeColors();
    const IniFile ini(folder.Path(QStringLiteral("KoZncfg.ini")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("KoRp"), QStringLiteral("cReadOnlyRangeColor"), QString()),
              QStringLiteral("clYellow"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("KoRp"), QStringLiteral("cNoPersonRangeColor"), QString()),
              QStringLiteral("$00563412"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("KoRp"), QStringLiteral("gIsDrawFixedColor"), QString()),
              QStringLiteral("0"));
    // Forget the values in memory, so that the colour compared below can only have come from the
    // saved file.
    RangeColors() = TRpRangeColors();
    LoadRangeColors();
    EXPECT_EQ(RangeColors().cNoPersonRangeColor, QColor(0x12, 0x34, 0x56));
}

TEST(NoteMarks, TenOfEachKind)
{
    EXPECT_EQ(QString::fromUtf16(NumberNoteMarks[0]), QStringLiteral("①"));
    EXPECT_EQ(QString::fromUtf16(NumberNoteMarks[9]), QStringLiteral("⑩"));
    EXPECT_EQ(QString::fromUtf16(TextNoteMarks[9]), QStringLiteral("㈩"));
}

} // namespace
