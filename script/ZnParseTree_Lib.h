#pragma once
// The parse tree of a script: recursive descent over TZnParse's tokens.

#include "ZnConst_Lib.h"
#include "ZnParse_Lib.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

// One node. Children and Next are the tree's structure (operands, argument
// and statement chains); Parent is a back link. Kind and DataType are token
// kinds; Text is the token or name, later the node's SQL text. The tree owns
// every node and frees them all at once, so a chain of any length is freed
// without recursion.
struct TZnParseNode
{
    TZnParseNode(TZnTokenType kind, int line) : Kind(kind), Line(line) {}

    std::array<TZnParseNode *, 3> Children{};
    TZnParseNode *Next = nullptr;
    TZnParseNode *Parent = nullptr;
    TZnTokenType Kind;
    TZnTokenType DataType = ttEOF;
    QString Text;
    int Line;
};

class TZnParseTree
{
public:
    // Parses the whole script; Root is then its first statement. Raises
    // TZnException on the first syntax error or on nesting deeper than
    // ZnMaxNesting.
    void Parse(const QString &script);
    TZnParseNode *Root() const { return FRoot; }
    // A node owned by this tree (for parsing and for the generators' rewrites).
    TZnParseNode *NewNode(TZnTokenType kind, int line);
    int NodeCount() const { return static_cast<int>(FNodes.size()); }

private:
    TZnParseNode *StatementList();
    TZnParseNode *Statement();
    TZnParseNode *Declaration();
    TZnParseNode *Assignment();
    TZnParseNode *IfStatement();
    TZnParseNode *CaseStatement();
    TZnParseNode *ExecStatement();
    TZnParseNode *Expression();
    TZnParseNode *NotExpression();
    TZnParseNode *Comparison();
    TZnParseNode *Sum();
    TZnParseNode *Term();
    TZnParseNode *Factor();
    TZnParseNode *ArgumentList();
    TZnParseNode *Leaf();
    // A level of right-nested binary operators: operand (op operand)*, where
    // a op b op c becomes a op (b op c). Built in a loop, not by recursion.
    template <typename Operand, typename IsOperator>
    TZnParseNode *RightNested(Operand operand, IsOperator isOperator);
    void SetParents();

    class Nesting;

    TZnParse FParse;
    std::vector<std::unique_ptr<TZnParseNode>> FNodes;
    TZnParseNode *FRoot = nullptr;
    int FDepth = 0;
};

// Visits every node from root (a node, its children 0 to 2, then its Next
// chain) without recursion: trees may be as deep as the script is long.
template <typename Visit>
void ZnVisitPreOrder(TZnParseNode *root, Visit visit)
{
    std::vector<TZnParseNode *> stack;
    if (root)
        stack.push_back(root);
    while (!stack.empty()) {
        TZnParseNode *node = stack.back();
        stack.pop_back();
        visit(node);
        if (node->Next)
            stack.push_back(node->Next);
        for (int i = 2; i >= 0; --i)
            if (node->Children[i])
                stack.push_back(node->Children[i]);
    }
}

// Children 0 to 2, then the node, then its Next chain; without recursion.
template <typename Visit>
void ZnVisitPostOrder(TZnParseNode *root, Visit visit)
{
    struct Frame
    {
        TZnParseNode *node;
        bool expanded;
    };
    std::vector<Frame> stack;
    if (root)
        stack.push_back({root, false});
    while (!stack.empty()) {
        Frame &top = stack.back();
        TZnParseNode *node = top.node;
        if (top.expanded) {
            stack.pop_back();
            visit(node);
            if (node->Next)
                stack.push_back({node->Next, false});
            continue;
        }
        top.expanded = true;
        for (int i = 2; i >= 0; --i)
            if (node->Children[i])
                stack.push_back({node->Children[i], false});
    }
}
