/*
 * Runs personnel scripts against the database, either to fill one column per report variable or to
 * find the persons a condition holds for. SetContext has to come before Execute, since it names
 * the table, the variables and the values of the run. Execute adds the columns and then runs the
 * scripts one by one, compiled against a catalogue in which the variables pose as items of that
 * table. Both ways end in RunScript, which hands the run's values to the script by callback and
 * gathers errors in FFailures. The item queries compile the scripts without running them.
 */
#include "RpScriptVar_Lib.h"

#include "DMConnUnt.h"
#include "PublicVar_Lib.h"
#include "SqlDialect.h"
#include "ZnConst_Lib.h"
#include "ZnFuncDefine_Lib.h"
#include "ZnScriptRunner_Lib.h"
#include "ZnScript_Lib.h"

#include <QRegularExpression>

namespace {

const QString VarSetName = QStringLiteral("报表脚本变量");
// The pseudo set's id while only items are gathered.
const QString GatherTableName = QStringLiteral("__1__");

QString Quoted(QString text)
{
    return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Variable ids become column names as they are.
bool IsPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

QString ColumnType(const TKoField &variable, const SqlDialect &dialect)
{
    if (variable.IsNumberType())
        return QStringLiteral("float");
    if (variable.IsDateType())
        return dialect.DateTimeType();
    if (variable.IsMemoType())
        return dialect.MemoType();
    // A length of 0 or less becomes 1, as varchar needs a positive length.
    return QStringLiteral("varchar(%1)").arg(std::max(variable.FieldLen, 1));
}

} // namespace

// The match ignores case and the first hit wins, so varnumstartdate finds the id NumStartDate. The
// type decides the form, a date being tested before a number.
QString ReportVarValueText(const TKoFields &values, const QString &functionName)
{
    for (int i = 0; i < values.Count(); ++i) {
        const TKoField &value = *values.GetField(i);
        if (functionName.compare(QStringLiteral("Var") + value.FieldID, Qt::CaseInsensitive) != 0)
            continue;
        if (value.IsDateType())
            return value.Reserve.isEmpty() ? QStringLiteral("NULL") : Quoted(value.Reserve);
        if (value.IsNumberType())
            return value.Reserve.isEmpty() ? QStringLiteral("0") : value.Reserve;
        return Quoted(value.Reserve);
    }
    return {};
}

TRpScriptVarHelper::TRpScriptVarHelper(TDMConn &conn) : FConn(conn)
{
    GetReportVarBuiltIns(FBuiltIns);
    AddVarFunctions(FVarFunctions, FBuiltIns);
}

TRpScriptVarHelper::~TRpScriptVarHelper() = default;

// vars is kept as a pointer and read again by Execute and GetItemNames, so the list must stay
// alive until then.
void TRpScriptVarHelper::SetContext(const QString &tableName, const TKoFields *vars, const QDate &startDate,
                                    const QDate &endDate, const QString &currentUnit,
                                    const QStringList &personLibraries)
{
    FTableName = tableName;
    FVars = vars;
    QStringList libraries;
    for (const QString &id : personLibraries)
        libraries << Quoted(id);
    // values[i] goes to built-in i, so this order and the count of four must match
    // GetReportVarBuiltIns. An invalid date gives an empty text, which a date value passes on as
    // NULL.
    const QString values[] = {startDate.toString(Qt::ISODate), endDate.toString(Qt::ISODate), currentUnit,
                              libraries.isEmpty() ? QStringLiteral("''") : libraries.join(u',')};
    for (int i = 0; i < FBuiltIns.Count(); ++i)
        FBuiltIns.GetField(i)->Reserve = values[i];
}

bool TRpScriptVarHelper::Execute()
{
    FFailures.clear();
    if (!FVars || FVars->Count() == 0)
        return true;
    // The columns all exist before the first script runs, so a script can name another variable;
    // what it finds there depends on the order, as later variables are still unfilled.
    if (!PrepareTable())
        return false;
    for (int i = 0; i < FVars->Count(); ++i)
        if (!RunVariable(*FVars->GetField(i)))
            return false;
    return true;
}

bool TRpScriptVarHelper::PrepareTable()
{
    const SqlDialect &dialect = FConn.Dialect();
    QStringList statements{dialect.AddColumn(FTableName, QStringLiteral("CustomPersonID varchar(10)")),
                           QStringLiteral("UPDATE %1 SET CustomPersonID=PersonID").arg(FTableName)};
    for (int i = 0; i < FVars->Count(); ++i) {
        const TKoField &variable = *FVars->GetField(i);
        // No statement has run yet, so an invalid id leaves the table as it was.
        if (!IsPlainName(variable.FieldID)) {
            FFailures << QStringLiteral("报表脚本变量“%1”的标识“%2”无效").arg(variable.FieldName, variable.FieldID);
            return false;
        }
        statements << dialect.AddColumn(FTableName, variable.FieldID + u' ' + ColumnType(variable, dialect));
    }
    for (const QString &sql : std::as_const(statements))
        if (!FConn.ExecSQL(sql)) {
            FFailures << QStringLiteral("报表脚本变量的列无法加入：") + FConn.LastErrorText();
            return false;
        }
    return true;
}

bool TRpScriptVarHelper::RunVariable(const TKoField &variable)
{
    if (variable.Reserve.trimmed().isEmpty())
        return true;
    const QString prefix = QStringLiteral("报表脚本变量“%1”：").arg(variable.FieldName);
    // The script gets pointers to these two, so they must live until RunScript returns.
    TKoFields fields;
    TKoTables tables;
    ScriptCatalogue(FTableName, fields, tables);
    TZnScript script(variable.Reserve, &fields, &tables, ZnDialectOf(FConn));
    script.SourceTableName = FTableName;
    script.SimpleTableName = FTableName;
    return RunScript(script, prefix, false);
}

bool TRpScriptVarHelper::FindPersons(const QString &script, const QString &resultTable)
{
    FFailures.clear();
    // Until this has run the two catalogue pointers are null. The search sees the plain catalogue,
    // without the variables.
    LoadCatalogue();
    TZnScriptSearch search(script, FDBFields.get(), FDBTables.get(), ZnDialectOf(FConn));
    search.SearchResultTableName = resultTable;
    return RunScript(search, QStringLiteral("人员条件："), true);
}

bool TRpScriptVarHelper::RunScript(TZnScript &script, const QString &prefix, bool mustSearch)
{
    script.UserName = LoginGlobals().CurrentUser.toUpper();
    script.ExtraFunctions = &FVarFunctions;
    // The value is looked up when the script asks for it, so FBuiltIns must hold this run's values
    // by then; a name not found gives an empty text.
    script.OnRuntimeFunction = [this](const TZnFunctionItem &item, const QStringList &, QString &text) {
        text = ReportVarValueText(FBuiltIns, item.Name);
    };
    try {
        std::vector<TZnStatement> statements;
        if (!script.GenerateStatements(statements)) {
            FFailures << prefix + QStringLiteral("脚本无法生成语句");
            return false;
        }
        // Tested after generation, when HasSearchResult is known, and before ZnRunStatements, so a
        // script without a condition changes no data.
        if (mustSearch && !script.HasSearchResult) {
            FFailures << prefix + QStringLiteral("脚本没有给出查询条件");
            return false;
        }
        for (const TZnRunFailure &failure : ZnRunStatements(FConn, statements))
            FFailures << prefix + failure.Error + u'\n' + failure.Statement;
    } catch (const TZnException &error) {
        FFailures << prefix + error.Message();
    } catch (const std::exception &error) {
        FFailures << prefix + QString::fromStdString(error.what());
    }
    // Counts failures from before this call too, which is why Execute and FindPersons clear the
    // list first.
    return FFailures.isEmpty();
}

void TRpScriptVarHelper::LoadCatalogue()
{
    if (FDBFields)
        return;
    // Loaded into locals and handed over together: if a load throws, FDBFields stays null and the
    // next call tries again.
    auto fields = std::make_unique<TKoDBFields>();
    auto tables = std::make_unique<TKoDBTables>();
    fields->LoadItems(FConn, QStringLiteral("Selected='1'"));
    tables->LoadSets(FConn, QStringLiteral("Selected='1'"));
    FDBFields = std::move(fields);
    FDBTables = std::move(tables);
}

void TRpScriptVarHelper::ScriptCatalogue(const QString &tableName, TKoFields &fields, TKoTables &tables)
{
    LoadCatalogue();
    fields.AddFields(*FDBFields, true);
    for (int i = 0; FVars && i < FVars->Count(); ++i) {
        TKoField *added = fields.Add();
        added->Assign(*FVars->GetField(i));
        added->OwnerTable = tableName;
    }
    tables.AddTables(*FDBTables, true);
    TKoTable *pseudo = tables.Add();
    // Scripts write the set by its name; its id is the real table, so a resolved reference points
    // at the actual column.
    pseudo->SetID = tableName;
    pseudo->SetName = VarSetName;
    pseudo->DBType = QStringLiteral("-1");
}

QStringList TRpScriptVarHelper::ItemsOf(const QString &script, const TKoFields &fields, const TKoTables &tables) const
{
    TZnScript compiler(script, &fields, &tables, ZnDialectOf(FConn));
    compiler.UserName = LoginGlobals().CurrentUser.toUpper();
    compiler.ExtraFunctions = &FVarFunctions;
    QStringList ids, items;
    compiler.GetItems(ids);
    // FDBFields holds no variables, so this test drops them from the items. The caller must have
    // loaded it.
    for (const QString &id : std::as_const(ids))
        if (FDBFields->FieldByID(id) && !items.contains(id, Qt::CaseInsensitive))
            items << id;
    return items;
}

QStringList TRpScriptVarHelper::GetItemNames()
{
    QStringList items;
    TKoFields fields;
    TKoTables tables;
    ScriptCatalogue(GatherTableName, fields, tables);
    for (int i = 0; FVars && i < FVars->Count(); ++i) {
        const QString &script = FVars->GetField(i)->Reserve;
        if (script.trimmed().isEmpty())
            continue;
        // Caught per script, so one that fails to compile does not hide the items of the others.
        try {
            for (const QString &id : ItemsOf(script, fields, tables))
                if (!items.contains(id, Qt::CaseInsensitive))
                    items << id;
        } catch (const TZnException &error) {
            qWarning("report variable not compiled: %s", qPrintable(error.Message()));
        }
    }
    return items;
}

QStringList TRpScriptVarHelper::GetItemNamesWithScript(const QString &script)
{
    QStringList items = GetItemNames();
    if (script.trimmed().isEmpty())
        return items;
    // Outside a try, so a compile error reaches the caller. GetItemNames has loaded the catalogue
    // by now, even with no variables.
    for (const QString &id : ItemsOf(script, *FDBFields, *FDBTables))
        if (!items.contains(id, Qt::CaseInsensitive))
            items << id;
    return items;
}
