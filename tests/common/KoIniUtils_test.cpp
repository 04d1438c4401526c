#include "ColorText.h"
#include "GbkCodec.h"
#include "IniFile.h"
#include "KoIniUtils.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class KoIniUtilsTest : public ::testing::Test
{
protected:
    QString Write(const QByteArray &bytes)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("KoZncfg.ini"));
};

TEST_F(KoIniUtilsTest, ReadsGbkFileIgnoringCaseAndFallsBack)
{
    Write(ToGbk(
        QStringLiteral("[login]\r\nusername=管理员\r\nIsPmDMode=1\r\nWhen=2004-01-02 10:20:30\r\nBad=2004-13-01\r\n")));
    EXPECT_EQ(TKoIniUtils::ReadString(path, QStringLiteral("Login"), QStringLiteral("UserName"), QString()),
              QStringLiteral("管理员"));
    EXPECT_EQ(TKoIniUtils::ReadString(path, QStringLiteral("Login"), QStringLiteral("None"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_TRUE(TKoIniUtils::ReadBool(path, QStringLiteral("LOGIN"), QStringLiteral("ispmdmode"), false));
    EXPECT_FALSE(TKoIniUtils::ReadBool(path, QStringLiteral("Login"), QStringLiteral("None"), false));
    const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0));
    EXPECT_EQ(TKoIniUtils::ReadDateTime(path, QStringLiteral("Login"), QStringLiteral("When"), fallback),
              QDateTime(QDate(2004, 1, 2), QTime(10, 20, 30)));
    EXPECT_EQ(TKoIniUtils::ReadDateTime(path, QStringLiteral("Login"), QStringLiteral("Bad"), fallback), fallback);
    EXPECT_EQ(TKoIniUtils::ReadDateTime(path, QStringLiteral("Login"), QStringLiteral("None"), fallback), fallback);
}

TEST_F(KoIniUtilsTest, WritesReadBackAndMissingFileGivesDefaults)
{
    EXPECT_EQ(TKoIniUtils::ReadString(path, QStringLiteral("KoRp"), QStringLiteral("A"), QStringLiteral("d")),
              QStringLiteral("d"));
    TKoIniUtils::WriteString(path, QStringLiteral("KoRp"), QStringLiteral("Title"), QStringLiteral("报表 汇总"));
    TKoIniUtils::WriteBool(path, QStringLiteral("KoRp"), QStringLiteral("Flag"), true);
    EXPECT_EQ(TKoIniUtils::ReadString(path, QStringLiteral("koRP"), QStringLiteral("TITLE"), QString()),
              QStringLiteral("报表 汇总"));
    EXPECT_TRUE(TKoIniUtils::ReadBool(path, QStringLiteral("KoRp"), QStringLiteral("Flag"), false));
    EXPECT_EQ(IniFile(path).ReadString(QStringLiteral("KoRp"), QStringLiteral("Flag"), QString()), QStringLiteral("1"));
}

TEST_F(KoIniUtilsTest, WriteToUnwritablePlaceRaises)
{
    const QString blocked = dir.filePath(QStringLiteral("no/such/folder/x.ini"));
    EXPECT_THROW(TKoIniUtils::WriteString(blocked, QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")),
                 IniFileError);
}

TEST_F(KoIniUtilsTest, ColoursAsNamesOrNumbers)
{
    Write("[KoRp]\nNamed=clRed\nLower=clyellow\nHex=$00E6E6E6\nDecimal=255\nSystem=clBtnFace\nSystemHex=$"
          "8000000F\nGarbage=reddish\n");
    const QColor fallback(1, 2, 3);
    const struct
    {
        const char *key;
        QColor color;
    } cases[] = {
        {"Named", QColor(255, 0, 0)},   {"Lower", QColor(255, 255, 0)}, {"Hex", QColor(0xE6, 0xE6, 0xE6)},
        {"Decimal", QColor(255, 0, 0)}, {"System", fallback},           {"SystemHex", fallback},
        {"Garbage", fallback},          {"Missing", fallback},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TKoIniUtils::ReadColor(path, QStringLiteral("KoRp"), QString::fromLatin1(c.key), fallback), c.color)
            << c.key;
}

TEST(ColorTextTest, WritesNamesForStandardColoursElseHex)
{
    EXPECT_EQ(ColorToString(QColor(255, 0, 0)), QStringLiteral("clRed"));
    EXPECT_EQ(ColorToString(QColor(128, 128, 128)), QStringLiteral("clGray"));
    EXPECT_EQ(ColorToString(QColor(0xFA, 0xF0, 0xDD)), QStringLiteral("$00DDF0FA"));
    QColor color;
    ASSERT_TRUE(StringToColor(QStringLiteral("$00DDF0FA"), color));
    EXPECT_EQ(color, QColor(0xFA, 0xF0, 0xDD));
}

} // namespace
