/*
 * Copies a probe library into a program folder under the names of other libraries and reads back
 * the calls it logged, one JSON object per line. The constructor publishes the log's path in
 * KORP_PROBE_LOG and the destructor removes it, so the object must live as long as calls are to be
 * recorded.
 */
#include "ProbeLibraries.h"

#include <QFile>
#include <QJsonDocument>

ProbeLibraries::ProbeLibraries(const QString &programFolder) : FFolder(programFolder), FLog(programFolder + "probe.log")
{
    qputenv("KORP_PROBE_LOG", FLog.toUtf8());
}

ProbeLibraries::~ProbeLibraries()
{
    qunsetenv("KORP_PROBE_LOG");
}

void ProbeLibraries::Install(const QStringList &libraries) const
{
    // QFile::copy does not overwrite: the first file installed under a name stays.
    for (const QString &name : libraries)
        QFile::copy(QStringLiteral(KORP_PROBE_LIBRARY), FFolder + "lib" + name + ".so");
}

void ProbeLibraries::InstallEmpty(const QString &library) const
{
    QFile::copy(QStringLiteral(KORP_EMPTY_LIBRARY), FFolder + "lib" + library + ".so");
}

void ProbeLibraries::InstallAll() const
{
    Install({"RpEntry", "RpAdmin", "RpAssist", "RpInspect", "RpExchange", "RpStudy", "RpCross"});
}

QList<QJsonObject> ProbeLibraries::Calls() const
{
    QList<QJsonObject> calls;
    QFile log(FLog);
    // Without a log file the list is empty, the same as no calls.
    if (!log.open(QIODevice::ReadOnly))
        return calls;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine().trimmed();
        if (!line.isEmpty())
            calls << QJsonDocument::fromJson(line).object();
    }
    return calls;
}

QJsonObject ProbeLibraries::LastCall() const
{
    const QList<QJsonObject> calls = Calls();
    return calls.isEmpty() ? QJsonObject() : calls.last();
}

ScopedEnv::ScopedEnv(const char *name, const QByteArray &value) : FName(name)
{
    qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    qunsetenv(FName);
}
