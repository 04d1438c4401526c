#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh, empty program folder for one test: $KORP_HOME points at it while
// the object lives and is restored afterwards. A folder name (one with spaces
// or Chinese, say) gives the folder that name inside a temporary folder.
class ProgramFolderFixture
{
public:
    explicit ProgramFolderFixture(const QString &folderName = QString());
    ~ProgramFolderFixture();
    ProgramFolderFixture(const ProgramFolderFixture &) = delete;
    ProgramFolderFixture &operator=(const ProgramFolderFixture &) = delete;

    QString Path(const QString &relative = QString()) const;
    // Writes a file (folders created) and returns its path.
    QString WriteFile(const QString &relative, const QByteArray &contents) const;

private:
    QTemporaryDir FDir;
    QString FRoot;
    QByteArray FPreviousHome;
    bool FHadHome;
};
