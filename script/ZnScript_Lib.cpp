/*
 * Puts parsing, analysis and generation behind one object. Each request checks the script afresh
 * and hands the tree to a new generator set up from the object's public fields, so these must be
 * filled in before the call. Without a dialect a request ends before parsing, and even a faulty
 * script then raises nothing. The process-wide user rights are also held here.
 */
#include "ZnScript_Lib.h"

namespace {

std::optional<TZnDialect> DialectOfKind(int dbKind)
{
    switch (dbKind) {
    case zdkSqlServer: return TZnDialect::SqlServer;
    case zdkOracle: return TZnDialect::Oracle;
    default: return std::nullopt;
    }
}

// A script parsed, analysed and type-checked for the dialect.
struct Checked
{
    // Construction runs the whole check, so a Checked object that exists has passed it. The
    // catalogue and key setting must be in place before Analyze reads them.
    Checked(const QString &script, const TKoFields *fields, const TKoTables *tables, TZnDialect dialect, bool pidKey,
            const TZnFunctionList *extra)
        // Our engines call the functions by their SQL Server names.
        : analyze(&tree, dialect == TZnDialect::Oracle ? zdkOracle : zdkSqlServer, extra)
    {
        analyze.Fields = fields;
        analyze.Tables = tables;
        analyze.UsePIDKey = pidKey;
        tree.Parse(script);
        analyze.Analyze();
        analyze.CheckTypes();
    }
    // Must stay declared before analyze, which receives its address in the initializer list and is
    // destroyed first.
    TZnParseTree tree;
    TZnAnalyze analyze;
};

std::unique_ptr<TZnUserRights> &Rights()
{
    static std::unique_ptr<TZnUserRights> rights;
    return rights;
}

} // namespace

TZnScript::TZnScript(const QString &script, const TKoFields *fields, const TKoTables *tables, int dbKind)
    : FScript(script), FFields(fields), FTables(tables), FDialect(DialectOfKind(dbKind))
{}

TZnScript::TZnScript(const QString &script, const TKoFields *fields, const TKoTables *tables, TZnDialect dialect)
    : FScript(script), FFields(fields), FTables(tables), FDialect(dialect)
{}

void TZnScript::GetItems(QStringList &list) const
{
    // Cleared before the check, so a script error leaves the list empty here, unlike in the
    // generating functions.
    list.clear();
    if (!FDialect)
        return;
    Checked checked(FScript, FFields, FTables, *FDialect, UsePIDKey, ExtraFunctions);
    TZnSQLGen gen(*FDialect);
    gen.Fields = FFields;
    gen.Tables = FTables;
    gen.UsePIDKey = UsePIDKey;
    list = gen.CollectItems(checked.tree.Root());
}

bool TZnScript::GenerateStatements(std::vector<TZnStatement> &list)
{
    if (!FDialect) {
        list.clear();
        return false;
    }
    Checked checked(FScript, FFields, FTables, *FDialect, UsePIDKey, ExtraFunctions);
    HasSearchResult = checked.analyze.HasSearchResult;
    TZnSQLGen gen(*FDialect);
    gen.Fields = FFields;
    gen.Tables = FTables;
    gen.ExtraFunctions = ExtraFunctions;
    // An empty name keeps the generator's own default, "A01"; SimpleTableName is treated the same
    // way.
    if (!SourceTableName.isEmpty())
        gen.SourceTableName = SourceTableName;
    gen.SetUserName(UserName);
    gen.OnAfterTargetUpdate = OnAfterTargetUpdate;
    gen.OnBeforeCalcSelect = OnBeforeCalcSelect;
    gen.OnRuntimeFunction = OnRuntimeFunction;
    gen.UsePIDKey = UsePIDKey;
    if (!SimpleTableName.isEmpty())
        gen.SimpleTableName = SimpleTableName;
    // Comes after the fields are copied, so that an override has the last word on the generator's
    // settings.
    BeforeGenerate(gen);
    gen.Generate(checked.tree.Root(), checked.analyze.GetDeclareList());
    list = gen.Statements();
    return true;
}

bool TZnScript::GenerateSQL(QStringList &list)
{
    std::vector<TZnStatement> statements;
    const bool generated = GenerateStatements(statements);
    list.clear();
    // Only the texts survive here. An operation appears as its procedure call without Args, so
    // running it on our engines needs GenerateStatements.
    for (const TZnStatement &s : statements)
        list << s.Text;
    return generated;
}

bool IsItemAllowed(const TZnUserRights *rights, const QString &itemId)
{
    return !rights || rights->IsAdmin || rights->ItemSelect.contains(itemId, Qt::CaseInsensitive);
}

void ZnSetUserRights(std::unique_ptr<TZnUserRights> rights)
{
    Rights() = std::move(rights);
}

const TZnUserRights *ZnUserRights()
{
    // The pointer is borrowed: the next ZnSetUserRights destroys the object, so callers must not
    // keep it.
    return Rights().get();
}
