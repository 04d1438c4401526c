/*
 * Stateless helpers for typing figures: one makes full-width number characters plain, the other
 * finds the cell Enter goes to.
 */
#include "RpEntryInput.h"

QString PlainFigureText(const QString &text)
{
    QString plain = text;
    for (QChar &c : plain) {
        const char16_t u = c.unicode();
        if (u >= u'０' && u <= u'９')
            c = QChar(u'0' + (u - u'０'));
        else if (u == u'．' || u == u'。')
            c = u'.';
        else if (u == u'－')
            c = u'-';
    }
    return plain;
}

QPoint NextEntryCell(const TRpEntryArea &area, bool horizontal, int row, int col)
{
    if (horizontal) {
        if (col < area.MaxCol)
            return {col + 1, row};
        // With 2 fixed columns in a standard table, Enter in the last column of row 5 goes to row
        // 6, column 3.
        if (row < area.MaxRow)
            return {area.Standard ? area.FixedCols + 1 : 1, row + 1};
    } else {
        if (row < area.MaxRow)
            return {col, row + 1};
        if (col < area.MaxCol)
            return {col + 1, area.Standard ? area.FixedRows + 1 : 1};
    }
    return {col, row};
}
