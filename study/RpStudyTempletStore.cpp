/*
 * Moves analysis templates between a TRpStudyDesignInfo with its sheet bytes and the tables Rp_ZB
 * and Rp_Condition. Saving and deleting work inside a TDMConnTrans and end with an explicit
 * Commit, while loading runs its two queries under a TDMReadTogether. Both sides of a sheet share
 * the condition table: a row condition carries sCol -1, a column condition sRow -1, and loading
 * sorts them by that mark. The kind condition keeps ordinary sub-tables, which live in the same
 * Rp_ZB, out of loading, updating and deleting.
 */
#include "RpStudyTempletStore.h"

#include "DMConnUnt.h"
#include "RpKey_Lib.h"
#include "RpStudyFunction_lib.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

void Raise(const QString &message)
{
    throw EDatabaseError(message.toStdString());
}

void Exec(TDMConn &conn, const QString &sql, const QVariantList &values = {})
{
    conn.ExecSQLValuesOrRaise(sql, values);
}

// The ids {3, 7, 12} become "3,7,12" for an IN list. They are integers, so nothing needs quoting;
// an empty list would give an empty IN (), so the caller has to rule it out first.
QString IdList(const QList<int32_t> &ids)
{
    QStringList texts;
    for (int32_t id : ids)
        texts << QString::number(id);
    return texts.join(',');
}

// Conds and Numbers run in parallel, so Numbers must hold an entry for each condition. A condition
// bound to row 4 is stored as sRow 4, sCol -1, one bound to column 4 as sRow -1, sCol 4. It opens
// no transaction of its own and relies on the caller's.
void InsertConditions(TDMConn &conn, const TRpStudyDesignInfo &info, bool rows)
{
    const TRpStudyAxis &axis = info.Axis(rows);
    for (int i = 0; i < axis.Conds.size(); ++i)
        Exec(conn,
             QStringLiteral("INSERT INTO Rp_Condition (sClassID, sTBID, sZBID, sRow, sCol, sReserve) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {info.ClassID, info.TBID, info.ZBID, rows ? axis.Numbers[i] : -1, rows ? -1 : axis.Numbers[i],
              StoredConditionText(info, axis, axis.Conds[i])});
}

// The system and table set of a side: none for periods, the indicator's own
// for a six-field indicator body, else the template's.
void TakeSideIds(const TStudyCondition &condition, const TRpStudyDesignInfo &info, TRpStudyAxis &axis)
{
    // The template's own ids are the starting point; only an indicator body that brings ids
    // replaces them below.
    axis.ClassID = condition.Kind == StudyKindDate ? 0 : info.ClassID;
    axis.TBID = condition.Kind == StudyKindDate ? 0 : info.TBID;
    if (condition.Kind != StudyKindIndicator)
        return;
    const TStudyIndicatorBody body = ParseIndicatorBody(condition.Body);
    if (body.HasIds) {
        axis.ClassID = body.ClassID;
        axis.TBID = body.TBID;
    }
}

} // namespace

// Three commas mean four fields: with condition ids 2 and 5 the body "a,b,c,d" becomes
// "2,5,a,b,c,d". A six-field body has five commas and passes unchanged, so saving a loaded
// template again does not add the ids twice. The body is filled in last, so a percent sign in it
// is not taken for a placeholder.
QString StoredConditionText(const TRpStudyDesignInfo &info, const TRpStudyAxis &axis, const QString &body)
{
    // The run reads an indicator's ids from its body: a four-field one gets the template's.
    if (axis.Kind == StudyKindIndicator && body.count(u',') == 3)
        return StudyConditionText(
            axis.Kind, QStringLiteral("%1,%2,%3").arg(info.ConditionClassID()).arg(info.ConditionTBID()).arg(body));
    return StudyConditionText(axis.Kind, body);
}

void SaveStudyTemplet(TDMConn &conn, const TRpStudyDesignInfo &info, const QByteArray &sheet, const QString &ownerUser)
{
    const QString where = GetZBWhere(info.ClassID, info.TBID, info.ZBID);
    TDMConnTrans trans(conn);
    int dispOrder = 0;
    QString printSetup;
    TRpZBKind kind = TRpZBKind::Analysis;
    // An existing row of this number is replaced by delete and insert, not updated, so whatever
    // must survive is read beforehand. A row of another kind raises here, before anything has been
    // written.
    if (ReadZBKind(conn, info.ClassID, info.TBID, info.ZBID, kind)) {
        if (kind != TRpZBKind::Analysis)
            Raise(QStringLiteral("该表号已是报表子表，请换一个表号"));
        QSqlQuery kept = conn.OpenQuery(QStringLiteral("SELECT sDispOrder, sPrintSetup FROM Rp_ZB WHERE ") + where);
        kept.next();
        dispOrder = kept.value(0).toInt();
        printSetup = FieldText(kept.value(1));
        // The result set is closed before the row it came from is deleted.
        kept.finish();
        Exec(conn, QStringLiteral("DELETE FROM Rp_ZB WHERE ") + where);
    } else {
        QSqlQuery last = conn.OpenQuery(QStringLiteral("SELECT MAX(sDispOrder) FROM Rp_ZB WHERE ")
                                        + GetTBWhere(info.ClassID, info.TBID));
        // MAX over no rows still returns one row holding NULL, which toInt turns into 0, so the
        // first sub-table gets 1; after a highest order of 7 the new one gets 8. Ordinary
        // sub-tables count too, as the query has no kind condition.
        dispOrder = (last.next() ? last.value(0).toInt() : 0) + 1;
    }
    Exec(conn,
         QStringLiteral("INSERT INTO Rp_ZB (sClassID, sTBID, sZBID, sOwnerUser, sDispOrder, sName, sIsPublic, "
                        "sFixedRows, sFixedCols, sDataRows, sDataCols, sIsStandardTable, sReserve2, sPrintSetup, "
                        "sTemplet) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '3', ?, ?)"),
         {info.ClassID, info.TBID, info.ZBID, ownerUser.toUpper(), dispOrder, info.Name, info.IsPublic, info.TitleRows,
          info.TitleCols, info.DataRows, info.DataCols, true, printSetup, sheet});
    // All the template's conditions go: it has none but its lines'.
    Exec(conn, QStringLiteral("DELETE FROM Rp_Condition WHERE ") + where);
    // Must follow the DELETE above, which would otherwise remove the new conditions along with the
    // old.
    InsertConditions(conn, info, true);
    InsertConditions(conn, info, false);
    if (!trans.Commit())
        Raise(conn.LastErrorText());
}

// Everything is gathered in locals and handed over at the end, so an exception halfway, such as
// from a malformed condition, also leaves the caller's design and sheet as they were.
bool LoadStudyTemplet(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId, TRpStudyDesignInfo &info,
                      QByteArray &sheet)
{
    const QString where = GetZBWhere(classId, tbId, zbId);
    TDMReadTogether reads(conn);
    QSqlQuery row = conn.OpenQuery(QStringLiteral("SELECT sName, sIsPublic, sFixedRows, sFixedCols, sDataRows, "
                                                  "sDataCols, sTemplet FROM Rp_ZB WHERE ")
                                   + where + QStringLiteral(" AND ") + ZBKindCondition(TRpZBKind::Analysis));
    if (!row.next())
        return false;
    TRpStudyDesignInfo loaded;
    loaded.ClassID = classId;
    loaded.TBID = tbId;
    loaded.ZBID = zbId;
    loaded.Name = FieldText(row.value(0)).trimmed();
    loaded.IsPublic = row.value(1).toBool();
    loaded.TitleRows = row.value(2).toInt();
    loaded.TitleCols = row.value(3).toInt();
    loaded.DataRows = row.value(4).toInt();
    loaded.DataCols = row.value(5).toInt();
    loaded.Stored = true;
    const QByteArray bytes = row.value(6).toByteArray();
    row.finish();

    // Column conditions (sRow -1) come first, then the rows, each in order.
    QSqlQuery conditions = conn.OpenQuery(QStringLiteral("SELECT sRow, sCol, sReserve FROM Rp_Condition WHERE ") + where
                                          + QStringLiteral(" AND (sRow = -1 OR sCol = -1) ORDER BY sRow, sCol"));
    while (conditions.next()) {
        // A record with sRow 5, sCol -1 belongs to the rows with number 5; one with sRow -1, sCol
        // 3 belongs to the columns with number 3. Cell conditions, with neither at -1, are left
        // out by the query.
        const bool isRow = conditions.value(0).toInt() != -1;
        // Bodies also arrive in template packages: one that does not conform stops the reading.
        const TStudyCondition condition = ParseStudyCondition(FieldText(conditions.value(2)));
        TRpStudyAxis &axis = loaded.Axis(isRow);
        // The first condition of a side settles the kind and ids of the whole side; later ones add
        // only their body and number.
        if (axis.Conds.isEmpty()) {
            axis.Kind = condition.Kind;
            TakeSideIds(condition, loaded, axis);
        }
        axis.Conds << condition.Body;
        axis.Numbers << conditions.value(isRow ? 0 : 1).toInt();
    }
    info = loaded;
    sheet = bytes;
    return true;
}

// Touches only sTemplet, so sizes and conditions stay as saved. The count of affected rows tells
// whether the key matched an analysis template.
bool StoreStudySheet(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId, const QByteArray &sheet)
{
    int stored = 0;
    conn.ExecSQLValuesOrRaise(QStringLiteral("UPDATE Rp_ZB SET sTemplet = ? WHERE ") + GetZBWhere(classId, tbId, zbId)
                                  + QStringLiteral(" AND ") + ZBKindCondition(TRpZBKind::Analysis),
                              {sheet}, &stored);
    return stored > 0;
}

QList<TRpCatalogEntry> ReadStudyTemplets(TDMConn &conn, int32_t classId, int32_t tbId)
{
    return ReadRpZBs(conn, classId, tbId, QString(), TRpZBKind::Analysis);
}

void DeleteStudyTemplets(TDMConn &conn, int32_t classId, int32_t tbId, const QList<int32_t> &zbIds)
{
    if (zbIds.isEmpty())
        return;
    // Only analysis templates, and every condition of theirs (line and cell alike).
    const QString chosen = GetTBWhere(classId, tbId) + QStringLiteral(" AND sZBID IN (SELECT sZBID FROM Rp_ZB WHERE ")
        + GetTBWhere(classId, tbId) + QStringLiteral(" AND ") + ZBKindCondition(TRpZBKind::Analysis)
        + QStringLiteral(" AND sZBID IN (") + IdList(zbIds) + QStringLiteral("))");
    TDMConnTrans trans(conn);
    // The conditions have to go first: the shared WHERE looks the templates up in Rp_ZB, and once
    // those rows are deleted it would match no condition at all.
    Exec(conn, QStringLiteral("DELETE FROM Rp_Condition WHERE ") + chosen);
    Exec(conn, QStringLiteral("DELETE FROM Rp_ZB WHERE ") + chosen);
    if (!trans.Commit())
        Raise(conn.LastErrorText());
}
