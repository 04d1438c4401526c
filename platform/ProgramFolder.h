#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

// The folder KoRp's programs and libraries live in: $KORP_HOME when set, else
// the folder of the running executable. Always ends with "/".
QString ProgramFolder();

// A path inside the program folder; relative uses "/" (or "\" from stored texts).
QString ProgramPath(const QString &relative);

// The folder of what the program writes (settings, logs, scratch, backups,
// the database): the program folder when the user can write it, else the
// per-user folder $XDG_DATA_HOME/KoRp (by default ~/.local/share/KoRp), as for
// an installed program. Always ends with "/".
QString DataFolder();

// A path inside the data folder, as ProgramPath.
QString DataPath(const QString &relative);

// Gives a per-user data folder the files the program folder ships (the
// database, the settings) that it does not have yet. Nothing to do when the
// data folder is the program folder. False, with error in Chinese, when the
// folder or a copy cannot be made; what was copied stays.
bool ProvideShippedFiles(const QStringList &relatives, QString &error);

// What the program writes of the user's data (the database and its copies,
// backups) is the user's only: files read and written by the user alone,
// folders also entered by the user alone.
constexpr QFileDevice::Permissions PrivateFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions PrivateFolderPermissions = PrivateFilePermissions | QFileDevice::ExeOwner;
// Gives path (a file or a folder) the permissions above; false when it cannot.
bool MakePrivate(const QString &path);
