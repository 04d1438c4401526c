/*
 * Runs one script through parsing, the name and search-condition pass and the type pass, in that
 * order, and turns the first TZnException into a failed result instead of letting it reach the
 * caller.
 */
#include "ZnCheck_Lib.h"

TZnCheckResult ZnCheckScript(const QString &script, const TKoFields &fields, const TKoTables &tables, int dbKind,
                             const TZnFunctionList *extra)
{
    TZnCheckResult result;
    TZnParseTree tree;
    TZnAnalyze analyze(&tree, dbKind, extra);
    analyze.Fields = &fields;
    analyze.Tables = &tables;
    try {
        tree.Parse(script);
        analyze.Analyze();
        analyze.CheckTypes();
    } catch (const TZnException &e) {
        result.Message = e.Message();
        // Items and NodeCount keep their defaults on failure, so a partly analysed script reports
        // no references.
        result.Line = e.Line();
        return result;
    }
    result.OK = true;
    result.Items = analyze.ReferencedItems();
    result.NodeCount = tree.NodeCount();
    return result;
}
