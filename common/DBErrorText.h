#pragma once

#include <QString>

// A database driver's error ("file is not a database", "no such table:
// Jq_Config") told to the user: a sentence in Chinese, with the driver's own
// text kept as the detail for whoever has to mend it.
struct TDBErrorText
{
    QString Sentence;
    QString Detail;
};

TDBErrorText DescribeDBError(const QString &driverText);

// "what：sentence" and the driver's text on a line of its own, for a message box.
QString DatabaseErrorMessage(const QString &what, const QString &driverText);
