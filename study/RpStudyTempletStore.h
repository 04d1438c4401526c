#pragma once

#include "RpCatalog.h"
#include "RpStudyDesignInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

class TDMConn;

// An analysis template in the database: its Rp_ZB row (sReserve2 "3", the
// sheet in sTemplet) and one Rp_Condition row per bound data row or column,
// sReserve holding the kind letter, a comma and the body. Every routine raises
// EDatabaseError with the driver's text (or a message of its own) on failure.

// The text stored for a body of the axis: its kind letter and the body; a
// four-field indicator gets the template's condition system and table set in
// front.
QString StoredConditionText(const TRpStudyDesignInfo &info, const TRpStudyAxis &axis, const QString &body);

// Saves the template under the identity of info, all or nothing: the row it
// replaces keeps its display order and page setup, a new one goes last in its
// table set; its conditions are written anew. An ordinary sub-table of that
// number is never replaced (refused).
void SaveStudyTemplet(TDMConn &conn, const TRpStudyDesignInfo &info, const QByteArray &sheet, const QString &ownerUser);

// Reads a stored template: sizes, identity, bound conditions and the sheet's
// bytes, read together. False (info and sheet untouched) when there is no
// analysis template of that key.
bool LoadStudyTemplet(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId, TRpStudyDesignInfo &info,
                      QByteArray &sheet);

// Stores a filled sheet as the template's sheet (one UPDATE by its keys);
// false when there is no analysis template of that key.
bool StoreStudySheet(TDMConn &conn, int32_t classId, int32_t tbId, int32_t zbId, const QByteArray &sheet);

// The analysis templates of a table set in display order.
QList<TRpCatalogEntry> ReadStudyTemplets(TDMConn &conn, int32_t classId, int32_t tbId);

// Deletes the templates with all their conditions, all or nothing; other rows
// of the table set are not touched.
void DeleteStudyTemplets(TDMConn &conn, int32_t classId, int32_t tbId, const QList<int32_t> &zbIds);
