#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// File functions of the facade. A file is read-only when nobody may write it.
class TveFunctionCalc
{
public:
    // True when the file is gone afterwards (or was never there).
    static bool ForceDeleteFile(const QString &fileName);
    static bool IsFileReadOnly(const QString &fileName);
    static bool SetFileReadOnly(const QString &fileName, bool readOnly);
    // Opens a file, address or program with parameters; failures are ignored.
    static void ShellOpen(QWidget *owner, const QString &fileName, const QString &parameters);
    // Lines as integers, ascending, duplicates kept; raises ConvertError for a non-integer line.
    static void SortIntList(QStringList &list);
    // Moves the current folder to the program folder when it no longer exists or
    // lies on a removable medium, so that the medium can be taken out.
    static void LeaveRemovableDrive();
    // Empties folder, keeping it.
    static bool DeleteFolder(const QString &folder);
};
