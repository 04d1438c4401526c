/*
 * Decides what a user may do with figures by combining two grants: the letter on the sub-table
 * and, for one kind of unit, the unit itself. The report and clear checks ask HoldsAllRpRights
 * first, and a user who passes it skips both. The reading functions return a right or a list,
 * while the Require functions turn a missing right into ERpRightsError. No state is kept here
 * between calls.
 */
#include "RpUserRights.h"

#include "DMConnUnt.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

constexpr int32_t GrantedDWKind = 2;

// The user whose grants restrict a list: none for who holds every right.
QString RestrictedUser(TDMConn &conn, const QString &user)
{
    return HoldsAllRpRights(conn, user) ? QString() : user;
}

// The highest right among the user's rows for the sub-table. The user name is bound as a parameter
// and compared without case; only the integers are put into the SQL text.
TRpRight ReadZBRight(TDMConn &conn, const QString &user, const TRpReportKey &report)
{
    QSqlQuery query = conn.OpenQuery(QStringLiteral("SELECT Reserve FROM Rp_ZBPriv WHERE SClassID = %1 AND sTBID = %2 "
                                                    "AND sZBID = %3 AND upper(SOwnerUser) = upper(?)")
                                         .arg(report.ClassID)
                                         .arg(report.TBID)
                                         .arg(report.ZBID),
                                     {user});
    // As the lists read it: a row without a letter grants nothing.
    TRpRight right = TRpRight::None;
    while (query.next()) {
        const QString reserve = FieldText(query.value(0));
        // M is tested first, so a row holding both letters gives Modify.
        if (reserve.contains(QLatin1Char('M')))
            right = TRpRight::Modify;
        else if (reserve.contains(QLatin1Char('B')))
            right = std::max(right, TRpRight::Browse);
    }
    return right;
}

bool IsDWGranted(TDMConn &conn, const QString &user, const TRpReportKey &report)
{
    if (report.Flag != GrantedDWKind)
        return true;
    const QList<TRpCatalogEntry> granted = ReadGrantedRpDWs(conn, user, report.ClassID, report.TBID, report.Flag);
    return std::any_of(granted.cbegin(), granted.cend(),
                       [&](const TRpCatalogEntry &dw) { return dw.ID == report.DWID; });
}

} // namespace

bool HoldsAllRpRights(TDMConn &conn, const QString &user)
{
    return SeesAllRpZBs(conn, user);
}

QList<TRpCatalogEntry> ReadGrantedRpZBs(TDMConn &conn, const QString &user, int32_t classId, int32_t tbId)
{
    return ReadRpZBs(conn, classId, tbId, RestrictedUser(conn, user));
}

QList<TRpCatalogEntry> ReadGrantedRpDWs(TDMConn &conn, const QString &user, int32_t classId, int32_t tbId, int32_t flag)
{
    return ReadRpDWs(conn, classId, tbId, flag, flag == GrantedDWKind ? RestrictedUser(conn, user) : QString());
}

TRpRight ReadRpReportRight(TDMConn &conn, const QString &user, const TRpReportKey &report)
{
    if (HoldsAllRpRights(conn, user))
        return TRpRight::Modify;
    // The unit decides first: without its grant the answer is None, even with M on the sub-table.
    return IsDWGranted(conn, user, report) ? ReadZBRight(conn, user, report) : TRpRight::None;
}

TRpRight RequireRpReportRight(TDMConn &conn, const QString &user, const TRpReportKey &report, TRpRight needed)
{
    const TRpRight right = ReadRpReportRight(conn, user, report);
    if (right == TRpRight::None)
        throw ERpRightsError("您没有这张报表的权限，请向管理员申请表样授权和单位授权。");
    // With None handled above, this catches Browse where Modify is needed. The comparison also
    // depends on the order of TRpRight.
    if (right < needed)
        throw ERpRightsError("您对这张报表只有浏览权限，不能修改其中的数据。");
    return right;
}

void RequireRpClearRight(TDMConn &conn, const QString &user, int32_t classId, int32_t tbId, int32_t zbId, int32_t flag)
{
    if (HoldsAllRpRights(conn, user))
        return;
    // ReadZBRight looks only at the first three numbers, so unit and kind stay 0.
    const TRpReportKey zb{classId, tbId, zbId, 0, 0};
    // The granted units are part of all units, so equal counts mean that none is lacking: 4
    // granted of 5 is refused. For kinds other than GrantedDWKind both lists are read without
    // restriction.
    if (ReadZBRight(conn, user, zb) != TRpRight::Modify
        || ReadGrantedRpDWs(conn, user, classId, tbId, flag).size() != ReadRpDWs(conn, classId, tbId, flag).size())
        throw ERpRightsError(QStringLiteral("您没有清除子表 %1-%2-%3 数据的权限：需要它的修改权限和全部单位的授权。")
                                 .arg(classId)
                                 .arg(tbId)
                                 .arg(zbId)
                                 .toStdString());
}
