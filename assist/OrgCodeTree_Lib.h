#pragma once
// Organisation codes as a tree: the indented lines of a code list, and a
// tree control filled from such lines.
#include <QString>
#include <QStringList>
#include <stdexcept>

class QTreeWidget;

// The lines of codes in byte order with their names, one a code: depth
// blanks, the code, a blank, the name. A code's depth is the number of
// listed codes it begins with, so a code whose parent is missing hangs under
// its nearest listed ancestor, or at the top; every code is shown.
QStringList BuildCodeTree(const QStringList &codes, const QStringList &names);

// A line deeper by more than one level than the line before it.
class ECodeTreeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Fills the tree: leading tabs and blanks count a line's depth; the first
// line is at the top, a line one deeper a child of the one before, a
// shallower one a child of the nearest line one level above it. Raises
// ECodeTreeError (the tree then holds the lines before the bad one).
void LoadTreeFromLines(QTreeWidget *tree, const QStringList &lines);

// The text before the first sub; empty when sub does not occur.
QString StrBefore(const QString &text, const QString &sub);
// No two entries are equal without case.
bool HasNoDuplicates(const QStringList &list);
