/*
 * Converts analysis conditions between their stored text, a kind letter, a comma and a body, and
 * the kind names used elsewhere. ReadStudyConditions loads a template's conditions and passes each
 * through ParseStudyCondition before sorting it to the rows or the columns.
 */
#include "RpStudyFunction_lib.h"

#include "DMConnUnt.h"

#include <QSqlQuery>

QString StudyOrdinaryZBCondition()
{
    // The NULL test is needed because in SQL a comparison with NULL is not true, which would drop
    // those rows. The brackets let the text be joined to other conditions with AND.
    return QStringLiteral("(sReserve2 IS NULL OR sReserve2 <> '3')");
}

QString GetKindName(const QString &code)
{
    if (code.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
        return StudyKindDate;
    if (code.compare(QLatin1String("O"), Qt::CaseInsensitive) == 0)
        return StudyKindUnit;
    // Any other code counts as an indicator, so a caller has to reject unknown letters first, as
    // ParseStudyCondition does.
    return StudyKindIndicator;
}

QString GetThirdKind(const QString &rowKind, const QString &colKind)
{
    // Striking out two different kinds leaves the third: 日期 and 单位 leave 指标. An empty or unknown
    // kind removes nothing, so more than one name can remain.
    QString kinds = StudyKindDate + StudyKindIndicator + StudyKindUnit;
    for (const QString &kind : {rowKind, colKind}) {
        const qsizetype at = kind.isEmpty() ? -1 : kinds.indexOf(kind);
        if (at >= 0)
            kinds.remove(at, kind.size());
    }
    return kinds;
}

QString StripListId(const QString &text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    // Cuts at the first blank only, so later blanks stay in the name.
    return blank < 0 ? text : text.mid(blank + 1);
}

TStudyCondition ParseStudyCondition(const QString &stored)
{
    const QString code = stored.left(1);
    // The length is tested first, which keeps stored[1] inside the text.
    if (stored.size() < 2 || stored[1] != QLatin1Char(',')
        || !QStringLiteral("DOI").contains(code, Qt::CaseInsensitive))
        throw EStudyConditionError(QStringLiteral("分析条件不正确：%1").arg(stored).toStdString());
    const TStudyCondition condition{GetKindName(code), stored.mid(2)};
    // The parsed results are dropped; the body is returned as it was stored.
    if (condition.Kind == StudyKindDate)
        ParseDateBody(condition.Body);
    else if (condition.Kind == StudyKindUnit)
        ParseUnitBody(condition.Body);
    else
        ParseIndicatorBody(condition.Body);
    return condition;
}

QString StudyConditionText(const QString &kind, const QString &body)
{
    const QString code = kind == StudyKindDate ? QStringLiteral("D")
        : kind == StudyKindUnit                ? QStringLiteral("O")
                                               : QStringLiteral("I");
    return code + QLatin1Char(',') + body;
}

TStudyTemplateConditions ReadStudyConditions(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId)
{
    // A condition with sRow -1 belongs to the column in sCol, otherwise to the row in sRow. The
    // sort delivers each side's line numbers in ascending order.
    QSqlQuery query =
        conn.OpenQuery(QStringLiteral("SELECT sRow, sCol, sReserve FROM Rp_Condition WHERE sClassID=? "
                                      "AND sTBID=? AND sZBID=? AND (sRow=-1 OR sCol=-1) ORDER BY sCol, sRow"),
                       {classId, tbId, zbId});
    QStringList rowBodies, rowNumbers, colBodies, colNumbers;
    TStudyTemplateConditions read;
    while (query.next()) {
        // One unreadable condition raises and ends the whole read.
        const TStudyCondition condition = ParseStudyCondition(FieldText(query.value(2)));
        const int row = query.value(0).toInt();
        if (row == -1) {
            // The first condition of a side sets its kind.
            if (colBodies.isEmpty())
                read.ColKind = condition.Kind;
            colBodies << condition.Body;
            colNumbers << QString::number(query.value(1).toInt());
        } else {
            if (rowBodies.isEmpty())
                read.RowKind = condition.Kind;
            rowBodies << condition.Body;
            rowNumbers << QString::number(row);
        }
    }
    read.RowConditions = TScriptParses::WriteList(rowBodies);
    read.RowNumbers = TScriptParses::WriteList(rowNumbers);
    read.ColConditions = TScriptParses::WriteList(colBodies);
    read.ColNumbers = TScriptParses::WriteList(colNumbers);
    return read;
}
