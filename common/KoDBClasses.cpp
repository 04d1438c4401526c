/*
 * Fills lists of item and set descriptions from SQL selects, searches and copies them, and turns
 * items into delimited text and back. The loaders hand LoadList a lambda that maps one row to one
 * object; it fills a temporary list and swaps that in at the end. Look-ups go through FindFirst
 * and return pointers the list still owns, so a pointer dies with its slot, on Clear or on a
 * reload. The text form nests: each item's own line becomes one value in the line of the list.
 */
#include "KoDBClasses.h"

#include "DMConnUnt.h"
#include "FunStr_Lib.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// A null and an empty QString compare equal here, so an empty set id matches items whose
// OwnerTable was never filled.
bool Same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Scans from the front, so of several matches the earliest slot wins. The result is null when
// nothing matches and otherwise stays owned by the list: callers must not delete it.
template <typename T, typename Match>
T *FindFirst(const TKoObjectList<T> &list, Match match)
{
    for (int i = 0; i < list.Count(); ++i)
        if (match(*list.Items(i)))
            return list.Items(i);
    return nullptr;
}

// Reads a select into fresh objects; the list is replaced only when the whole
// select has been read.
template <typename List, typename Read>
void LoadList(TDMConn &conn, List &list, const QString &select, const QString &condition, const QString &order,
              Read read)
{
    // The pieces are joined as they are: condition comes without the word "where", and order must
    // start with a blank. A condition SetID='A01' on SetItems ends as "... from SetItems where
    // SetID='A01' order by ItemID".
    QString sql = select;
    if (!condition.isEmpty())
        sql += QStringLiteral(" where ") + condition;
    sql += order;
    QSqlQuery query = conn.OpenQuery(sql);
    // An exception from the query or from read leaves this function before the swap, so only the
    // temporary list is lost.
    List loaded;
    while (query.next())
        read(query, *loaded.Add());
    // After the swap the temporary holds the former objects and frees them on return; pointers
    // taken before the load are then dangling.
    list.Swap(loaded);
}

// Columns are found by name, so the order of the columns in the select does not matter.
QString Text(const QSqlQuery &query, const char *column)
{
    return FieldText(query.value(QLatin1String(column)));
}

int32_t Int(const QSqlQuery &query, const char *column)
{
    // toInt yields 0 for NULL and for text that is not a number.
    return query.value(QLatin1String(column)).toInt();
}

} // namespace

QString TKoField::SaveToText() const
{
    TKoParamStringList text;
    // LoadFromText reads these same keys. A key changed on one side only would make its member
    // silently come back as the default.
    text.SetValue(QStringLiteral("FieldID"), FieldID);
    text.SetValue(QStringLiteral("FieldName"), FieldName);
    text.SetValue(QStringLiteral("FieldType"), FieldType);
    text.SetValue(QStringLiteral("CodeId"), CodeId);
    text.SetInt(QStringLiteral("DispWidth"), DispWidth);
    text.SetInt(QStringLiteral("FieldLen"), FieldLen);
    text.SetInt(QStringLiteral("FieldDecimal"), FieldDecimal);
    text.SetValue(QStringLiteral("OwnerTable"), OwnerTable);
    text.SetBool(QStringLiteral("ReadOnly"), ReadOnly);
    text.SetBool(QStringLiteral("Visible"), Visible);
    text.SetValue(QStringLiteral("EditFormat"), EditFormat);
    text.SetValue(QStringLiteral("Reserve"), Reserve);
    return text.GetText();
}

void TKoField::LoadFromText(const QString &source)
{
    // Each data member is assigned below, so loading into an object already in use leaves nothing
    // of its former content.
    const TKoParamStringList text(source);
    FieldID = text.GetValue(QStringLiteral("FieldID"), QString());
    FieldName = text.GetValue(QStringLiteral("FieldName"), QString());
    FieldType = text.GetValue(QStringLiteral("FieldType"), QString());
    CodeId = text.GetValue(QStringLiteral("CodeId"), QString());
    DispWidth = text.GetInt(QStringLiteral("DispWidth"), 0);
    FieldLen = text.GetInt(QStringLiteral("FieldLen"), 0);
    FieldDecimal = text.GetInt(QStringLiteral("FieldDecimal"), 0);
    OwnerTable = text.GetValue(QStringLiteral("OwnerTable"), QString());
    ReadOnly = text.GetBool(QStringLiteral("ReadOnly"), false);
    Visible = text.GetBool(QStringLiteral("Visible"), true);
    EditFormat = text.GetValue(QStringLiteral("EditFormat"), QString());
    Reserve = text.GetValue(QStringLiteral("Reserve"), QString());
}

TKoField *TKoFields::Add()
{
    // The base Add returns the index of the new last slot, which Items turns into the pointer to
    // fill in.
    return Items(TKoObjectList::Add(new TKoField));
}

// Appends deep copies and keeps duplicates. source must be another list: clearing first would
// empty it, and without clearing its Count would grow with each Add and the loop would not end.
void TKoFields::AddFields(const TKoFields &source, bool clearFirst)
{
    if (clearFirst)
        Clear();
    for (int i = 0; i < source.Count(); ++i)
        Add()->Assign(*source.GetField(i));
}

TKoField *TKoFields::FieldByID(const QString &fieldId) const
{
    return FindFirst(*this, [&](const TKoField &f) { return Same(f.FieldID, fieldId); });
}

// For ids that occur in more than one set; FieldByID would return whichever comes first in the
// list.
TKoField *TKoFields::FieldBySetAndID(const QString &setId, const QString &fieldId) const
{
    return FindFirst(*this, [&](const TKoField &f) { return Same(f.OwnerTable, setId) && Same(f.FieldID, fieldId); });
}

TKoField *TKoFields::FieldByName(const QString &fieldName) const
{
    return FindFirst(*this, [&](const TKoField &f) { return Same(f.FieldName, fieldName); });
}

TKoField *TKoFields::FieldBySetAndName(const QString &setId, const QString &fieldName) const
{
    return FindFirst(*this,
                     [&](const TKoField &f) { return Same(f.OwnerTable, setId) && Same(f.FieldName, fieldName); });
}

void TKoFields::GetSetIDs(QStringList &list) const
{
    list.clear();
    for (int i = 0; i < Count(); ++i)
        list << GetField(i)->OwnerTable;
    // The loop gathers one entry per item, repeats included: owners A02, A01, A02 leave A01, A02
    // here.
    TveFunctionStr::SortUnique(list);
}

void TKoFields::GetSetFields(const QString &setId, TKoFields &dest) const
{
    // dest must not be this list, since it is emptied before the items are read.
    dest.Clear();
    for (int i = 0; i < Count(); ++i) {
        const TKoField &field = *GetField(i);
        // The id is looked up in dest, so the first of several equal ids is kept, and ids
        // differing only in case count as equal.
        if (Same(field.OwnerTable, setId) && !dest.FieldByID(field.FieldID))
            dest.Add()->Assign(field);
    }
}

// An id given twice is copied twice. For one known and one unknown id, the lenient call copies one
// item and returns true, while the strict call returns false.
bool TKoFields::SelectFields(const QStringList &ids, TKoFields &dest, bool strict) const
{
    dest.Clear();
    for (const QString &id : ids) {
        if (const TKoField *field = FieldByID(id)) {
            dest.Add()->Assign(*field);
        } else if (strict) {
            // Drops the copies made before the unknown id, so the caller does not go on with half
            // a selection.
            dest.Clear();
            return false;
        }
    }
    return true;
}

void TKoFields::MergeFields(const TKoFields &source)
{
    for (int i = 0; i < source.Count(); ++i) {
        const TKoField &field = *source.GetField(i);
        // The check runs against the growing list, so repeats within source are also added only
        // once.
        if (!FieldBySetAndID(field.OwnerTable, field.FieldID))
            Add()->Assign(field);
    }
}

QString TKoFields::SaveToText() const
{
    TKoParamStringList text;
    text.SetInt(QStringLiteral("Count"), Count());
    // An item's text itself contains commas; the list's text form quotes it, so that it travels as
    // a single value such as I0 and is not split on reading.
    for (int i = 0; i < Count(); ++i)
        text.SetValue(QStringLiteral("I%1").arg(i), GetField(i)->SaveToText());
    return text.GetText();
}

void TKoFields::LoadFromText(const QString &source)
{
    Clear();
    // GetIndexedValues returns its list by value, so the loop keeps that list alive although the
    // temporary parser is already gone.
    for (const QString &field :
         TKoParamStringList(source).GetIndexedValues(QStringLiteral("Count"), QStringLiteral("I"))) {
        // Skipping moves later items down: if I1 arrives empty between filled I0 and I2, the item
        // of I2 lands at index 1.
        if (!field.isEmpty())
            Add()->LoadFromText(field);
    }
}

TKoTable *TKoTables::Add()
{
    return Items(TKoObjectList::Add(new TKoTable));
}

// Follows the rules of AddFields: copies are appended, duplicates stay, and source must be another
// list.
void TKoTables::AddTables(const TKoTables &source, bool clearFirst)
{
    if (clearFirst)
        Clear();
    for (int i = 0; i < source.Count(); ++i)
        Add()->Assign(*source.GetTable(i));
}

TKoTable *TKoTables::TableByID(const QString &setId) const
{
    return FindFirst(*this, [&](const TKoTable &t) { return Same(t.SetID, setId); });
}

TKoTable *TKoTables::TableByName(const QString &setName) const
{
    return FindFirst(*this, [&](const TKoTable &t) { return Same(t.SetName, setName); });
}

void TKoDBFields::LoadFromTable(TDMConn &conn, const QString &tableName, const QString &condition)
{
    LoadList(conn, *this,
             QStringLiteral("Select SetID,ItemID,ItemName,ItemType,CodeID,ItemLen,ItemDecimal, DispWidth from ")
                 + tableName,
             condition, QStringLiteral(" order by ItemID"), [](const QSqlQuery &row, TKoField &field) {
                 // ReadOnly, Visible, EditFormat and Reserve have no column in the select and keep
                 // their initial values, so a loaded item is visible and writable.
                 field.FieldID = Text(row, "ItemID");
                 field.FieldName = Text(row, "ItemName");
                 field.FieldType = Text(row, "ItemType");
                 field.CodeId = Text(row, "CodeID");
                 field.DispWidth = Int(row, "DispWidth");
                 field.FieldDecimal = Int(row, "ItemDecimal");
                 field.FieldLen = Int(row, "ItemLen");
                 field.OwnerTable = Text(row, "SetID");
             });
}

void TKoDBFields::LoadItems(TDMConn &conn, const QString &condition)
{
    LoadFromTable(conn, QStringLiteral("SetItems"), condition);
}

void TKoDBTables::LoadFromTable(TDMConn &conn, const QString &tableName, const QString &condition)
{
    LoadList(conn, *this, QStringLiteral("Select SetID, SetName, DBType from ") + tableName, condition,
             QStringLiteral(" order by SetID"), [](const QSqlQuery &row, TKoTable &table) {
                 // Memo is not selected and stays empty after a load.
                 table.SetID = Text(row, "SetID");
                 table.SetName = Text(row, "SetName");
                 table.DBType = Text(row, "DBType");
             });
}

void TKoDBTables::LoadSets(TDMConn &conn, const QString &condition)
{
    LoadFromTable(conn, QStringLiteral("SetTable"), condition);
}
