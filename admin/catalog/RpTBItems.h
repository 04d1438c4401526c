#pragma once

#include "RpDWInfoTable.h"

#include <QString>
#include <QVector>
#include <cstdint>

class TDMConn;

// The unit-information items of a table set (Rp_TBItems): the proposal of a
// new item's id, the checks of the item dialog and the stored list. Reads
// raise EDatabaseError; writes return false and change nothing.

// One item as the item dialog edits it.
struct TRpTempletItemInfo
{
    int32_t ClassID = -1;
    int32_t TBID = -1;
    QString ItemID;
    QString ItemName;
    QString ItemType;    // C, D, M, N or S
    int32_t ItemLen = 0; // 0 for D and M
    QString CodeID;      // only for C
    QString ItemInputMask;
    bool NotEmpty = false; // stored as ItemAllowEmpty 0
    int32_t ItemInputLen = 0;
};

// The name the list shows for a type letter.
QString TBItemTypeName(const QString &type);

// The id of a new item: "RP001" for the first, else the highest id advanced
// by one (RP999 gives RQ000, which the id check refuses).
QString ProposeTBItemID(TDMConn &conn, int32_t classId, int32_t tbId);

// The items of a table set in their order: id, name and type letter.
QVector<TRpTempletItemInfo> ReadTBItems(TDMConn &conn, int32_t classId, int32_t tbId);
// One item with all its values; Found false when there is none.
TRpTempletItemInfo ReadTBItem(TDMConn &conn, int32_t classId, int32_t tbId, const QString &id, bool &found);

// A code set a code item may take its values from.
struct TRpCodeSet
{
    QString CodeID;
    QString Text; // id, a space and name
};
// The personnel product's code sets (when its table is there), then "N 单位" and "M 部门".
QVector<TRpCodeSet> ReadCodeSets(TDMConn &conn);
// The longest item id of the code set (0 when it has none): the least
// length of an item of that code set.
int CodeItemMaxLen(TDMConn &conn, const QString &codeId);
// The length proposed for an item of the code set: 30 for units and
// departments, else the longest item id with two to spare.
int ProposedCodeItemLen(TDMConn &conn, const QString &codeId);

// The kind an entry of 指标类型 names, as the item dialogs read it: 代码,
// 字符 and 数字 take a length, 代码 a code set; the others (日期, 备注, none)
// neither.
enum class TRpItemKind { Code, Text, Number, Other };
TRpItemKind ItemKindOf(const QString &typeText);

// What an item dialog's name, type, length and code set fields hold as typed.
struct TRpItemTypeInput
{
    QString ItemName;
    QString TypeText; // the chosen entry of 指标类型, empty for none
    QString LenText;
    QString CodeSetText; // the text of 相关代码类
    bool CodeSetChosen = false;
};
// The checks the item dialogs share, those of the unit-information items and
// of the report script variables: a name, a type, a length where the type
// takes one, a code set for a code. The first refusal in their order; empty
// when they pass.
QString CheckItemTypeInput(const TRpItemTypeInput &input);

// The unit-information item dialog's fields as typed.
struct TRpTempletItemInput : TRpItemTypeInput
{
    QString ItemID; // upper-cased by the check's caller
    bool NotEmptyChecked = false;
    QString InputLenText;
    int CodeItemMaxLen = 0; // the longest code item id of the chosen code set
};

// The first refusal of the dialog's checks, in their order; empty when accepted.
QString CheckTBItemInput(const TRpTempletItemInput &input);

bool TBItemIDExists(TDMConn &conn, int32_t classId, int32_t tbId, const QString &id, const QString &exceptId = {});
bool TBItemNameExists(TDMConn &conn, int32_t classId, int32_t tbId, const QString &name,
                      const QString &exceptName = {});

// A new item, placed last, written whole in one statement.
bool InsertTBItem(TDMConn &conn, const TRpTempletItemInfo &item);
// The item stored under oldId takes item's values, its order unchanged; a new
// id renames the unit-information column too, so that no unit loses its value.
bool UpdateTBItem(TDMConn &conn, const QString &oldId, const TRpTempletItemInfo &item);
bool DeleteTBItem(TDMConn &conn, int32_t classId, int32_t tbId, const QString &id);
// ItemOrder 1..n in the order of ids, in one transaction.
bool StoreTBItemOrder(TDMConn &conn, int32_t classId, int32_t tbId, const QStringList &ids);

// Runs change (a write above on the table set's items; false when it failed)
// and brings the table set's unit-information table in line with the items,
// in one transaction: a failed write, a failed change of the table or a
// declined question leaves both as they were. The administrator who changes
// the items answers for the units' values, not whoever opens them next.
TRpDWInfoSync::Outcome ChangeTBItems(TDMConn &conn, int32_t classId, int32_t tbId, const std::function<bool()> &change,
                                     const TRpDWInfoConfirm &confirm);
