/*
 * Turns a flat code list into indented lines and such lines into tree items. Both directions keep
 * the path from the top to the last entry as a stack and cut it back to find the next parent.
 */
#include "OrgCodeTree_Lib.h"

#include <QTreeWidget>
#include <QVector>

QStringList BuildCodeTree(const QStringList &codes, const QStringList &names)
{
    QStringList lines;
    QStringList ancestors; // the codes of the path to the last line
    for (int i = 0; i < codes.size(); ++i) {
        const QString &code = codes[i];
        // The prefix must be strictly shorter, so equal codes become siblings. After 01 and
        // 010101, the code 0102 removes 010101 and lands at depth 1 under 01.
        while (!ancestors.isEmpty() && !(code.size() > ancestors.last().size() && code.startsWith(ancestors.last())))
            ancestors.removeLast();
        lines << QString(ancestors.size(), QLatin1Char(' ')) + code + QLatin1Char(' ') + names.value(i);
        ancestors << code;
    }
    return lines;
}

void LoadTreeFromLines(QTreeWidget *tree, const QStringList &lines)
{
    tree->setUpdatesEnabled(false);
    // The destructor turns repainting on again even when a bad line raises.
    struct Redraw
    {
        QTreeWidget *tree;
        ~Redraw() { tree->setUpdatesEnabled(true); }
    } redraw{tree};
    QVector<QTreeWidgetItem *> path; // the last item of each depth
    for (int row = 0; row < lines.size(); ++row) {
        const QString &line = lines[row];
        int depth = 0;
        while (depth < line.size() && (line[depth] == u' ' || line[depth] == u'\t'))
            ++depth;
        if (depth > path.size())
            throw ECodeTreeError(
                QStringLiteral("第 %1 行比上一行深了不止一层：%2").arg(row + 1).arg(line).toStdString());
        // Cutting the path to the depth leaves the parent last: after a line at depth 2, one at
        // depth 1 keeps only the top item.
        path.resize(depth);
        auto *item = depth == 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(path.last());
        item->setText(0, line.mid(depth));
        path << item;
    }
}

QString StrBefore(const QString &text, const QString &sub)
{
    const int at = text.indexOf(sub);
    return at < 0 ? QString() : text.left(at);
}

bool HasNoDuplicates(const QStringList &list)
{
    QStringList sorted;
    for (const QString &entry : list)
        sorted << entry.toCaseFolded();
    // Sorting puts equal entries side by side, so comparing neighbours is enough.
    sorted.sort();
    for (int i = 1; i < sorted.size(); ++i)
        if (sorted[i] == sorted[i - 1])
            return false;
    return true;
}
