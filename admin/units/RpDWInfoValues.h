#pragma once

#include "RpKey_Lib.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>
#include <cstdint>

class TDMConn;

// One unit's values of its table set's unit-information items, in the table
// Rp_DWInfo_<class>_<table set> (one row per unit and unit kind).

struct TRpDWInfoKey
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    int32_t DWID = -1;
    int32_t Flag = 2;
};

// The stored values as the editor shows them, one per item in item order:
// dates as yyyy-MM-dd, NULL as empty, codes as stored. All empty when the
// unit has no row yet. Raises EDatabaseError when the table cannot be read.
QStringList ReadDWInfoValues(TDMConn &conn, const TRpDWInfoKey &key, const TRpTBFields &items);

// Writes the values (item order; an empty value is NULL; a number or a date
// is stored as one), creating the row first when there is none; one
// transaction, so a value the column cannot take leaves the row as it was.
bool SaveDWInfoValues(TDMConn &conn, const TRpDWInfoKey &key, const TRpTBFields &items, const QStringList &values);

// Why a value cannot be stored for the item (the message shown), or empty:
// a required item left empty, a text or number shorter than its minimum length.
QString CheckDWInfoValue(const TRpTBField &item, const QString &value);

// The editor's height for a count of items when designed at height (more
// than 10 items add rows of 30 pixels), at most 580.
int DWInfoFormHeight(int items, int designedHeight);

// Where the code picker goes for an edit at editPos (form coordinates) in a
// form of formSize: below the edit and 60 pixels in, or above it and to its
// left where it would pass the form's edge.
QPoint DWInfoPickerPos(const QPoint &editPos, const QSize &editSize, const QSize &pickerSize, const QSize &formSize);
