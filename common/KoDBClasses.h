#pragma once

#include "KoClasses.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class TDMConn;

// One personnel item (a column of an item set).
class TKoField
{
public:
    QString FieldID;
    QString FieldName;
    QString FieldType; // "C" code, "D" date, "M" memo, "N" number, "S" string
    QString CodeId;
    int32_t DispWidth = 0;
    int32_t FieldLen = 0;
    int32_t FieldDecimal = 0;
    QString OwnerTable;
    bool ReadOnly = false;
    bool Visible = true;
    QString EditFormat;
    QString Reserve;

    bool IsCodeType() const { return IsType("C"); }
    bool IsDateType() const { return IsType("D"); }
    bool IsMemoType() const { return IsType("M"); }
    bool IsNumberType() const { return IsType("N"); }
    bool IsStringType() const { return IsType("S"); }
    void Assign(const TKoField &source) { *this = source; }

    // The delimited name=value text of the field; empty texts are left out.
    QString SaveToText() const;
    // Missing texts read empty, integers 0, ReadOnly false, Visible true.
    void LoadFromText(const QString &text);

private:
    bool IsType(const char *letter) const { return FieldType.compare(QLatin1String(letter), Qt::CaseInsensitive) == 0; }
};

// One item set: "1" in DBType holds persons, "2" units (compared exactly).
class TKoTable
{
public:
    QString SetID;
    QString SetName;
    QString DBType;
    QString Memo;

    bool IsPersonSet() const { return DBType == QLatin1String("1"); }
    bool IsUnitSet() const { return DBType == QLatin1String("2"); }
    void Assign(const TKoTable &source) { *this = source; }
};

// An owning list of items; look-ups ignore case.
class TKoFields : public TKoObjectList<TKoField>
{
public:
    TKoField *Add();
    void AddFields(const TKoFields &source, bool clearFirst);
    TKoField *GetField(int index) const { return Items(index); }
    TKoField *FieldByID(const QString &fieldId) const;
    TKoField *FieldBySetAndID(const QString &setId, const QString &fieldId) const;
    TKoField *FieldByName(const QString &fieldName) const;
    TKoField *FieldBySetAndName(const QString &setId, const QString &fieldName) const;
    // The owning set of every item, sorted, each once (without case).
    void GetSetIDs(QStringList &list) const;
    // dest := copies of the items of one set, each id once.
    void GetSetFields(const QString &setId, TKoFields &dest) const;
    // dest := copies of the items with the given ids, in their order. An id
    // naming no item is skipped, or with strict makes the result false and
    // dest empty.
    bool SelectFields(const QStringList &ids, TKoFields &dest, bool strict) const;
    // Appends copies of the source items whose set and id are not here yet.
    void MergeFields(const TKoFields &source);

    // "Count" and one entry I0, I1, ... holding each item's text.
    QString SaveToText() const;
    // An entry that is missing or empty adds no item.
    void LoadFromText(const QString &text);
};

class TKoTables : public TKoObjectList<TKoTable>
{
public:
    TKoTable *Add();
    void AddTables(const TKoTables &source, bool clearFirst);
    TKoTable *GetTable(int index) const { return Items(index); }
    TKoTable *TableByID(const QString &setId) const;
    TKoTable *TableByName(const QString &setName) const;
};

// Loaders of the personnel metadata. The table name and the condition are
// SQL texts of the program, never outside input. A failing statement raises
// EDatabaseError and leaves the list as it was.
class TKoDBFields : public TKoFields
{
public:
    void LoadFromTable(TDMConn &conn, const QString &tableName, const QString &condition = QString());
    // The items of SetItems, ordered by id.
    void LoadItems(TDMConn &conn, const QString &condition = QString());
};

class TKoDBTables : public TKoTables
{
public:
    void LoadFromTable(TDMConn &conn, const QString &tableName, const QString &condition = QString());
    // The sets of SetTable, ordered by id.
    void LoadSets(TDMConn &conn, const QString &condition = QString());
};
