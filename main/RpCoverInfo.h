#pragma once

#include <QHash>
#include <QList>
#include <QString>

class TDMConn;

// The covers of the table sets: the cover items defined once for the
// database (Rp_TBInfoItems) and one value per item and table set (Rp_TBInfo).

struct TRpCoverItem
{
    QString ItemID;
    QString ItemName;
};

// In item order; raises EDatabaseError when the items cannot be read.
QList<TRpCoverItem> ReadCoverItems(TDMConn &conn);
// A table set's values by item id; raises EDatabaseError.
QHash<QString, QString> ReadCoverValues(TDMConn &conn, int classId, int tbId);
// Stores one value: the item's row is updated, or inserted when there is
// none, in one transaction. False (nothing changed) when the database refuses.
bool StoreCoverValue(TDMConn &conn, int classId, int tbId, const QString &itemId, const QString &value);
