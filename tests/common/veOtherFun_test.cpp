#include "veFunction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TveOtherFun, IniValuesRoundTripWithDefaults)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("KoZncfg.ini"));
    const QString section = QStringLiteral("KoRp");
    TveOtherFun &other = FunctionFacade.Other;
    EXPECT_TRUE(other.ReadIniBool(file, section, QStringLiteral("b"), true));
    EXPECT_EQ(other.ReadIniInt(file, section, QStringLiteral("i"), 7), 7);
    const QDateTime fallback(QDate(2001, 2, 3), QTime(0, 0));
    EXPECT_EQ(other.ReadIniDateTime(file, section, QStringLiteral("d"), fallback), fallback);

    other.WriteIniBool(file, section, QStringLiteral("b"), false);
    const QDateTime stamp(QDate(2024, 11, 5), QTime(8, 30, 15));
    other.WriteIniDateTime(file, section, QStringLiteral("d"), stamp);
    other.WriteIniDateTime(file, section, QStringLiteral("day"), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    EXPECT_FALSE(other.ReadIniBool(file, section, QStringLiteral("b"), true));
    EXPECT_EQ(other.ReadIniDateTime(file, section, QStringLiteral("d"), fallback), stamp);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("day=2024-01-02")) << text.toStdString();
}

TEST(TveOtherFun, FailedWritesAreIgnored)
{
    QTemporaryDir dir;
    // A folder where the file should be: the write cannot succeed.
    const QString file = dir.filePath(QStringLiteral("blocked.ini"));
    ASSERT_TRUE(QDir().mkdir(file));
    EXPECT_NO_THROW(FunctionFacade.Other.WriteIniBool(file, QStringLiteral("s"), QStringLiteral("k"), true));
    EXPECT_NO_THROW(FunctionFacade.Other.WriteIniDateTime(file, QStringLiteral("s"), QStringLiteral("k"),
                                                          QDateTime::currentDateTime()));
}

}  // namespace
