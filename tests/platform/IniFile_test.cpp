/*
 * Pins down how IniFile reads and edits ini files and how the GBK helpers tell encodings apart.
 * Each IniFileTest case has a temporary directory of its own. Write puts raw bytes there, so a
 * case controls line ends and encoding exactly; IniFile then works on the path, and Contents reads
 * the bytes back without going through IniFile. Several cases keep one IniFile open while the file
 * changes beneath it, since its answers must follow the disk.
 */
#include "GbkCodec.h"
#include "IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    // Uses the same file name for each call, so a second call in one test replaces the content.
    // The file is closed on return, which puts the bytes on disk before an IniFile looks at them.
    QString Write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("KoZncfg.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QByteArray Contents(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    QTemporaryDir dir;
};

TEST_F(IniFileTest, MissingFileReadsDefaults)
{
    // Opening a missing file is no error; each read falls back to the default it was given.
    const IniFile ini(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_EQ(ini.ReadString("Login", "UserName", "dflt"), "dflt");
    EXPECT_EQ(ini.ReadInteger("Login", "DBType", 4), 4);
    EXPECT_TRUE(ini.ReadBool("Login", "Flag", true));
    EXPECT_FALSE(ini.SectionExists("Login"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

TEST_F(IniFileTest, SectionsAndKeysIgnoreCaseAndValuesStayRaw)
{
    // The key UserName comes twice in different case. Reading gives the first value, while
    // ReadSection lists both. Blanks around key and value are dropped, but backslashes and quotes
    // stay as written.
    const QString path = Write("; comment\r\n[Login]\r\n  UserName = 张三 \r\nPath=C:\\a\\\"b\"\r\nusername=second\r\n"
                               "[ProcessSys]\nKoRp2002=123\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("LOGIN", "username", ""), QStringLiteral("张三"));
    EXPECT_EQ(ini.ReadString("login", "PATH", ""), QStringLiteral("C:\\a\\\"b\""));
    EXPECT_EQ(ini.ReadInteger("processsys", "korp2002", 0), 123);
    EXPECT_EQ(ini.ReadSections(), QStringList({"Login", "ProcessSys"}));
    EXPECT_EQ(ini.ReadSection("login"), QStringList({"UserName", "Path", "username"}));
    EXPECT_TRUE(ini.ValueExists("LOGIN", "path"));
    EXPECT_FALSE(ini.ValueExists("Login", "Missing"));
}

TEST_F(IniFileTest, NumbersAndBooleansFollowTheProfileRules)
{
    struct Case
    {
        const char *text;
        int integer;
        bool boolean;
    };
    // A leading $ or 0x means hexadecimal: $1F is 31 and 0x10 is 16. "abc" and the empty text are
    // no numbers, so the defaults 7 and true come back. Any number but 0 counts as true, -3
    // included.
    const Case cases[] = {
        {"12", 12, true},   {"-3", -3, true}, {"0", 0, false}, {"$1F", 31, true},
        {"0x10", 16, true}, {"abc", 7, true}, {"", 7, true},
    };
    for (const Case &c : cases) {
        const QString path = Write(QByteArray("[S]\nK=") + c.text + "\n");
        const IniFile ini(path);
        EXPECT_EQ(ini.ReadInteger("S", "K", 7), c.integer) << c.text;
        EXPECT_EQ(ini.ReadBool("S", "K", true), c.boolean) << c.text;
    }
}

TEST_F(IniFileTest, WritesKeepOtherLinesAndReplaceInPlace)
{
    const QString path = Write("; keep me\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    IniFile ini(path);
    // Matches [A] and x despite the case, and the file keeps its own spelling: x=1 becomes x=10 on
    // the same line.
    ini.WriteString("a", "X", "10");
    // A new key goes after the last key of its section, before the blank line that separates it
    // from the next one. A new section goes to the end.
    ini.WriteString("A", "z", "3");
    ini.WriteString("C", "w", "中");
    ini.WriteBool("B", "flag", true);
    EXPECT_EQ(QString::fromUtf8(Contents(path)),
              QStringLiteral("; keep me\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\nflag=1\r\n[C]\r\nw=中\r\n"));

    // Another reader of the same file sees the writes.
    const IniFile other(path);
    EXPECT_EQ(other.ReadString("c", "W", ""), QStringLiteral("中"));
    // The second reader was opened before these two changes and must still see them.
    ini.DeleteKey("A", "x");
    ini.EraseSection("B");
    EXPECT_EQ(other.ReadSections(), QStringList({"A", "C"}));
    EXPECT_EQ(other.ReadSectionValues("A"), QStringList({"z=3"}));
}

TEST_F(IniFileTest, GbkFileReadsRight)
{
    const QString path = Write(ToGbk(QStringLiteral("[系统]\r\n名称=统计报表\r\n")));
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString(QStringLiteral("系统"), QStringLiteral("名称"), ""), QStringLiteral("统计报表"));
}

// A stray byte in a UTF-8 file leaves the file UTF-8, and a write keeps the
// bytes of the lines it did not touch: nothing is re-encoded from a guess.
TEST_F(IniFileTest, StrayByteInUtf8KeepsTheFileAndItsBytes)
{
    const QByteArray stray = QByteArray("\xe5\xa4\x87\xe6\xb3\xa8=\xe4\xb8\x80\xff\xe4\xba\x8c"); // 备注=一?二
    const QString path = Write("[\xe7\xb3\xbb\xe7\xbb\x9f]\r\n" + stray + "\r\n");                // [系统]
    IniFile ini(path);
    // The stray byte reads as one U+FFFD, and the characters on both sides of it survive.
    EXPECT_EQ(ini.ReadString(QStringLiteral("系统"), QStringLiteral("备注"), ""), QStringLiteral("一\uFFFD二"));
    ini.WriteString(QStringLiteral("系统"), QStringLiteral("名称"), QStringLiteral("统计报表"));
    // Compared as bytes, since decoded text would not show whether the stray byte had been kept.
    EXPECT_EQ(Contents(path),
              "[\xe7\xb3\xbb\xe7\xbb\x9f]\r\n" + stray + "\r\n" + QStringLiteral("名称=统计报表\r\n").toUtf8());
    EXPECT_EQ(ini.ReadString(QStringLiteral("系统"), QStringLiteral("名称"), ""), QStringLiteral("统计报表"));
}

TEST_F(IniFileTest, EncodingIsDecidedPerFile)
{
    struct Case
    {
        QByteArray Bytes;
        bool Utf8;
    };
    const QByteArray gbk = ToGbk(QStringLiteral("统计报表"));
    // Isolated bad bytes or a cut character still count as UTF-8; bad bytes side by side do not,
    // which is how GBK text gives itself away. Empty content counts as UTF-8. The literals are
    // split because a hex escape would otherwise swallow the following b or c as another digit.
    for (const Case &c : {Case{QStringLiteral("统计报表").toUtf8(), true}, Case{gbk, false},
                          Case{"a\xff"
                               "b\xfe"
                               "c",
                               true}, // bad bytes apart
                          Case{"a\xe4\xb8"
                               "b",
                               true}, // a character cut short
                          Case{"a\xff\xfe"
                               "b",
                               false}, // bad bytes side by side
                          Case{gbk + "\xff", false}, Case{"", true}})
        EXPECT_EQ(ReadsAsUtf8(c.Bytes), c.Utf8) << c.Bytes.toHex().constData();
}

// A file read once is not read again until it changes, by this or another writer.
TEST_F(IniFileTest, ChangesOfOtherWritersAreSeen)
{
    const QString path = Write("[A]\r\nb=1\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("A", "b", ""), "1");
    // The new content is as long as the old, so a check of the file size alone would miss the
    // change.
    Write("[A]\r\nb=2\r\n");
    EXPECT_EQ(ini.ReadString("A", "b", ""), "2");
    IniFile(path).WriteString("A", "b", "3");
    EXPECT_EQ(ini.ReadString("A", "b", ""), "3");
    QFile::remove(path);
    EXPECT_EQ(ini.ReadString("A", "b", "none"), "none");
}

TEST_F(IniFileTest, WriteToAnUnwritablePlaceRaises)
{
    // The parent folders do not exist and are not created. The constructor accepts such a path;
    // the error comes with the write.
    IniFile ini(dir.filePath(QStringLiteral("no/such/folder/x.ini")));
    EXPECT_THROW(ini.WriteString("A", "b", "c"), IniFileError);
}

TEST(GbkCodec, RoundTripsAndCountsBytes)
{
    const QString text = QStringLiteral("报表abc，１２");
    EXPECT_EQ(FromGbk(ToGbk(text)), text);
    // Two Chinese characters take 4 bytes, abc 3, the full-width comma 2 and the two full-width
    // digits 4, 13 in all.
    EXPECT_EQ(GbkLength(text), 2 * 2 + 3 + 2 + 2 * 2);
    EXPECT_TRUE(IsGbkDoubleByte(QChar(0x4E2D)));
    EXPECT_FALSE(IsGbkDoubleByte(QLatin1Char('a')));
    // These GBK bytes are not valid UTF-8, so the decoder falls back to GBK; the same text in
    // UTF-8 is recognised as such.
    EXPECT_EQ(DecodeUtf8OrGbk(ToGbk(QStringLiteral("中文"))), QStringLiteral("中文"));
    EXPECT_EQ(DecodeUtf8OrGbk(QStringLiteral("中文").toUtf8()), QStringLiteral("中文"));
}

} // namespace
