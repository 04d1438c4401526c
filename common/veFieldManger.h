#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// One personnel item as the editor, the fetching and the template
// administration work with it. Everything is zero or empty when created.
class TveField
{
public:
    QString ItemID; // personnel ids are upper case
    QString ItemName;
    QString ItemType; // "C" code, "D" date, "M" memo, "N" number, "S" string
    QString CodeID;   // the code set of a code item
    int32_t DispWidth = 0;
    int32_t ItemLen = 0;
    int32_t ItemDecimal = 0;
    QString SetID;
    bool ReadOnly = false;
    bool Visible = false;
    QString LinkID; // a further item an owner ties to this one (the personnel item a template item is fetched from)
    int32_t Tag = 0;

    void Assign(const TveField &source) { *this = source; }
};

class TveFieldsRef;

// An owning list of items.
class TveFields
{
public:
    TveFields() = default;
    TveFields(const TveFields &) = delete;
    TveFields &operator=(const TveFields &) = delete;

    int GetCount() const { return static_cast<int>(FItems.size()); }
    // None when the index is out of range.
    TveField *GetField(int index) const;
    TveField *Add();
    // An index out of range is ignored.
    void Delete(int index);
    void Clear() { FItems.clear(); }
    void Assign(const TveFields &source);
    // The first item whose id equals the upper-cased argument exactly: an id
    // stored in lower case is not found.
    TveField *FieldByID(const QString &itemId) const;
    // The ids of the items of one set (set compared without case), in list order.
    void GetFieldIDsOfSet(const QString &setId, QStringList &list) const;
    // The distinct non-empty set ids, upper-cased and sorted.
    void GetSetIDs(QStringList &list) const;
    // ref := the items of one set (without case), each id once.
    void GetSetFieldsRef(const QString &setId, TveFieldsRef &ref) const;
    // Appends a copy of every source item whose id FieldByID does not find.
    void AddMissing(const TveFields &source);

private:
    std::vector<std::unique_ptr<TveField>> FItems;
};

// A list of items owned by a TveFields; clearing it frees nothing.
class TveFieldsRef
{
public:
    int Add(TveField *field);
    void Clear() { FItems.clear(); }
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TveField *GetField(int index) const;
    // The first entry with that id, ignoring case; -1 when none.
    int IndexOfID(const QString &itemId) const;

private:
    std::vector<TveField *> FItems;
};

class TveTable
{
public:
    QString SetName;
    QString SetID; // upper case
    QString DBType;
};

// An owning list of item sets.
class TveTables
{
public:
    TveTables() = default;
    TveTables(const TveTables &) = delete;
    TveTables &operator=(const TveTables &) = delete;

    // Appends a set; its id is upper-cased.
    TveTable *AddTable(const QString &setId, const QString &setName, const QString &dbType);
    void Clear() { FItems.clear(); }
    int GetCount() const { return static_cast<int>(FItems.size()); }
    TveTable *GetTable(int index) const;

private:
    std::vector<std::unique_ptr<TveTable>> FItems;
};
