/*
 * Keeps personnel items and item sets in owning lists and answers lookups by index, id or set with
 * plain pointers. Each item is allocated on its own, so such a pointer survives later additions
 * but dies when its item is deleted or its list is cleared, reassigned or destroyed. TveFieldsRef
 * holds such pointers without owning them, so it must not be used after that.
 */
#include "veFieldManger.h"

namespace {

template <typename List>
auto *ItemAt(const List &items, int index)
{
    return index >= 0 && index < static_cast<int>(items.size()) ? &*items[index] : nullptr;
}

} // namespace

TveField *TveFields::GetField(int index) const
{
    return ItemAt(FItems, index);
}

TveField *TveFields::Add()
{
    FItems.push_back(std::make_unique<TveField>());
    return FItems.back().get();
}

void TveFields::Delete(int index)
{
    if (index >= 0 && index < GetCount())
        FItems.erase(FItems.begin() + index);
}

void TveFields::Assign(const TveFields &source)
{
    // Clearing first would destroy the source of a self-assignment.
    if (&source == this)
        return;
    Clear();
    for (const auto &field : source.FItems)
        Add()->Assign(*field);
}

TveField *TveFields::FieldByID(const QString &itemId) const
{
    const QString id = itemId.toUpper();
    for (const auto &field : FItems)
        if (field->ItemID == id)
            return field.get();
    return nullptr;
}

void TveFields::GetFieldIDsOfSet(const QString &setId, QStringList &list) const
{
    list.clear();
    for (const auto &field : FItems)
        if (field->SetID.compare(setId, Qt::CaseInsensitive) == 0)
            list << field->ItemID;
}

void TveFields::GetSetIDs(QStringList &list) const
{
    list.clear();
    // Upper-casing comes before sorting, so "a01" and "A01" end up as one entry.
    for (const auto &field : FItems)
        if (!field->SetID.isEmpty())
            list << field->SetID.toUpper();
    list.sort();
    list.removeDuplicates();
}

void TveFields::GetSetFieldsRef(const QString &setId, TveFieldsRef &ref) const
{
    ref.Clear();
    // Of several items with the same id, ignoring case, the first in list order is kept.
    for (const auto &field : FItems)
        if (field->SetID.compare(setId, Qt::CaseInsensitive) == 0 && ref.IndexOfID(field->ItemID) < 0)
            ref.Add(field.get());
}

void TveFields::AddMissing(const TveFields &source)
{
    // Copies join the list at once, so an upper-case id occurring twice in source is added once.
    for (const auto &field : source.FItems)
        if (!FieldByID(field->ItemID))
            Add()->Assign(*field);
}

int TveFieldsRef::Add(TveField *field)
{
    FItems.push_back(field);
    return GetCount() - 1;
}

TveField *TveFieldsRef::GetField(int index) const
{
    return index >= 0 && index < GetCount() ? FItems[index] : nullptr;
}

int TveFieldsRef::IndexOfID(const QString &itemId) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (FItems[i]->ItemID.compare(itemId, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TveTable *TveTables::AddTable(const QString &setId, const QString &setName, const QString &dbType)
{
    // The braces follow the member order of TveTable, name before id, unlike the parameters.
    FItems.push_back(std::make_unique<TveTable>(TveTable{setName, setId.toUpper(), dbType}));
    return FItems.back().get();
}

TveTable *TveTables::GetTable(int index) const
{
    return ItemAt(FItems, index);
}
