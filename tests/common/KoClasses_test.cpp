#include "KoClasses.h"

#include <gtest/gtest.h>

namespace {

TEST(DelimitedTextTest, WritesQuotesOnlyWhereNeeded)
{
    const struct
    {
        QStringList lines;
        const char *text;
    } cases[] = {
        {{}, ""},
        {{QString()}, "\"\""},
        {{QStringLiteral("a=1"), QStringLiteral("b=2")}, "a=1,b=2"},
        {{QStringLiteral("a=x y")}, "\"a=x y\""},
        {{QStringLiteral("a=x\"y")}, "\"a=x\"\"y\""},
        {{QStringLiteral("a=1,2")}, "\"a=1,2\""},
        {{QStringLiteral("a=\t")}, "\"a=\t\""},
        {{QStringLiteral("a"), QString(), QStringLiteral("b")}, "a,,b"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(DelimitedText(c.lines), text) << c.text;
        EXPECT_EQ(SplitDelimitedText(text), c.lines.isEmpty() ? QStringList() : c.lines) << c.text;
    }
}

TEST(DelimitedTextTest, ReadsBlanksAsSeparators)
{
    EXPECT_EQ(SplitDelimitedText(QStringLiteral("a=1 b=2")),
              QStringList({QStringLiteral("a=1"), QStringLiteral("b=2")}));
    EXPECT_EQ(SplitDelimitedText(QStringLiteral("  a , b")), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(SplitDelimitedText(QStringLiteral("a,")), QStringList({QStringLiteral("a"), QString()}));
    EXPECT_EQ(SplitDelimitedText(QStringLiteral("\"a\"b")), QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(SplitDelimitedText(QStringLiteral("\"a,b")), QStringList({QStringLiteral("a,b")}));
    EXPECT_EQ(SplitDelimitedText(QStringLiteral("a") + QChar(0) + QStringLiteral("b")),
              QStringList({QStringLiteral("a")}));
    EXPECT_EQ(SplitDelimitedText(QStringLiteral("名称=工资表,编号=1")),
              QStringList({QStringLiteral("名称=工资表"), QStringLiteral("编号=1")}));
}

TEST(ParamStringListTest, TextRoundTrip)
{
    TKoParamStringList list;
    list.SetValue(QStringLiteral("a"), QStringLiteral("x y"));
    list.SetInt(QStringLiteral("n"), -3);
    list.SetValue(QStringLiteral("q"), QStringLiteral("say \"hi\", then go"));
    EXPECT_EQ(list.GetText(), QStringLiteral("\"a=x y\",n=-3,\"q=say \"\"hi\"\", then go\""));
    const TKoParamStringList back(list.GetText());
    EXPECT_EQ(back.Items, list.Items);
    EXPECT_EQ(back.GetValue(QStringLiteral("A"), QString()), QStringLiteral("x y"));
    EXPECT_EQ(back.GetValue(QStringLiteral("q"), QString()), QStringLiteral("say \"hi\", then go"));
}

TEST(ParamStringListTest, SetTextDropsEntriesWithoutName)
{
    TKoParamStringList list;
    list.SetText(QStringLiteral("a=1,,=3,b"));
    EXPECT_EQ(list.Items, QStringList({QStringLiteral("a=1")}));
    list.SetText(QStringLiteral("a=1 b=2"));
    EXPECT_EQ(list.Items.size(), 2);
}

TEST(ParamStringListTest, GettersFallBackToDefaults)
{
    TKoParamStringList list(QStringLiteral("a=1,flag=2,word=yes,bad=12a,f=2.5,e="));
    EXPECT_EQ(list.GetValue(QStringLiteral("A"), QStringLiteral("d")), QStringLiteral("1"));
    EXPECT_EQ(list.GetValue(QStringLiteral("none"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(list.GetValue(QStringLiteral("e"), QStringLiteral("d")), QString());
    EXPECT_EQ(list.GetInt(QStringLiteral("a"), 9), 1);
    EXPECT_EQ(list.GetInt(QStringLiteral("bad"), 9), 9);
    EXPECT_TRUE(list.GetBool(QStringLiteral("flag"), false));
    EXPECT_FALSE(list.GetBool(QStringLiteral("word"), false));
    EXPECT_TRUE(list.GetBool(QStringLiteral("word"), true));
    EXPECT_DOUBLE_EQ(list.GetFloat(QStringLiteral("f"), 0), 2.5);
    EXPECT_DOUBLE_EQ(list.GetFloat(QStringLiteral("bad"), 7), 7);
}

TEST(ParamStringListTest, SettersAndNames)
{
    TKoParamStringList list;
    list.SetValue(QStringLiteral("b"), QStringLiteral("1"));
    list.SetValue(QStringLiteral("a"), QStringLiteral("2"));
    list.SetValue(QStringLiteral("B"), QStringLiteral("3"));
    EXPECT_EQ(list.Items, QStringList({QStringLiteral("B=3"), QStringLiteral("a=2")}));
    EXPECT_EQ(list.GetNames(), QStringList({QStringLiteral("a"), QStringLiteral("B")}));
    list.SetBool(QStringLiteral("t"), true);
    EXPECT_EQ(list.GetValue(QStringLiteral("t"), QString()), QStringLiteral("1"));
    list.SetFloat(QStringLiteral("f"), 0.1 + 0.2);
    EXPECT_EQ(list.GetValue(QStringLiteral("f"), QString()), QStringLiteral("0.3"));
    list.SetValue(QStringLiteral("a"), QString());
    EXPECT_FALSE(list.HasName(QStringLiteral("a")));
    EXPECT_THROW(list.SetValue(QStringLiteral("x=y"), QStringLiteral("1")), ParamNameError);
    try {
        list.SetValue(QStringLiteral("x=y"), QStringLiteral("1"));
    } catch (const ParamNameError &error) {
        EXPECT_EQ(QString::fromStdString(error.what()), QStringLiteral("x=y 中包含了 = 号"));
    }
    list.DeleteName(QStringLiteral("T"));
    EXPECT_FALSE(list.HasName(QStringLiteral("t")));
    list.Items << QString();
    list.RemoveEmpty();
    EXPECT_FALSE(list.Items.contains(QString()));
    list.Clear();
    EXPECT_EQ(list.GetText(), QString());
}

TEST(ParamStringListTest, DateTimeReadsBackToTheSecond)
{
    TKoParamStringList list;
    const QDateTime stamp(QDate(2004, 5, 6), QTime(7, 8, 9, 123));
    list.SetDateTime(QStringLiteral("when"), stamp);
    EXPECT_EQ(list.GetText(), QStringLiteral("\"when=2004-05-06 07:08:09:123\""));
    const TKoParamStringList back(list.GetText());
    EXPECT_EQ(back.GetDateTime(QStringLiteral("when"), QDateTime()), QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(back.GetDateTime(QStringLiteral("none"), stamp), stamp);
}

struct Counted
{
    explicit Counted(int &alive) : FAlive(alive) { ++FAlive; }
    ~Counted() { --FAlive; }
    int &FAlive;
};

TEST(ObjectListTest, OwnsItsItems)
{
    int alive = 0;
    {
        TKoObjectList<Counted> list;
        auto *first = new Counted(alive);
        EXPECT_EQ(list.Add(first), 0);
        EXPECT_EQ(list.Add(new Counted(alive)), 1);
        list.Add(new Counted(alive));
        EXPECT_EQ(list.IndexOf(first), 0);
        list.Delete(0);
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(list.IndexOf(first), -1);
        EXPECT_EQ(list.Count(), 2);
    }
    EXPECT_EQ(alive, 0);
}

} // namespace
