#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

// The probe library installed in a test program folder under the names of the
// real libraries, and what it recorded.
class ProbeLibraries
{
public:
    // programFolder ends with "/".
    explicit ProbeLibraries(const QString &programFolder);
    ~ProbeLibraries();

    // Copies the probe in as lib<Name>.so for each name.
    void Install(const QStringList &libraries) const;
    // Installs a library that has no exports under that name.
    void InstallEmpty(const QString &library) const;
    void InstallAll() const;

    // The calls recorded so far, oldest first.
    QList<QJsonObject> Calls() const;
    QJsonObject LastCall() const;

private:
    QString FFolder;
    QString FLog;
};

// Scoped environment variable.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value);
    ~ScopedEnv();

private:
    const char *FName;
};
