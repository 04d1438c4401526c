#pragma once
// The text logs of the wizards in View/ (CheckErr.txt, EmptyDataInfo.txt, ...):
// UTF-8, one entry a line, shown in the program's text viewer.
#include <QString>
#include <QStringList>

// Deletes the old log of that name (read-only or not), if there is one.
void RemoveAssistLog(const QString &fileName);
// Replaces the log of that name by the lines and answers its path; a log that
// cannot be written is told to the user (the old one is gone by then) and
// the answer is empty.
QString WriteAssistLog(const QString &fileName, const QStringList &lines);
// Opens the log in the text viewer.
void OpenAssistLog(const QString &path);
