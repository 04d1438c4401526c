/*
 * Builds the tree of a script by recursive descent with one token of look-ahead. Parse loads the
 * first token and calls StatementList; from there a grammar method starts on the current token,
 * consumes its own text and leaves FParse on the token behind it. Expressions go down from
 * Expression through NotExpression, Comparison, Sum and Term to Factor, which comes back to
 * Expression for brackets and call arguments. FNodes owns the nodes, so the methods pass plain
 * pointers. Parent links are set in one pass at the end, when the structure is complete.
 */
#include "ZnParseTree_Lib.h"

#include "ZnUtils_Lib.h"

// One level of brackets, IF, Case or call: refused past ZnMaxNesting.
class TZnParseTree::Nesting
{
public:
    explicit Nesting(TZnParseTree &tree) : FTree(tree)
    {
        // When this raises, the destructor of the unfinished guard does not run and FDepth stays
        // one too high; Parse puts it back to 0.
        if (++FTree.FDepth > ZnMaxNesting)
            ZnRaiseError(FTree.FParse.Line, ZnMsg::NestingTooDeep.arg(ZnMaxNesting));
    }
    ~Nesting() { --FTree.FDepth; }
    Nesting(const Nesting &) = delete;
    Nesting &operator=(const Nesting &) = delete;

private:
    TZnParseTree &FTree;
};

// The pointer stays valid while FNodes grows, because the vector moves the unique_ptrs and not the
// nodes. It dies with the next Parse.
TZnParseNode *TZnParseTree::NewNode(TZnTokenType kind, int line)
{
    FNodes.push_back(std::make_unique<TZnParseNode>(kind, line));
    return FNodes.back().get();
}

void TZnParseTree::Parse(const QString &script)
{
    FNodes.clear();
    // Cleared first and set only after the whole text is read, so a raised syntax error leaves
    // Root() null, while the nodes made so far stay in FNodes until the next Parse.
    FRoot = nullptr;
    FDepth = 0;
    FParse.SetText(script);
    // SetText reads no token, and the grammar methods expect a current one.
    FParse.Next();
    TZnParseNode *root = StatementList();
    // StatementList also stops at Then, Else, EndIf, When and EndCase. At the top level nothing
    // has opened them, so anything but the end of the text is an error.
    if (FParse.TokenKind != ttEOF)
        ZnRaiseError(FParse.Line, ZnMsg::StatementError);
    FRoot = root;
    SetParents();
}

void TZnParseTree::SetParents()
{
    // A parent sets the Parent of its first child, and a chain member hands its own on to Next.
    // This relies on pre-order: a node has its Parent before its Next is visited. Top-level
    // statements keep a null Parent.
    ZnVisitPreOrder(FRoot, [](TZnParseNode *node) {
        for (TZnParseNode *child : node->Children)
            if (child)
                child->Parent = node;
        if (node->Next)
            node->Next->Parent = node->Parent;
    });
}

TZnParseNode *TZnParseTree::StatementList()
{
    // A list holds at least one statement: an empty script or an empty Then branch ends in the
    // error of Statement.
    TZnParseNode *first = Statement();
    TZnParseNode *last = first;
    for (;;) {
        switch (FParse.TokenKind) {
        case ttEOF:
        case ttThen:
        case ttElse:
        case ttEndIf:
        case ttWhen:
        case ttEndCase: return first;
        default: last->Next = Statement(); last = last->Next;
        }
    }
}

TZnParseNode *TZnParseTree::Statement()
{
    switch (FParse.TokenKind) {
    case ttID:
    case ttField:
    case ttSearchResult: return Assignment();
    case ttDeclare: return Declaration();
    case ttIF: return IfStatement();
    case ttCase: return CaseStatement();
    case ttExec: return ExecStatement();
    default: ZnRaiseError(FParse.Line, ZnMsg::OperatorInvalid);
    }
}

TZnParseNode *TZnParseTree::Declaration()
{
    TZnParseNode *node = NewNode(ttDeclare, FParse.Line);
    FParse.Expect(ttDeclare);
    node->Text = FParse.Identifier;
    FParse.Expect(ttID);
    // A range test on the enum: the data type keywords must stay together from tttString to
    // tttFloat.
    if (FParse.TokenKind < tttString || FParse.TokenKind > tttFloat)
        ZnRaiseError(FParse.Line, ZnMsg::DataTypeInvalid.arg(FParse.TokenText));
    node->DataType = FParse.TokenKind;
    FParse.Next();
    return node;
}

TZnParseNode *TZnParseTree::Assignment()
{
    TZnParseNode *node = NewNode(ttAssign, FParse.Line);
    TZnParseNode *target = NewNode(FParse.TokenKind, FParse.Line);
    target->Text = FParse.TokenText;
    FParse.Next();
    FParse.Expect(ttAssign);
    node->Children[0] = target;
    node->Children[1] = Expression();
    return node;
}

TZnParseNode *TZnParseTree::IfStatement()
{
    Nesting level(*this);
    TZnParseNode *node = NewNode(ttIF, FParse.Line);
    FParse.Expect(ttIF);
    node->Children[0] = Expression();
    FParse.Expect(ttThen);
    node->Children[1] = StatementList();
    if (FParse.TokenKind == ttElse) {
        FParse.Next();
        node->Children[2] = StatementList();
    }
    FParse.Expect(ttEndIf);
    return node;
}

TZnParseNode *TZnParseTree::CaseStatement()
{
    Nesting level(*this);
    TZnParseNode *node = NewNode(ttCase, FParse.Line);
    FParse.Expect(ttCase);
    if (FParse.TokenKind != ttWhen)
        node->Children[0] = Expression();
    // Each When node carries in its Text whether the Case has a selector, so a When can be judged
    // without going back to its Case.
    const QString withSelector = BoolToScriptText(node->Children[0] != nullptr);
    if (FParse.TokenKind != ttWhen)
        FParse.Expect(ttWhen); // raises "缺少语句 When "
    // The first When becomes Children[1] of the Case, later ones hang on the Next of the one
    // before. Children[2] is left for the Else list.
    TZnParseNode *last = nullptr;
    while (FParse.TokenKind == ttWhen) {
        TZnParseNode *when = NewNode(ttWhen, FParse.Line);
        when->Text = withSelector;
        FParse.Next();
        when->Children[0] = Expression();
        FParse.Expect(ttThen);
        when->Children[1] = StatementList();
        (last ? last->Next : node->Children[1]) = when;
        last = when;
    }
    if (FParse.TokenKind == ttElse) {
        FParse.Next();
        node->Children[2] = StatementList();
    }
    FParse.Expect(ttEndCase);
    return node;
}

TZnParseNode *TZnParseTree::ExecStatement()
{
    TZnParseNode *node = NewNode(ttExec, FParse.Line);
    node->DataType = tttString;
    FParse.Expect(ttExec);
    Nesting level(*this);
    FParse.Expect(ttOpenRound);
    node->Children[0] = Expression();
    FParse.Expect(ttCloseRound);
    return node;
}

template <typename Operand, typename IsOperator>
TZnParseNode *TZnParseTree::RightNested(Operand operand, IsOperator isOperator)
{
    // For 10 - 3 - 2 the operands are 10, 3, 2 and the operators two minus nodes. The loop below
    // runs from the right: first 3 - 2 is built, then 10 - (3 - 2). With no operator the single
    // operand is returned as it is.
    std::vector<TZnParseNode *> operands{operand()};
    std::vector<TZnParseNode *> operators;
    while (isOperator(FParse.TokenKind)) {
        operators.push_back(NewNode(FParse.TokenKind, FParse.Line));
        FParse.Next();
        operands.push_back(operand());
    }
    TZnParseNode *result = operands.back();
    for (size_t i = operators.size(); i-- > 0;) {
        operators[i]->Children[0] = operands[i];
        operators[i]->Children[1] = result;
        result = operators[i];
    }
    return result;
}

TZnParseNode *TZnParseTree::Expression()
{
    // And and Or share one level, so the nesting shows no precedence between them: a And b Or c
    // becomes a And (b Or c).
    return RightNested([this] { return NotExpression(); },
                       [](TZnTokenType kind) { return kind == ttAnd || kind == ttOR; });
}

TZnParseNode *TZnParseTree::NotExpression()
{
    std::vector<TZnParseNode *> nots;
    // Collected in a loop, so a long row of Not costs no stack and no nesting level. Not takes the
    // whole comparison behind it: Not a = b is Not (a = b).
    while (FParse.TokenKind == ttNot) {
        nots.push_back(NewNode(ttNot, FParse.Line));
        FParse.Next();
    }
    TZnParseNode *result = Comparison();
    for (size_t i = nots.size(); i-- > 0;) {
        nots[i]->Children[0] = result;
        result = nots[i];
    }
    return result;
}

TZnParseNode *TZnParseTree::Comparison()
{
    return RightNested(
        [this] { return Sum(); },
        [](TZnTokenType kind) { return (kind >= ttEQ && kind <= ttGE) || kind == ttIS || kind == ttLike; });
}

TZnParseNode *TZnParseTree::Sum()
{
    return RightNested([this] { return Term(); }, [](TZnTokenType kind) { return kind == ttAdd || kind == ttSub; });
}

TZnParseNode *TZnParseTree::Term()
{
    return RightNested([this] { return Factor(); },
                       [](TZnTokenType kind) { return kind == ttMul || kind == ttDiv || kind == ttMod; });
}

TZnParseNode *TZnParseTree::Leaf()
{
    TZnParseNode *node = NewNode(FParse.TokenKind, FParse.Line);
    node->Text = FParse.TokenText;
    node->DataType = FParse.TokenKind;
    FParse.Next();
    return node;
}

TZnParseNode *TZnParseTree::Factor()
{
    switch (FParse.TokenKind) {
    case ttID: {
        TZnParseNode *node = Leaf();
        // Leaf has already moved on, so the current token tells a call from a plain name. The
        // arguments form a Next chain under Children[0].
        if (FParse.TokenKind == ttOpenRound) {
            node->Kind = ttFunc;
            node->Children[0] = ArgumentList();
        }
        return node;
    }
    case ttField:
    case ttNotNull:
    case ttNull:
    case ttString:
    case ttInteger:
    case ttFloat:
    case ttDate:
    case ttTrue:
    case ttFalse: return Leaf();
    case ttOpenRound: {
        Nesting level(*this);
        TZnParseNode *node = NewNode(ttOpenRound, FParse.Line);
        FParse.Next();
        node->Children[0] = Expression();
        FParse.Expect(ttCloseRound);
        return node;
    }
    default:
        // A missing operand (among them a comma in its place) is refused here:
        // a node is never left empty where the tree's users expect one.
        ZnRaiseError(FParse.Line, ZnMsg::OperatorInvalid);
    }
}

TZnParseNode *TZnParseTree::ArgumentList()
{
    Nesting level(*this);
    FParse.Expect(ttOpenRound);
    // A call without arguments gives null, so f() has an empty Children[0]. After a comma an
    // expression is required.
    if (FParse.TokenKind == ttCloseRound) {
        FParse.Next();
        return nullptr;
    }
    TZnParseNode *first = Expression();
    TZnParseNode *last = first;
    while (FParse.TokenKind == ttComma) {
        FParse.Next();
        last->Next = Expression();
        last = last->Next;
    }
    FParse.Expect(ttCloseRound);
    return first;
}
