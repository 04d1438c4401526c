#pragma once

#include "KoPopupTreeSQL.h"

#include <QString>
#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>

class TDMConn;

// What the personnel field frames list: the options they are set with, the
// statements over the item sets (SetTable) and items (SetItems) they run, and
// the reading of the sets. Set ids are bound values; the statements run on
// both engines.

// Item kinds, by the item's type letter S, N, D, M, C.
enum TveFieldType : uint8_t { xftString, xftNumber, xftDate, xftMemo, xftCode };
// Which sets or items are listed by their Selected mark ("1": built in the
// personnel product).
enum TveSelectOption : uint8_t { xsoSelected, xsoUnSelected };
// The kinds of personnel sets, SetTable.DBType "1" to "7".
enum TvePersonDB : uint8_t { xpdPerson, xpdUnit, xpdPost, xpdZPInfo, xpdZPPerson, xpdPXInfo, xpdPXPerson };
// The field tree calls the third kind the job sets.
constexpr TvePersonDB xpdJob = xpdPost;

// A set of small enumeration values.
template <typename E>
class TveSet
{
public:
    constexpr TveSet() = default;
    constexpr TveSet(std::initializer_list<E> values)
    {
        for (E value : values)
            FBits |= Bit(value);
    }
    constexpr bool Contains(E value) const { return (FBits & Bit(value)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr int Count() const { return std::popcount(FBits); }
    // The one value of a set of one.
    constexpr E Single() const { return static_cast<E>(std::countr_zero(FBits)); }
    constexpr bool operator==(const TveSet &) const = default;

private:
    static constexpr uint32_t Bit(E value) { return 1u << static_cast<unsigned>(value); }
    uint32_t FBits = 0;
};

using TveFieldTypes = TveSet<TveFieldType>;
using TveSelectOptions = TveSet<TveSelectOption>;
using TvePersonDBs = TveSet<TvePersonDB>;

constexpr TveFieldTypes kAllFieldTypes{xftString, xftNumber, xftDate, xftMemo, xftCode};
constexpr TveSelectOptions kBothSelectOptions{xsoSelected, xsoUnSelected};

// The kind of an item's type letter; raises std::runtime_error "指标类型错误"
// for a letter other than S, N, D, M, C.
TveFieldType FieldTypeOfLetter(const QString &letter);

// The sets: SetID, SetName, Selected, ordered by id; filtered to one kind
// when `kinds` holds exactly one.
TKoSQL FieldSetsSQL(TveSelectOptions options, TvePersonDBs kinds);
// The items of one set: ItemID, ItemName, ItemType; both marks: built ones
// first, then by id; built only: by item order; unbuilt only: by id.
TKoSQL FieldItemsOfSetSQL(const QString &setId, TveSelectOptions options);
// The items of every set: SetID, ItemID, ItemName, Selected, ItemType, ordered
// by set, built first, item order and id; only those of `types` unless it is
// empty.
TKoSQL FieldItemsSQL(TveSelectOptions options, TveFieldTypes types);

// Asked for each set (set id) and item (set id, item id) a frame would list;
// showIt comes in true, false leaves the set or item out.
using TShowTableEvent = std::function<void(const QString &tableId, bool &showIt)>;
using TShowFieldEvent = std::function<void(const QString &tableId, const QString &fieldId, bool &showIt)>;

// Hands each set of FieldSetsSQL that onShowTable lets through to add (id,
// name, Selected mark). Database errors are raised (EDatabaseError).
void ReadShownSets(TDMConn &conn, TveSelectOptions options, TvePersonDBs kinds, const TShowTableEvent &onShowTable,
                   const std::function<void(const QString &setId, const QString &name, const QString &selected)> &add);
