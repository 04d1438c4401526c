#pragma once
// The checks of a parsed script against the personnel catalogue and the
// function table, and the function table itself.

#include "KoDBClasses.h"
#include "ZnConst_Lib.h"
#include "ZnParseTree_Lib.h"

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

// One script function: how a script may call it.
struct TZnFunctionItem
{
    QString Name;    // registered name, an ASCII identifier
    QString Caption; // Chinese caption, also accepted as the name
    int32_t ArgCount = 0;
    // Value types, ttField (an item reference) or ttIgnore (anything).
    std::vector<TZnTokenType> ParamTypes;
    TZnTokenType ResultType = tttString;
    // 0 or more: the call takes the value type of that argument.
    int32_t ResultArg = -1;
    // False for the functions bound to a set, which PID-key scripts cannot use.
    bool AllowedWithPIDKey = true;
    // The Oracle table has no such entry.
    bool OracleLacks = false;
};

// Functions by name, sorted ignoring ASCII case; owns its items.
class TZnFunctionList
{
public:
    // A new entry with the defaults, or the existing one of that name with its
    // caption, result argument and PID-key mark kept; either way with the new
    // spelling, ArgCount parameters and result type String. A name that is no
    // ASCII identifier raises "%s 是无效的函数名称" (line -1).
    TZnFunctionItem *AddFunction(const QString &name, int argCount);
    TZnFunctionItem *AddFunctionEx(const QString &name, int argCount, TZnTokenType resultType);
    // By name ignoring ASCII case, else the first entry in name order whose
    // caption equals s; nullptr when neither.
    const TZnFunctionItem *FindFunction(const QString &s) const;
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TZnFunctionItem *Items(int index) const { return FItems.at(index).get(); }

private:
    std::vector<std::unique_ptr<TZnFunctionItem>> FItems;
};

// Database kinds of the function table.
enum TZnDBKind { zdkSqlServer = 0, zdkOracle = 1 };

// A declared variable.
struct TZnDeclare
{
    QString Name; // as written in its Declare
    TZnTokenType DataType;
    int Line;
};
// By name ignoring ASCII case (the key is the name in ASCII capitals).
using TZnDeclareList = std::map<QString, TZnDeclare>;

class TZnAnalyze
{
public:
    // dbKind picks the function table (SQL Server 0, Oracle 1; any other kind
    // has none); extra are this compilation's own functions (the report
    // variables' Var functions), not owned, may be null.
    TZnAnalyze(TZnParseTree *tree, int dbKind, const TZnFunctionList *extra = nullptr);

    // The search-condition and name passes; raise TZnException at the first error.
    void Analyze();
    // The type pass; raises "数据类型不匹配" and its kin.
    void CheckTypes();
    const TZnDeclareList &GetDeclareList() const { return FDeclareList; }
    // The item references the script reads and writes, each once, as
    // "[set.item]" (or "[item]" in PID-key mode), in order of first use.
    const QStringList &ReferencedItems() const { return FItems; }
    // The function a script's name or caption calls here.
    const TZnFunctionItem *FindFunction(const QString &name) const;

    const TKoFields *Fields = nullptr;
    const TKoTables *Tables = nullptr;
    bool HasSearchResult = false;
    bool UsePIDKey = false;

private:
    void CheckSearchResult(TZnParseNode *node);
    void CheckNames(TZnParseNode *node);
    void ResolveField(TZnParseNode *node);
    void CheckType(TZnParseNode *node);
    void CheckCall(TZnParseNode *node);

    TZnParseTree *FTree;
    int FDBKind;
    const TZnFunctionList *FExtra;
    TZnDeclareList FDeclareList;
    QStringList FItems;
};

// The value type of an item: D Date, N with decimals Float, N Integer, else String.
TZnTokenType ZnFieldValueType(const TKoField &field);
