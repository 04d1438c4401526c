/*
 * Checks a parsed script and fills in the tree's resolved item references, function names and
 * value types. Analyze walks the tree twice from the top, first to find the search result and then
 * to collect variables and resolve names. CheckTypes comes after it and works from the leaves up,
 * since a node's type follows from its children and the variable types are in FDeclareList. The
 * checks stop at the first error, as ZnRaiseError is relied on not to return. Function lookups
 * combine the shared table, narrowed by dialect, with the caller's extra list.
 */
#include "ZnAnalyze_Lib.h"

#include "ZnFuncDefine_Lib.h"
#include "ZnUtils_Lib.h"

#include <algorithm>

namespace {

// Changes a to z alone, so names in other alphabets keep their form and the result does not depend
// on locale. FDeclareList is keyed by it, which makes variable names case-insensitive.
QString AsciiUpper(const QString &s)
{
    QString upper = s;
    for (QChar &c : upper)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return upper;
}

// Dates count as numbers here, which lets a script compare a date with a number or add the two.
bool IsNumeric(TZnTokenType t)
{
    return t == ttInteger || t == ttFloat || t == ttDate;
}

bool IsValueType(TZnTokenType t)
{
    return t >= ttString && t <= ttBoolean;
}

TZnTokenType DeclaredValueType(TZnTokenType keyword)
{
    switch (keyword) {
    case tttString: return ttString;
    case tttDate: return ttDate;
    case tttBoolean: return ttBoolean;
    case tttInteger: return ttInteger;
    default: return ttFloat;
    }
}

bool IsIntegerOrFloat(TZnTokenType t)
{
    return t == ttInteger || t == ttFloat;
}

} // namespace

TZnTokenType ZnFieldValueType(const TKoField &field)
{
    if (field.IsDateType())
        return ttDate;
    // No decimals means integer, which later decides whether a float value may be assigned to the
    // item.
    if (field.IsNumberType())
        return field.FieldDecimal > 0 ? ttFloat : ttInteger;
    return ttString;
}

TZnFunctionItem *TZnFunctionList::AddFunction(const QString &name, int argCount)
{
    if (!IsValidIdentifier(name))
        ZnRaiseError(-1, ZnMsg::FunctionNameInvalid.arg(name));
    // The list stays sorted by name without regard to ASCII case, and lower_bound needs that
    // order. A name already present is reused, so a second registration resets its arguments and
    // result but leaves its other properties.
    auto at = std::lower_bound(FItems.begin(), FItems.end(), name,
                               [](const auto &item, const QString &n) { return CompareTextAscii(item->Name, n) < 0; });
    if (at == FItems.end() || !SameTextAscii((*at)->Name, name))
        at = FItems.insert(at, std::make_unique<TZnFunctionItem>());
    TZnFunctionItem *item = at->get();
    item->Name = name;
    item->ArgCount = std::max(argCount, 0);
    // ttIgnore makes CheckCall accept an argument of whatever type until a narrower one is set.
    item->ParamTypes.assign(item->ArgCount, ttIgnore);
    item->ResultType = tttString;
    return item;
}

TZnFunctionItem *TZnFunctionList::AddFunctionEx(const QString &name, int argCount, TZnTokenType resultType)
{
    TZnFunctionItem *item = AddFunction(name, argCount);
    item->ResultType = resultType;
    return item;
}

const TZnFunctionItem *TZnFunctionList::FindFunction(const QString &s) const
{
    // Names are searched through the whole list before captions, so a name beats the caption of an
    // earlier entry. Captions must match exactly, while names ignore ASCII case.
    for (const auto &item : FItems)
        if (SameTextAscii(item->Name, s))
            return item.get();
    for (const auto &item : FItems)
        if (!item->Caption.isEmpty() && item->Caption == s)
            return item.get();
    return nullptr;
}

TZnAnalyze::TZnAnalyze(TZnParseTree *tree, int dbKind, const TZnFunctionList *extra)
    : FTree(tree), FDBKind(dbKind), FExtra(extra)
{}

const TZnFunctionItem *TZnAnalyze::FindFunction(const QString &name) const
{
    // The dialect's entries of the one table, then this compilation's own.
    auto available = [this](const TZnFunctionItem *item) {
        // SQL Server gets the whole table, Oracle the entries not marked OracleLacks; another kind
        // gets none and is left with the extra list.
        return FDBKind == zdkSqlServer || (FDBKind == zdkOracle && !item->OracleLacks);
    };
    const TZnFunctionList &table = ZnScriptFunctions();
    auto byName = [&](const TZnFunctionList &list, bool dialect) -> const TZnFunctionItem * {
        for (int i = 0; i < list.Count(); ++i)
            if (SameTextAscii(list.Items(i)->Name, name) && (!dialect || available(list.Items(i))))
                return list.Items(i);
        return nullptr;
    };
    auto byCaption = [&](const TZnFunctionList &list, bool dialect) -> const TZnFunctionItem * {
        for (int i = 0; i < list.Count(); ++i)
            if (!list.Items(i)->Caption.isEmpty() && list.Items(i)->Caption == name
                && (!dialect || available(list.Items(i))))
                return list.Items(i);
        return nullptr;
    };
    if (const TZnFunctionItem *item = FExtra ? byName(*FExtra, false) : nullptr)
        return item;
    if (const TZnFunctionItem *item = byName(table, true))
        return item;
    const TZnFunctionItem *fromTable = byCaption(table, true);
    const TZnFunctionItem *fromExtra = FExtra ? byCaption(*FExtra, false) : nullptr;
    // With the caption in both lists the smaller name wins, the result one merged list sorted by
    // name would give.
    if (fromTable && fromExtra)
        return CompareTextAscii(fromExtra->Name, fromTable->Name) < 0 ? fromExtra : fromTable;
    return fromTable ? fromTable : fromExtra;
}

void TZnAnalyze::Analyze()
{
    HasSearchResult = false;
    FDeclareList.clear();
    FItems.clear();
    // Finished over the whole tree first: CheckNames refuses item assignments when a search result
    // exists, even one set further down the script.
    ZnVisitPreOrder(FTree->Root(), [this](TZnParseNode *node) { CheckSearchResult(node); });
    ZnVisitPreOrder(FTree->Root(), [this](TZnParseNode *node) { CheckNames(node); });
}

void TZnAnalyze::CheckSearchResult(TZnParseNode *node)
{
    if (node->Kind != ttSearchResult)
        return;
    // A grandparent means the assignment sits inside another statement, such as an IF branch; a
    // top-level one has none.
    if (node->Parent && node->Parent->Parent)
        ZnRaiseError(node->Line, ZnMsg::SearchInCondition);
    if (HasSearchResult)
        ZnRaiseError(node->Line, ZnMsg::SearchTwice);
    HasSearchResult = true;
}

void TZnAnalyze::CheckNames(TZnParseNode *node)
{
    switch (node->Kind) {
    case ttDeclare: {
        const QString key = AsciiUpper(node->Text);
        if (FDeclareList.count(key))
            ZnRaiseError(node->Line, ZnMsg::VarRedeclared.arg(node->Text));
        FDeclareList.emplace(key, TZnDeclare{node->Text, DeclaredValueType(node->DataType), node->Line});
        break;
    }
    case ttField: ResolveField(node); break;
    case ttID:
        // Declarations are collected in the same walk, so a variable must be declared before it is
        // used.
        if (!FDeclareList.count(AsciiUpper(node->Text)))
            ZnRaiseError(node->Line, ZnMsg::VarUndeclared.arg(node->Text));
        break;
    case ttFunc: {
        const TZnFunctionItem *item = FindFunction(node->Text);
        if (!item)
            ZnRaiseError(node->Line, ZnMsg::FunctionMissing.arg(node->Text));
        if (UsePIDKey && !item->AllowedWithPIDKey)
            ZnRaiseError(node->Line, ZnMsg::FunctionNotWithPIDKey.arg(node->Text));
        // A caption is replaced by the function's name, so CheckCall and later readers meet one
        // spelling.
        node->Text = item->Name;
        break;
    }
    case ttAssign:
        if (HasSearchResult && node->Children[0]->Kind == ttField)
            ZnRaiseError(node->Line, ZnMsg::SearchWithItemAssign);
        break;
    default: break;
    }
}

void TZnAnalyze::ResolveField(TZnParseNode *node)
{
    QString inner = node->Text;
    if (inner.startsWith(u'['))
        inner = inner.mid(1);
    if (inner.endsWith(u']'))
        inner.chop(1);
    const TKoField *field = nullptr;
    QString reference;
    if (UsePIDKey) {
        field = Fields ? Fields->FieldByName(inner) : nullptr;
        if (!field && Fields)
            field = Fields->FieldByID(inner);
        if (!field)
            ZnRaiseError(node->Line, ZnMsg::ItemMissing.arg(inner));
        reference = field->FieldID;
    } else {
        // Splits at the first dot: "A.B" gives set A and item B. Without a dot the position is -1,
        // so the set part is empty and the item part is the whole text.
        const qsizetype dot = inner.indexOf(u'.');
        const QString setPart = dot < 0 ? QString() : inner.left(dot);
        const QString itemPart = inner.mid(dot + 1);
        const TKoTable *table = Tables ? Tables->TableByName(setPart) : nullptr;
        if (!table && Tables)
            table = Tables->TableByID(setPart);
        if (!table)
            ZnRaiseError(node->Line, ZnMsg::SetMissing.arg(setPart));
        field = Fields ? Fields->FieldBySetAndName(table->SetID, itemPart) : nullptr;
        if (!field && Fields)
            field = Fields->FieldBySetAndID(table->SetID, itemPart);
        if (!field)
            ZnRaiseError(node->Line, ZnMsg::ItemMissing.arg(itemPart));
        reference = table->SetID + u'.' + field->FieldID;
    }
    node->DataType = ZnFieldValueType(*field);
    // Names and ids end up in one form, [set id.item id] or just [item id] with UsePIDKey, so the
    // same item written two ways enters FItems once.
    node->Text = u'[' + reference + u']';
    if (!FItems.contains(node->Text, Qt::CaseInsensitive))
        FItems << node->Text;
}

void TZnAnalyze::CheckTypes()
{
    ZnVisitPostOrder(FTree->Root(), [this](TZnParseNode *node) { CheckType(node); });
}

void TZnAnalyze::CheckType(TZnParseNode *node)
{
    auto mismatch = [node] { ZnRaiseError(node->Line, ZnMsg::TypeMismatch); };
    // Leaves have no children, so these may be null; a case may read them just where its kind has
    // operands.
    TZnParseNode *left = node->Children[0];
    TZnParseNode *right = node->Children[1];
    switch (node->Kind) {
    case ttID: {
        const auto found = FDeclareList.find(AsciiUpper(node->Text));
        if (found == FDeclareList.end())
            ZnRaiseError(node->Line, ZnMsg::VarUndeclared.arg(node->Text));
        node->DataType = found->second.DataType;
        break;
    }
    case ttOpenRound: node->DataType = left->DataType; break;
    case ttTrue:
    case ttFalse: node->DataType = ttBoolean; break;
    case ttEQ:
    case ttNE:
    case ttLT:
    case ttGT:
    case ttLE:
    case ttGE:
        if (!(left->DataType == ttString && right->DataType == ttString)
            && !(IsNumeric(left->DataType) && IsNumeric(right->DataType)))
            mismatch();
        node->DataType = ttBoolean;
        break;
    case ttAdd:
        if (left->DataType == ttString && right->DataType == ttString)
            node->DataType = ttString;
        else if (IsNumeric(left->DataType) && IsNumeric(right->DataType))
            node->DataType = PromoteNumericType(left->DataType, right->DataType);
        else
            mismatch();
        break;
    case ttSub:
    case ttMul:
    case ttDiv:
    case ttMod:
        if (!IsNumeric(left->DataType) || !IsNumeric(right->DataType))
            mismatch();
        node->DataType = PromoteNumericType(left->DataType, right->DataType);
        break;
    case ttLike:
        if (left->DataType != ttString || right->DataType != ttString)
            mismatch();
        node->DataType = ttBoolean;
        break;
    case ttIS:
        if (!(left->DataType == ttString || IsNumeric(left->DataType))
            || !(right->Kind == ttNull || right->Kind == ttNotNull))
            ZnRaiseError(node->Line, ZnMsg::IsNeedsNull);
        node->DataType = ttBoolean;
        break;
    case ttAnd:
    case ttOR:
        if (left->DataType != ttBoolean || right->DataType != ttBoolean)
            mismatch();
        node->DataType = ttBoolean;
        break;
    case ttNot:
        if (left->DataType != ttBoolean)
            mismatch();
        node->DataType = ttBoolean;
        break;
    case ttAssign: {
        const TZnTokenType target = left->DataType;
        const TZnTokenType value = right->DataType;
        // Four ways in: equal value types, an integer into a float, a boolean into the search
        // result, and null into a non-boolean target. The second does not work in reverse, so an
        // integer variable refuses a float.
        const bool accepted = (IsValueType(target) && value == target) || (target == ttFloat && IsIntegerOrFloat(value))
            || (left->Kind == ttSearchResult && value == ttBoolean)
            || (left->Kind != ttSearchResult && target != ttBoolean && right->Kind == ttNull);
        if (!accepted)
            mismatch();
        break;
    }
    case ttIF:
        if (left->DataType != ttBoolean)
            mismatch();
        break;
    case ttCase:
        // A CASE without a selector has no first child, hence the null test.
        if (left && left->DataType == ttBoolean)
            mismatch();
        break;
    case ttWhen:
        // The node's text tells whether the CASE has a selector. If so, the value must have the
        // selector's type, or be an integer beside a float selector; if not, the branch is a
        // boolean condition of its own.
        if (ScriptTextToBool(node->Text)) {
            const TZnTokenType selector = node->Parent->Children[0]->DataType;
            const TZnTokenType value = left->DataType;
            if (!((value != ttBoolean && value == selector) || (selector == ttFloat && IsIntegerOrFloat(value))))
                mismatch();
        } else if (left->DataType != ttBoolean)
            mismatch();
        break;
    case ttExec:
        if (left->DataType != ttString)
            mismatch();
        break;
    case ttFunc: CheckCall(node); break;
    default: break;
    }
}

void TZnAnalyze::CheckCall(TZnParseNode *node)
{
    std::vector<const TZnParseNode *> args;
    for (const TZnParseNode *arg = node->Children[0]; arg; arg = arg->Next)
        args.push_back(arg);
    const int count = static_cast<int>(args.size());
    const TZnFunctionItem *item = FindFunction(node->Text);
    if (!item)
        ZnRaiseError(node->Line, ZnMsg::FunctionMissing.arg(node->Text));
    if (SameTextAscii(item->Name, u"With")) {
        // With takes an even number of arguments, four at least. An odd count is reported with the
        // next even one as expected: 5 arguments give 6.
        if (count % 2 != 0)
            ZnRaiseError(node->Line, ZnMsg::ArgCountWrong.arg(node->Text, QString::number(count + 1)));
        if (count < 4)
            ZnRaiseError(node->Line, ZnMsg::ArgCountWrong.arg(node->Text, QStringLiteral("4")));
    } else {
        // Settled before the loop, so that args and ParamTypes can share an index.
        if (count != item->ArgCount)
            ZnRaiseError(node->Line, ZnMsg::ArgCountWrong.arg(node->Text, QString::number(item->ArgCount)));
        for (int i = 0; i < count; ++i) {
            const TZnTokenType expected = item->ParamTypes[i];
            const TZnParseNode *arg = args[i];
            // Kind is tested as well as DataType, so a parameter can ask for a certain sort of
            // node rather than a value type.
            if (!(arg->DataType == expected || arg->Kind == expected
                  || (expected == ttFloat && IsIntegerOrFloat(arg->DataType)) || expected == ttIgnore))
                ZnRaiseError(node->Line, ZnMsg::TypeMismatch);
        }
    }
    // ResultArg passes an argument's type through as the result; when it is out of range, such as
    // -1, the fixed ResultType applies.
    node->DataType =
        item->ResultArg >= 0 && item->ResultArg < count ? args[item->ResultArg]->DataType : item->ResultType;
}
