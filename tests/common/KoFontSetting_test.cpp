#include "FontSubstitution.h"
#include "IniFile.h"
#include "KoFontSetting.h"

#include <QFontInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct FontCfg
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("FontCfg.ini"));

    void Write(std::initializer_list<std::pair<const char *, QString>> Values)
    {
        IniFile ini(path);
        for (const auto &[key, value] : Values)
            ini.WriteString(QStringLiteral("FontSetting"), QString::fromLatin1(key), value);
    }
};

TEST(TKoFontSetting, NoFileAppliesNothing)
{
    FontCfg cfg;
    const TKoFontSetting setting(cfg.path);
    EXPECT_FALSE(setting.Apply);
    EXPECT_FALSE(setting.ApplyToOrgTree);
    EXPECT_TRUE(setting.FontName.isEmpty());
    EXPECT_EQ(setting.FontSize, 0);
    EXPECT_EQ(setting.FontHeight, 0);
}

TEST(TKoFontSetting, FallBacksForBadValues)
{
    FontCfg cfg;
    cfg.Write({{"Apply", "1"}, {"FontSize", "3"}, {"FontName", "不存在的字体"}, {"FontCharset", "big5"}});
    const TKoFontSetting setting(cfg.path);
    EXPECT_TRUE(setting.Apply);
    EXPECT_TRUE(setting.ApplyToOrgTree);
    EXPECT_TRUE(setting.ApplyToCodeTree);
    EXPECT_EQ(setting.FontSize, 9);
    EXPECT_EQ(setting.FontName, QStringLiteral("宋体"));
    EXPECT_EQ(setting.FontCharset, 134);
    EXPECT_GT(setting.FontHeight, 0) << "measured when not given";
}

TEST(TKoFontSetting, ReadsTheChosenFont)
{
    FontCfg cfg;
    cfg.Write({{"Apply", "1"},
               {"ApplyToCodeTree", "0"},
               {"FontName", "黑体"},
               {"FontSize", "12"},
               {"FontCharset", "chinesebig5_charset"},
               {"FontHeight", "16"}});
    const TKoFontSetting setting(cfg.path);
    EXPECT_FALSE(setting.ApplyToCodeTree);
    EXPECT_EQ(setting.FontName, QStringLiteral("黑体")) << "a substituted Windows face counts as installed";
    EXPECT_EQ(setting.FontCharset, 136);
    EXPECT_EQ(setting.FontHeight, 16);
    EXPECT_EQ(setting.Font().pointSize(), 12);
}

TEST(FontSubstitution, SongFaceShowsAsAnInstalledChineseFace)
{
    const QFont font = SubstitutedFont(QStringLiteral("宋体"), 9);
    EXPECT_TRUE(QFontInfo(font).family().contains(QStringLiteral("CJK"))) << QFontInfo(font).family().toStdString();
    EXPECT_EQ(SubstituteFontFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
    EXPECT_FALSE(IsFontFamilyAvailable(QStringLiteral("不存在的字体")));
}

TEST(KoFontCharsets, TableValues)
{
    EXPECT_EQ(FontCharsetValue(QStringLiteral("default_charset")), 1);
    EXPECT_EQ(FontCharsetValue(QStringLiteral("BALTIC_CHARSET")), 186);
    EXPECT_EQ(FontCharsetValue(QString()), 134);
    EXPECT_EQ(KoFontSizes.front(), 8);
    EXPECT_EQ(KoFontSizes.back(), 72);
}

} // namespace
