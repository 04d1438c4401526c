#pragma once

#include "KoDBClasses.h"
#include "ZnAnalyze_Lib.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>

class TDMConn;
class TZnScript;

// The SQL text a report variable's script gets for a call of one of the run's
// values ("Var" + id): a date quoted (NULL when empty), a number as it is (0
// when empty), a text quoted with inner quotes doubled. Empty for a name
// that is not among values.
QString ReportVarValueText(const TKoFields &values, const QString &functionName);

// The report script variables of a sub-table computed into a table of
// persons: one column per variable (beside CustomPersonID, so the table
// poses as the custom set "报表脚本变量" the scripts name), each filled by
// its script compiled for the connected engine. The four values of the run
// reach the scripts as the functions VarNumStartDate, VarNumEndDate,
// VarRpCurrDW and VarRpCurrPClassIDs.
class TRpScriptVarHelper
{
public:
    explicit TRpScriptVarHelper(TDMConn &conn);
    ~TRpScriptVarHelper();

    // The table, the variables (not owned) and the run's values; the person
    // libraries each become a quoted text, "''" when there are none.
    void SetContext(const QString &tableName, const TKoFields *vars, const QDate &startDate, const QDate &endDate,
                    const QString &currentUnit, const QStringList &personLibraries);
    // Adds the columns and runs every variable's script in order. False when
    // a column cannot be added, a script does not compile or one of its
    // statements fails; Failures then names the variable and the reason.
    bool Execute();
    const QStringList &Failures() const { return FFailures; }
    // The personnel items the scripts read (variables are not items); a
    // script that does not compile gives none.
    QStringList GetItemNames();
    // The same plus the items of one more script, a person condition; its
    // compile error raises TZnException.
    QStringList GetItemNamesWithScript(const QString &script);
    // Runs a person condition's script over the personnel data: the persons
    // its 查询条件 holds for go into resultTable. False when it does not
    // compile, sets no 查询条件 (then nothing of it runs) or a statement
    // fails; Failures then says why.
    bool FindPersons(const QString &script, const QString &resultTable);

private:
    bool PrepareTable();
    bool RunVariable(const TKoField &variable);
    // Compiles and runs one script with the run's values, its failures kept
    // under prefix. With mustSearch a script that sets no 查询条件 is
    // refused before anything runs.
    bool RunScript(TZnScript &script, const QString &prefix, bool mustSearch);
    // The catalogue's built items and sets with the variables as the items of
    // the pseudo set tableName.
    void ScriptCatalogue(const QString &tableName, TKoFields &fields, TKoTables &tables);
    void LoadCatalogue();
    QStringList ItemsOf(const QString &script, const TKoFields &fields, const TKoTables &tables) const;

    TDMConn &FConn;
    QString FTableName;
    const TKoFields *FVars = nullptr;
    TKoFields FBuiltIns;
    TZnFunctionList FVarFunctions;
    std::unique_ptr<TKoDBFields> FDBFields;
    std::unique_ptr<TKoDBTables> FDBTables;
    QStringList FFailures;
};
