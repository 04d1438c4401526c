#pragma once
// The statement generator: a checked script becomes the ordered statements
// that carry it out for every person at once. One core writes every dialect;
// the forms that differ go through the dialect hooks at the end of the class.
//
// Every person in scope gets a row in a scratch table (the declare table)
// whose columns are the declared variables ("PRE_" + name). An assignment
// computes its value for all persons in one statement, under the conditions
// of its enclosing IF and Case statements as a WHERE clause, and stores it in
// a variable's column, a personnel item or the search result table.

#include "ZnAnalyze_Lib.h"
#include "ZnFuncDefine_Lib.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

// What the statement runner does with one generated statement. The SQL
// Server and Oracle texts are all plain; on our engines the personnel
// product's procedures are operations of the runner (ZnScriptRunner_Lib).
enum class TZnStatementKind {
    Plain,
    // Args: set, item, mode, count, result table, declare table, set kind.
    GetItemHistory,
    // Args: set, item, statistic, count, result table, condition, second
    // argument, declare table, set kind.
    SelectItemHistory,
    // Args: set, person selection, mode (1 add, 2 copy, 3 ensure).
    BatProcessRecord,
};

struct TZnStatement
{
    TZnStatementKind Kind = TZnStatementKind::Plain;
    // The statement; for an operation its text as the product's procedure call.
    QString Text;
    QStringList Args;
};

class TZnSQLGen
{
public:
    explicit TZnSQLGen(TZnDialect dialect = TZnDialect::SqlServer);

    // Names the work tables after the computer and this user.
    void SetUserName(const QString &userName);
    // Clears the statements and writes the script's: the prologue (declare
    // table made and filled), one group per statement, the epilogue. Raises
    // TZnException from the statement-producing functions.
    void Generate(TZnParseNode *root, const TZnDeclareList &declares);
    // The item ids the script refers to, sorted, each once.
    QStringList CollectItems(TZnParseNode *root) const;

    const std::vector<TZnStatement> &Statements() const { return FStatements; }
    QStringList StatementTexts() const;
    TZnDialect Dialect() const { return FDialect; }
    QString DeclareTableName() const { return FDeclareTable; }
    // The scratch table of one assignment.
    QString CalcTableName();

    const TKoFields *Fields = nullptr;
    const TKoTables *Tables = nullptr;
    // This compilation's own functions beside the language's (not owned).
    const TZnFunctionList *ExtraFunctions = nullptr;
    QString SourceTableName = QStringLiteral("A01");
    // Empty: "SearchResult_Tbl".
    QString SearchResultTableName;
    bool UsePIDKey = false;
    QString SimpleTableName = QStringLiteral("SimpleTable");
    // Empty: this computer's name.
    QString ComputerName;
    QString UserName;

    // May rewrite the statement that writes a computed value into an item.
    std::function<void(bool flag, const QString &setId, const QString &itemId, QString &sql)> OnAfterTargetUpdate;
    // May rewrite the statement that fills the calc table of an item target.
    std::function<void(bool hasCondition, const QStringList &setIds, QString &sql)> OnBeforeCalcSelect;
    // Writes the text of a function that has no template and no statements.
    std::function<void(const TZnFunctionItem &item, const QStringList &args, QString &text)> OnRuntimeFunction;

private:
    QString NamePrefix();
    QString SearchTable() const;
    void Add(const QString &text);
    void GenPrologue();
    void GenNode(TZnParseNode *node);
    void GenIdentifier(TZnParseNode *node);
    void GenStringLiteral(TZnParseNode *node);
    void GenAssignPersonID(TZnParseNode *node);
    void GenAssignPID(TZnParseNode *node);
    void GenAssignItem(TZnParseNode *node, const QString &value, const QString &cond, const QStringList &items,
                       const QString &from);
    // On our engines, adds this item write to the previous statement when
    // that is safe; false when it is not.
    bool JoinItemWrite(const QString &set, const QString &column, const QString &value, const QString &tail,
                       const QStringList &items);
    // rows: what the write reads besides the declare table, joined to it by A01.
    QString VariableInPlace(const QString &column, const QString &computed, const QString &cond,
                            const QString &rows) const;
    // The rows of from without the declare table when they hold at most one
    // row per person and an update may read them in place; empty otherwise.
    QString PersonRowsInPlace(const QStringList &items, const QString &from) const;
    // On our engines, folds this variable write into the previous one when
    // that is safe; false when it is not.
    bool JoinVariableWrite(const QString &column, const QString &computed, const QString &cond, bool inPlace,
                           const QString &rows, const QStringList &items);
    void DropSpecialColumns(TZnParseNode *assign);
    QString PathCondition(TZnParseNode *node) const;
    QString TranslateFields(const QString &text) const;
    QStringList CollectCondItems(const QString &text) const;
    QString NullDefault(const QString &x, const TKoField &field) const;
    bool IsDirectTarget(const QStringList &items, const QString &targetSet) const;
    // The items are of A01 only (or there are none).
    bool ReadsOnlyTheMainSet(const QStringList &items) const;

    // Part of the functions that produce statements.
    void GenFunction(TZnParseNode *node);
    QString NewSpecialColumn(const QString &function);
    QString PrepareColumn(const QString &column, TZnTokenType type);
    void GenHistory(TZnParseNode *node, const QStringList &args, const QString &column);
    void GenWhere(TZnParseNode *node, const QStringList &args, const QString &column);
    void GenAggregate(TZnParseNode *node, const QStringList &args, const QString &column);
    void GenAggregatePID(TZnParseNode *node, const QStringList &args, const QString &column);
    // The persons of an Exec: pathCondition untranslated.
    QString PersonSelection(const QString &pathCondition) const;
    QString ExecText(TZnParseNode *node, const QStringList &args, const QString &pathCondition);
    QString DeleteText(TZnParseNode *node, const QStringList &args, const QString &pathCondition) const;
    QString WithText(TZnParseNode *node, const QStringList &args, const QString &cond) const;
    // The sets a call's arguments name; raises when one is not set.
    void RequireOnlySet(TZnParseNode *node, const QStringList &args, const QString &set) const;
    QString SetKey(const QString &set) const;
    // "A01", "B01", "person", "unit" or "custom".
    QString SetKind(const QString &set) const;

    // Dialect hooks.
    bool IsEngine() const { return FDialect == TZnDialect::SQLite || FDialect == TZnDialect::PostgreSQL; }
    enum class DropWhat { DeclarePrologue, CalcPrologue, SearchResult, History, SearchResultPID };
    QString DropIfExists(const QString &table, DropWhat what) const;
    QString WorkTableName(const QString &name) const;
    QString DeclaredColumnType(TZnTokenType type) const;
    QString SpecialColumnType(TZnTokenType type) const;
    QString FieldMarker(const QString &set, const QString &item) const;
    QString PIDFieldMarker(const QString &item) const;
    QString IsNullText(const QString &x, const QString &fallback) const;
    QString AddText(const QString &left, const QString &right, TZnTokenType leftType) const;
    QString CalcSelect(const QString &columns, const QString &from);
    QString TargetColumn(const QString &set, const QString &item) const;

    TZnDialect FDialect;
    std::vector<TZnStatement> FStatements;
    const TZnDeclareList *FDeclares = nullptr;
    QString FDeclareTable = QStringLiteral("DeclareTbl");
    QString FNamePrefix;
    QStringList FSpecialColumns;
    int FSpecialCounter = 1;
    // The last direct item write on our engines: the statement count after
    // it, its set, the text after its SET list, the columns it writes and
    // its "column=value" list.
    struct TZnItemWrite
    {
        size_t End = 0;
        QString Set;
        QString Tail;
        QStringList Columns;
        QStringList Assignments;
    };
    TZnItemWrite FLastItemWrite;
    // The last variable write on our engines: the statement count after it,
    // its column, the rows read in place, whether in place, the items read,
    // its branches.
    struct TZnVariableWrite
    {
        size_t End = 0;
        QString Column;
        QString Rows;
        bool InPlace = false;
        QStringList Items;
        QStringList Conds;
        QStringList Values;
    };
    TZnVariableWrite FLastVariableWrite;
    // Operations made by Exec-only functions, by the node whose Exec adds them.
    std::map<const TZnParseNode *, TZnStatement> FExecOperations;
};
