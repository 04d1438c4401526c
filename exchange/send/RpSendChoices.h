#pragma once

#include "RpExchangeHelpers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class TDMConn;

// What the send wizard offers and how it names things. Queries raise
// EDatabaseError when the database cannot be read.

// Systems that have units of the kind, in Rp_TBClass order.
QList<TRpIdName> SendSystems(TDMConn &conn, int32_t dwFlag);
// The system's table sets that have units of the kind, in order.
QList<TRpIdName> SendTableSets(TDMConn &conn, int32_t classId, int32_t dwFlag);
// The units of the first table set whose names every chosen table set has,
// in its order.
QList<TRpIdName> SendUnits(TDMConn &conn, int32_t classId, const QList<TRpIdName> &tbs, int32_t dwFlag);

// "2024-05至2024-06".
QString SendPeriodText(const QDate &start, const QDate &end);
// The first days of the months of such a text; none when it is not one.
std::optional<std::pair<QDate, QDate>> ReadSendPeriod(const QString &text);

// A name made fit for a file name: no folder separator, control character
// or leading dot.
QString SafeFileNamePart(const QString &name);
// The target the wizard proposes in the user's folder: 数据报盘<date>.QZP, or
// with the (first) unit's name before it, "等" added for more than one.
QString DefaultSendTarget(const QStringList &unitNames, const QDate &today);
// The target with the .QZP extension unless it has it (case ignored).
QString SendTargetWithExtension(const QString &target);
