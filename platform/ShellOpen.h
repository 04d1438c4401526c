#pragma once

#include <QString>

// Opens target as the desktop does: a program (a path, or a name found on
// PATH) is started with the parameters, split as a command line would split
// them and never passed through a shell; an address or any other existing
// file opens in the application the desktop associates with it. True when
// something was started.
bool ShellOpenFile(const QString &target, const QString &parameters);
