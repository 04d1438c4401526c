/*
 * Deletes files, switches their write permission, sorts number lines and moves the current folder,
 * mostly through Qt's file classes. Deleting builds on the two read-only functions: the write bit
 * is restored first, and a failure there stops the deletion.
 */
#include "veFunCalc.h"

#include "DirFileManger.h"
#include "ProgramFolder.h"
#include "ShellOpen.h"
#include "TextConvert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// The permission bits themselves: whether this user may write is another matter.
constexpr QFile::Permissions AnyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

bool IsOnRemovableMedium(const QString &path)
{
    return path.startsWith(QLatin1String("/media/")) || path.startsWith(QLatin1String("/run/media/"));
}

} // namespace

bool TveFunctionCalc::ForceDeleteFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    // exists() follows links, so a link with a missing target needs the second test to be removed
    // as well.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (IsFileReadOnly(fileName) && !SetFileReadOnly(fileName, false))
        return false;
    return QFile::remove(fileName);
}

bool TveFunctionCalc::IsFileReadOnly(const QString &fileName)
{
    return QFileInfo::exists(fileName) && !(QFile::permissions(fileName) & AnyWrite);
}

bool TveFunctionCalc::SetFileReadOnly(const QString &fileName, bool readOnly)
{
    if (!QFileInfo::exists(fileName))
        return false;
    QFile::Permissions permissions = QFile::permissions(fileName);
    // All write bits go, but only the owner's comes back: mode 664 becomes 444 and then 644.
    if (readOnly)
        permissions &= ~(AnyWrite | QFile::WriteUser); // the user bits are written as owner bits
    else
        permissions |= QFile::WriteOwner;
    return QFile::setPermissions(fileName, permissions);
}

void TveFunctionCalc::ShellOpen(QWidget *, const QString &fileName, const QString &parameters)
{
    ShellOpenFile(fileName, parameters);
}

void TveFunctionCalc::SortIntList(QStringList &list)
{
    std::vector<int32_t> values;
    // All lines are converted before the list is cleared, so a ConvertError leaves it as it was.
    for (const QString &line : list)
        values.push_back(StrToInt(line));
    std::sort(values.begin(), values.end());
    list.clear();
    for (int32_t value : values)
        list << QString::number(value);
}

void TveFunctionCalc::LeaveRemovableDrive()
{
    // The prefixes tested are the usual Linux mount points for removable media.
    const QString current = QDir::currentPath();
    if (!QFileInfo::exists(current) || IsOnRemovableMedium(current))
        QDir::setCurrent(ProgramFolder());
}

bool TveFunctionCalc::DeleteFolder(const QString &folder)
{
    return TDirFileManger::DeleteDir(folder, false);
}
