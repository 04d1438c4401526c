#pragma once
// The one entry to the personnel script compiler: a script with the
// personnel catalogue becomes the items it reads or its statements, in the
// dialect of a database kind or of our connection's engine.

#include "ZnSQLGen_Lib.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TZnScript
{
public:
    // dbKind: 0 SQL Server, 1 Oracle; any other kind generates nothing.
    TZnScript(const QString &script, const TKoFields *fields, const TKoTables *tables, int dbKind);
    // Any of the four dialects, our engines' from their connection.
    TZnScript(const QString &script, const TKoFields *fields, const TKoTables *tables, TZnDialect dialect);
    virtual ~TZnScript() = default;

    // list := the item ids the script reads, sorted, each once, without
    // their sets; emptied for a kind that generates nothing. Script errors
    // raise TZnException.
    void GetItems(QStringList &list) const;
    // list := the statements in execution order; false (list emptied) for a
    // kind that generates nothing. Script errors raise TZnException and
    // leave list untouched.
    bool GenerateSQL(QStringList &list);
    bool GenerateStatements(std::vector<TZnStatement> &list);

    QString SourceTableName;
    QString UserName;
    QString SimpleTableName;
    bool UsePIDKey = false;
    // Output of a generation: the script assigns 查询条件.
    bool HasSearchResult = false;
    // This compilation's own functions (the report variables'), not owned.
    const TZnFunctionList *ExtraFunctions = nullptr;
    // Handed to the generator (TZnSQLGen has their arguments).
    decltype(TZnSQLGen::OnAfterTargetUpdate) OnAfterTargetUpdate;
    decltype(TZnSQLGen::OnBeforeCalcSelect) OnBeforeCalcSelect;
    decltype(TZnSQLGen::OnRuntimeFunction) OnRuntimeFunction;

protected:
    // Called with the generator after analysis, before generation.
    virtual void BeforeGenerate(TZnSQLGen &) {}

private:
    QString FScript;
    const TKoFields *FFields;
    const TKoTables *FTables;
    std::optional<TZnDialect> FDialect;
};

// A search condition's script: the persons its 查询条件 finds go into
// SearchResultTableName (empty: the generator's default table).
class TZnScriptSearch : public TZnScript
{
public:
    using TZnScript::TZnScript;
    QString SearchResultTableName;

protected:
    void BeforeGenerate(TZnSQLGen &gen) override { gen.SearchResultTableName = SearchResultTableName; }
};

// What items a user may see: every item for an administrator, else those
// listed (ids compared without case).
struct TZnUserRights
{
    bool IsAdmin = false;
    QStringList ItemSelect;
};

// No rights object means no restriction.
bool IsItemAllowed(const TZnUserRights *rights, const QString &itemId);
// The process-wide rights object the drill-back window asks; none by default.
void ZnSetUserRights(std::unique_ptr<TZnUserRights> rights);
const TZnUserRights *ZnUserRights();
