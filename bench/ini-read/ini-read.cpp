// Reading a key again from an INI file with a 100 MB line against reading it
// the first time, in the same run: an unchanged file is parsed once, not on
// every call.
#include "IniFile.h"

#include "../BenchRatio.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct LongLineFile
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("KoZncfg.ini"));
    LongLineFile()
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("[Login]\r\nServer=korp\r\nNote=");
        file.write(QByteArray(100 * 1024 * 1024, 'x'));
        file.write("\r\n");
        // A file changed within the clock's last tick is read every time:
        // the bench reads one that has settled.
        file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    }
};

const LongLineFile &File()
{
    static const LongLineFile file;
    return file;
}

// The key's value, checked on every side.
void CheckServer(benchmark::State &state, const IniFile &ini)
{
    BenchCheck(ini.ReadString(QStringLiteral("Login"), QStringLiteral("Server"), QString()) == QStringLiteral("korp"),
               QStringLiteral("Login/Server is not read back"));
    ReportChecked(state, 1);
}

void FirstRead(benchmark::State &state)
{
    for (auto _ : state) {
        const IniFile ini(File().path);
        benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("Login"), QStringLiteral("Server"), QString()));
    }
    CheckServer(state, IniFile(File().path));
}

void ReadAgain(benchmark::State &state)
{
    const IniFile ini(File().path);
    ini.ReadString(QStringLiteral("Login"), QStringLiteral("Server"), QString());
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("Login"), QStringLiteral("Server"), QString()));
    CheckServer(state, ini);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    File();
    RegisterBenchSides({{"FirstRead", FirstRead, 1}, {"ReadAgain", ReadAgain, 1000}});
    return RunBenchmarksWithRatios(&argc, argv, {{"ini-read", "ReadAgain", "FirstRead", "0.001"}});
}
