#pragma once

#include <QString>

// Deletion of folder trees for the scratch folders. Symbolic links are removed,
// never followed, and the process's current folder is left alone.
class TDirFileManger
{
public:
    // Empties folder, keeping it; an empty folder is removed. False when the
    // folder does not exist or cannot be listed. Single failures are ignored.
    static bool DeleteTree(const QString &folder);
    // False when the folder does not exist; with twoPass a folder that had
    // content is removed too.
    static bool DeleteDir(const QString &folder, bool twoPass);
};
