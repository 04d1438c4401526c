// The script functions that produce statements of their own: history reads,
// conditions and statistics into special columns of the declare table, and
// the statement functions that stand inside Exec.

#include "ZnSQLGen_Lib.h"

#include "ZnCreateJoinSQL_Lib.h"
#include "ZnUtils_Lib.h"

namespace {

bool IsOneOf(const QString &name, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        if (SameTextAscii(name, QString::fromLatin1(n)))
            return true;
    return false;
}

// Climbs through any number of levels, so a function deep inside the argument of an Exec finds it.
// It needs the Parent links that the tree sets after parsing.
TZnParseNode *ExecAncestor(TZnParseNode *node)
{
    for (TZnParseNode *p = node->Parent; p; p = p->Parent)
        if (p->Kind == ttExec)
            return p;
    return nullptr;
}

// The sets of the markers "[set.item]" in texts, each once, in order.
QStringList MarkerSets(const QStringList &texts)
{
    // Brackets inside single quotes are text and not markers; a doubled quote flips the flag twice
    // and leaves it as it was. For "[A10.X]>1 And [a10.Y]='[A20.Z]'" the result is A10 alone: the
    // second marker differs only in case, the third is quoted. A bracket without a dot names no
    // set and is skipped.
    QStringList sets;
    for (const QString &text : texts) {
        qsizetype pos = 0;
        bool quoted = false;
        for (; pos < text.size(); ++pos) {
            if (text[pos] == u'\'')
                quoted = !quoted;
            if (quoted || text[pos] != u'[')
                continue;
            const qsizetype close = text.indexOf(u']', pos);
            if (close < 0)
                break;
            const QString marker = text.mid(pos, close - pos + 1);
            if (marker.contains(u'.') && !sets.contains(GetItemSetID(marker), Qt::CaseInsensitive))
                sets << GetItemSetID(marker);
            pos = close;
        }
    }
    return sets;
}

// A result or set argument of With: without enclosing quotes or brackets.
QString StripEnclosing(const QString &arg)
{
    // The first character alone decides; then one character is cut at both ends, so 'A10' gives
    // A10 and [A10.X] gives A10.X. Text that starts otherwise is only trimmed.
    const QString t = arg.trimmed();
    return t.startsWith(u'\'') || t.startsWith(u'[') ? t.mid(1, t.size() - 2) : t;
}

} // namespace

QString TZnSQLGen::SetKey(const QString &set) const
{
    // The column that holds the person in a set. A set that is unknown, or one kept by unit, also
    // gets PersonID, so callers sort out unit sets themselves.
    const TKoTable *table = Tables ? Tables->TableByID(set) : nullptr;
    return table && table->DBType.startsWith(u'-') ? QStringLiteral("CustomPersonID") : QStringLiteral("PersonID");
}

QString TZnSQLGen::SetKind(const QString &set) const
{
    // The two main sets are tested by name before the table's own properties, so they are reported
    // as themselves. A set that is not found counts as "person".
    const TKoTable *table = Tables ? Tables->TableByID(set) : nullptr;
    if (SameTextAscii(set, QStringLiteral("A01")) || SameTextAscii(set, QStringLiteral("B01")))
        return set.toUpper();
    if (table && table->DBType.startsWith(u'-'))
        return QStringLiteral("custom");
    return table && table->IsUnitSet() ? QStringLiteral("unit") : QStringLiteral("person");
}

void TZnSQLGen::RequireOnlySet(TZnParseNode *node, const QStringList &args, const QString &set) const
{
    // The statements built here read a single set, and a marker of another one would name a column
    // that is not in their FROM. Texts without markers pass.
    for (const QString &other : MarkerSets(args))
        if (!SameTextAscii(other, set))
            ZnRaiseError(node->Line, ZnMsg::SetNotReadable.arg(node->Text, other), node->Text);
}

// Replaces the Text of a call by the SQL that stands for it. The arguments must have their final
// Text already, so children have to be handled before their parent. Functions that need statements
// of their own get a special column of the declare table, filled by those statements, and the call
// becomes the column's name. A name that no branch below takes keeps its Text.
void TZnSQLGen::GenFunction(TZnParseNode *node)
{
    const QString name = node->Text;
    QStringList args;
    for (const TZnParseNode *arg = node->Children[0]; arg; arg = arg->Next) {
        // Oracle reads a date computed by a function through its text form.
        if (FDialect == TZnDialect::Oracle && arg->Kind == ttFunc && arg->DataType == ttDate && !arg->Text.isEmpty())
            args << QStringLiteral("To_Date(") + arg->Text + QStringLiteral(", 'YYYY-MM-DD')");
        else
            args << arg->Text;
    }
    // Functions that are mere SQL expressions end here; the ones below need statements, the tree
    // or state of the generator.
    if (const std::optional<QString> text = ZnFunctionText(FDialect, {name, args, node->Line})) {
        node->Text = *text;
        return;
    }
    if (IsOneOf(name, {"Get", "Select", "SelectEx", "SelectCount", "GetEx"})) {
        const QString column = NewSpecialColumn(name);
        GenHistory(node, args, column);
        node->Text = column;
    } else if (SameTextAscii(name, QStringLiteral("Where"))) {
        // The column holds 1 or 0, so the call turns into a comparison that can stand as a
        // condition, such as (Spc_Where_3=1) when the counter is at 3.
        const QString column = NewSpecialColumn(name);
        GenWhere(node, args, column);
        node->Text = u'(' + column + QStringLiteral("=1)");
    } else if (IsAggregateFunction(name)) {
        const QString column = NewSpecialColumn(name);
        if (UsePIDKey)
            GenAggregatePID(node, args, column);
        else
            GenAggregate(node, args, column);
        node->Text = column;
    } else if (IsOneOf(name,
                       {"BatAddRecord", "BatCopyRecord", "EnsureTableData", "ChangePersonDB", "DeleteTableData",
                        "DeleteTableCurrData", "With"})) {
        // The call must be the direct argument of Exec, since its text is a whole statement and
        // cannot be part of an expression.
        if (!node->Parent || node->Parent->Kind != ttExec)
            ZnRaiseError(node->Line, ZnMsg::ExecOnlySyntax.arg(name, name), name);
        // WithText puts the condition into its SQL as it comes, so it is translated here. ExecText
        // gets it untranslated, because PersonSelection first collects the items from it and
        // translates it itself.
        const QString cond = PathCondition(node->Parent);
        node->Text = SameTextAscii(name, QStringLiteral("With")) ? WithText(node, args, TranslateFields(cond))
                                                                 : ExecText(node, args, cond);
    } else if (IsOneOf(name, {"CurrentPerson", "DataTableName"})) {
        // Unlike the functions above, these may stand at any depth inside the Exec, for instance
        // as an argument of another call.
        TZnParseNode *exec = ExecAncestor(node);
        if (!exec)
            ZnRaiseError(node->Line, ZnMsg::ExecOnly.arg(name), name);
        if (SameTextAscii(name, QStringLiteral("CurrentPerson"))) {
            node->Text = PersonSelection(PathCondition(exec));
        } else if (UsePIDKey || FDialect == TZnDialect::Oracle) {
            node->Text = SimpleTableName;
        } else {
            // Without the PID key the answer is the first set whose DBType starts with "-"; when
            // there is none the text stays empty.
            node->Text.clear();
            for (int i = 0; Tables && i < Tables->Count(); ++i)
                if (Tables->GetTable(i)->DBType.startsWith(u'-')) {
                    node->Text = Tables->GetTable(i)->SetID;
                    break;
                }
        }
    } else if (SameTextAscii(name, QStringLiteral("GetCurrUserName"))) {
        node->Text = ZnQuoteLiteral(UserName);
    } else if (OnRuntimeFunction) {
        // The general function list goes before ExtraFunctions, so an extra function cannot
        // replace one of the same name. The callback writes the text; what it leaves empty makes
        // the call empty.
        const TZnFunctionItem *item = ZnScriptFunctions().FindFunction(name);
        if (!item && ExtraFunctions)
            item = ExtraFunctions->FindFunction(name);
        if (item) {
            QString text;
            OnRuntimeFunction(*item, args, text);
            node->Text = text;
        }
    }
}

QString TZnSQLGen::NewSpecialColumn(const QString &function)
{
    // The running number keeps two calls of the same function apart, as in Spc_Get_0 and
    // Spc_Get_1. The name is also recorded in FSpecialColumns.
    const QString column = QStringLiteral("Spc_") + function + u'_' + QString::number(FSpecialCounter++);
    FSpecialColumns << column;
    return column;
}

// Adds the column and fills it with the fallback of its type. The returned statement is not added
// here: it sets the fallback again where the column is NULL, and the caller must add it last,
// after the update that may have written NULLs, such as a sum over no rows.
QString TZnSQLGen::PrepareColumn(const QString &column, TZnTokenType type)
{
    Add(QStringLiteral("ALTER TABLE ") + FDeclareTable + QStringLiteral(" ADD ") + column + u' '
        + SpecialColumnType(type));
    QString fallback;
    // Dates have no neutral value and stay NULL, which makes the closing statement harmless for
    // them.
    switch (type) {
    case ttInteger:
    case ttBoolean: fallback = QStringLiteral("0"); break;
    case ttFloat: fallback = QStringLiteral("0.0"); break;
    case ttDate: fallback = QStringLiteral("NULL"); break;
    default: fallback = QStringLiteral("''"); break;
    }
    const QString reset =
        QStringLiteral("UPDATE ") + FDeclareTable + QStringLiteral(" SET ") + column + u'=' + fallback;
    Add(reset);
    return reset + QStringLiteral(" WHERE ") + column + QStringLiteral(" IS NULL");
}

// Fills the column by way of a work table: a stored procedure is told to write the history into
// it, an update copies the value to the declare table by PersonID, and the work table is dropped.
// These statements depend on that order.
void TZnSQLGen::GenHistory(TZnParseNode *node, const QStringList &args, const QString &column)
{
    const QString name = node->Text;
    const TZnCall call{name, args, node->Line};
    const QString closing = PrepareColumn(column, node->DataType);
    // Built from the special column, whose number is unique, so two history calls in one script do
    // not share a work table. It is dropped before use as well, in case an earlier run left it
    // behind.
    const QString h = WorkTableName(QStringLiteral("TC_") + NamePrefix() + u'_' + column);
    Add(DropIfExists(h, DropWhat::History));
    const QString set = GetItemSetID(args[0]);
    const QString item = GetItemID(args[0]);
    const bool oracle = FDialect == TZnDialect::Oracle;
    TZnStatement history;
    if (SameTextAscii(name, QStringLiteral("Get"))) {
        // The count is raised to at least 1, and the third argument is 2 or else 1: Get(item, 0,
        // 3) works as Get(item, 1, 1). The procedure takes these two in the opposite order, m
        // before n.
        const int n = qMax(ZnIntegerArg(call, 1), 1);
        const int m = ZnIntegerArg(call, 2) == 2 ? 2 : 1;
        const QString arguments = u'\'' + set + QStringLiteral("',") + u'\'' + item + QStringLiteral("',")
            + QString::number(m) + u',' + QString::number(n) + u','
            + QStringLiteral("'A01.PersonID IN (Select PersonID From ") + FDeclareTable + QStringLiteral(")',") + u'\''
            + h + QStringLiteral("','',0,0");
        history.Text = oracle ? QStringLiteral("{ CALL sp_GetItemHistory(") + arguments + QStringLiteral(") }")
                              : QStringLiteral("EXEC sp_GetItemHistory ") + arguments;
        history.Kind = TZnStatementKind::GetItemHistory;
        // The same values as in the call text, but apart, so that an engine need not take the text
        // to pieces. SetKind tells it how the set is keyed.
        history.Args = QStringList{set, item, QString::number(m), QString::number(n), h, FDeclareTable, SetKind(set)};
    } else {
        const bool getEx = SameTextAscii(name, QStringLiteral("GetEx"));
        const bool selectEx = SameTextAscii(name, QStringLiteral("SelectEx"));
        // The condition stands at a different place in each function: Select(item, condition,
        // statistic), SelectEx(item, second, condition, statistic), SelectCount(item, condition),
        // GetEx(item, count, direction, condition). The second condition exists for SelectEx only
        // and is empty otherwise.
        const QString condition = TranslateFields(args[getEx ? 3 : selectEx ? 2 : 1]);
        const QString second = selectEx ? TranslateFields(args[1]) : QString();
        QString statistic = SameTextAscii(name, QStringLiteral("Select")) ? args[2] : selectEx ? args[3] : QString();
        if (statistic.startsWith(u'\''))
            statistic = statistic.mid(1, statistic.size() - 2);
        // An unknown or missing statistic falls back to First. SelectCount and GetEx have none in
        // their arguments and set their own just below.
        if (!IsOneOf(statistic, {"First", "Last", "Sum", "Avg", "Max", "Min", "Count"}))
            statistic = QStringLiteral("First");
        QString count = QStringLiteral("0");
        if (SameTextAscii(name, QStringLiteral("SelectCount")))
            statistic = QStringLiteral("Count");
        if (getEx) {
            count = QString::number(ZnIntegerArg(call, 1));
            // Only the exact text 1 reads from the front; any other third argument reads from the
            // back.
            statistic = args[2] == QLatin1String("1") ? QStringLiteral("FirstN") : QStringLiteral("LastN");
        }
        // The conditions go in as quoted literals, because the procedure receives them as text.
        // The person filter names the set itself, so the set must have a PersonID column there.
        const QString arguments = u'\'' + set + QStringLiteral("',") + u'\'' + item + QStringLiteral("',") + u'\''
            + statistic + QStringLiteral("',") + count + u',' + u'\'' + set
            + QStringLiteral(".PersonID IN (Select PersonID From ") + FDeclareTable + QStringLiteral(")',") + u'\'' + h
            + QStringLiteral("',") + ZnQuoteLiteral(condition) + QStringLiteral(",'") + FDeclareTable + u'\'' + u','
            + ZnQuoteLiteral(second) + QStringLiteral(",0");
        history.Text = oracle ? QStringLiteral("{CALL sp_SelectItemHistoryEx(") + arguments + QStringLiteral(") }")
                              : QStringLiteral("EXEC sp_SelectItemHistoryEx ") + arguments;
        history.Kind = TZnStatementKind::SelectItemHistory;
        history.Args = QStringList{set, item, statistic, count, h, condition, second, FDeclareTable, SetKind(set)};
    }
    // Without an engine the statement is run from its text alone, so the kind and the separate
    // values are dropped.
    if (!IsEngine()) {
        history.Kind = TZnStatementKind::Plain;
        history.Args.clear();
    }
    // Pushed directly and not through Add, which takes only a text and would lose Kind and Args.
    FStatements.push_back(history);
    // The Oracle form has no WHERE on the outer update, so a person without a row in the work
    // table gets NULL, which the closing statement turns into the fallback. The two join forms
    // touch only persons found there and leave the others on the fallback set by PrepareColumn.
    if (oracle)
        Add(QStringLiteral("UPDATE ") + FDeclareTable + QStringLiteral(" t1 SET ") + column
            + QStringLiteral(" = ( SELECT ") + item + QStringLiteral(" FROM ") + h
            + QStringLiteral(" t2 Where t1.PersonID=t2.PersonID) "));
    else if (FDialect == TZnDialect::SqlServer)
        Add(QStringLiteral("UPDATE ") + FDeclareTable + QStringLiteral(" SET ") + column + QStringLiteral(" = ") + item
            + QStringLiteral(" FROM ") + FDeclareTable + QStringLiteral(" t1,") + h
            + QStringLiteral(" t2 Where t1.PersonID=t2.PersonID"));
    else
        Add(QStringLiteral("UPDATE ") + FDeclareTable + QStringLiteral(" SET ") + column + QStringLiteral(" = t2.")
            + item + QStringLiteral(" FROM ") + h + QStringLiteral(" t2 WHERE ") + FDeclareTable
            + QStringLiteral(".PersonID=t2.PersonID"));
    Add(DropIfExists(h, DropWhat::History));
    // Has to follow the copy, since it repairs the NULLs that the copy may bring in.
    Add(closing);
}

// Marks with 1 the rows of the declare table whose person meets the condition, and the others with
// 0. With the PID key the condition is tested in SimpleTableName; otherwise in the one set that
// its markers name.
void TZnSQLGen::GenWhere(TZnParseNode *node, const QStringList &args, const QString &column)
{
    const QString closing = PrepareColumn(column, ttBoolean);
    const QString h = WorkTableName(QStringLiteral("TC_") + NamePrefix() + u'_' + column);
    Add(DropIfExists(h, DropWhat::History));
    const QString cond = TranslateFields(args[0]);
    if (UsePIDKey) {
        Add(QStringLiteral("UPDATE ") + FDeclareTable + QStringLiteral(" SET ") + column
            + QStringLiteral("= CASE WHEN PID IN (SELECT PID FROM ") + SimpleTableName + QStringLiteral(" WHERE ")
            + cond + QStringLiteral(") THEN 1 ELSE 0 END"));
    } else {
        const QStringList sets = MarkerSets(args);
        // A condition without markers is tested on A01. One that names two sets is refused by the
        // next line, since the subselect reads a single table.
        const QString set = sets.isEmpty() ? QStringLiteral("A01") : sets.first();
        RequireOnlySet(node, args, set);
        const TKoTable *table = Tables ? Tables->TableByID(set) : nullptr;
        QString sel;
        // A person set answers with its PersonID and a custom set with CustomPersonID. Any other
        // is read as a unit set: it yields units, and A01 turns them into persons by B0001, so
        // everyone in a matching unit is marked.
        if (sets.isEmpty() || (table && table->IsPersonSet()))
            sel = QStringLiteral("Select PersonID From ") + set + QStringLiteral(" Where ") + cond;
        else if (SetKey(set) == QLatin1String("CustomPersonID"))
            sel = QStringLiteral("Select CustomPersonID From ") + set + QStringLiteral(" Where ") + cond;
        else
            sel = QStringLiteral("Select PersonID From A01 Where B0001 IN (Select UnitID From ") + set
                + QStringLiteral(" Where ") + cond + u')';
        Add(QStringLiteral("Update ") + FDeclareTable + QStringLiteral(" Set ") + column
            + QStringLiteral("= CASE When PersonID in (") + sel + QStringLiteral(") Then 1 Else 0 End"));
    }
    Add(DropIfExists(h, DropWhat::History));
    Add(closing);
}

// Computes one figure over all persons in the declare table and writes it to every row: the
// subselect is not tied to the row being updated. The WHERE is built in steps, first the scope,
// then the current record, then the script's own condition, and the later steps rely on a WHERE
// being there already.
void TZnSQLGen::GenAggregate(TZnParseNode *node, const QStringList &args, const QString &column)
{
    const QString name = node->Text;
    const QString closing = PrepareColumn(column, node->DataType);
    // Only the first argument chooses the set; the optional condition must then stay within it,
    // which RequireOnlySet checks over all arguments.
    const QStringList firstSets = MarkerSets({args[0]});
    const QString set = firstSets.isEmpty() ? QStringLiteral("A01") : firstSets.first();
    RequireOnlySet(node, args, set);
    const QString expr = TranslateFields(args[0]);
    const QString agg = GetAggregateBaseName(name);
    const QString d = FDeclareTable;
    // Count counts the rows of the set and does not use the expression, except to find the set.
    QString sel = SameTextAscii(name, QStringLiteral("Count"))
        ? QStringLiteral("SELECT COUNT(*) FROM ") + set
        : QStringLiteral("SELECT ") + agg + u'(' + expr + u')' + QStringLiteral(" FROM ") + set;
    const TKoTable *table = Tables ? Tables->TableByID(set) : nullptr;
    const bool custom = SetKey(set) == QLatin1String("CustomPersonID");
    const bool personSet = table && table->IsPersonSet();
    // The units of the persons in the declare table, for sets that are kept by unit and have no
    // person to compare with.
    const QString inScope =
        QStringLiteral("(SELECT B0001 FROM A01 WHERE PersonID IN (SELECT PersonID FROM ") + d + QStringLiteral("))");
    if (SameTextAscii(set, QStringLiteral("B01")))
        sel += QStringLiteral(" WHERE B01.UnitID IN ") + inScope;
    else if (SameTextAscii(set, QStringLiteral("A01")) || personSet || custom) {
        // A custom set is keyed by its person, one row each. Our engines'
        // work table holds each person once: the scope alone filters there,
        // the join to it would only filter again.
        const QString key =
            SameTextAscii(set, QStringLiteral("A01")) ? QStringLiteral("A01.PersonID") : set + u'.' + SetKey(set);
        // Both branches end with the key, and the line after them completes it. For set A10
        // outside an engine this gives FROM A10,d T2 WHERE A10.PersonID=T2.PersonID AND
        // A10.PersonID IN (SELECT PersonID FROM d), with d for the declare table.
        if (!IsEngine())
            sel += u',' + d + QStringLiteral(" T2 WHERE ") + key + QStringLiteral("=T2.PersonID AND ") + key;
        else
            sel += QStringLiteral(" WHERE ") + key;
        sel += QStringLiteral(" IN (SELECT PersonID FROM ") + d + u')';
    } else
        sel += QStringLiteral(" WHERE ") + set + QStringLiteral(".UnitID IN ") + inScope;
    // The current variants keep only the record with the highest DispOrder of the same person, or
    // of the same unit in a unit set. The main sets and custom sets are left out, as they have no
    // series of records to choose from.
    if (IsCurrentAggregate(name) && !custom && !SameTextAscii(set, QStringLiteral("A01"))
        && !SameTextAscii(set, QStringLiteral("B01")))
        sel += QStringLiteral(" AND DispOrder = (SELECT MAX(DispOrder) FROM ") + set + QStringLiteral(" t2 WHERE ")
            + set + (personSet ? QStringLiteral(".PersonID=t2.PersonID)") : QStringLiteral(".UnitID=t2.UnitID)"));
    // The brackets keep an Or in the script's condition from widening the scope in front of it.
    if (args.size() > 1 && !args[1].isEmpty())
        sel += QStringLiteral(" AND (") + TranslateFields(args[1]) + u')';
    Add(QStringLiteral("UPDATE ") + d + QStringLiteral(" SET ") + column + QStringLiteral("=(") + sel + u')');
    // Sum, Avg, Max and Min over no rows give NULL, which becomes the fallback here.
    Add(closing);
}

// The counterpart of GenAggregate for the PID key: the data lies in SimpleTableName, so there is
// no set to choose and no current record to find. Here too one figure goes to every row.
void TZnSQLGen::GenAggregatePID(TZnParseNode *node, const QStringList &args, const QString &column)
{
    const QString closing = PrepareColumn(column, node->DataType);
    QString x = StripItemBrackets(args[0]);
    const TKoField *field = Fields ? Fields->FieldByID(x) : nullptr;
    // In a number field NULL is read as zero, so rows without a value take part: the average of 4
    // and NULL is 2, and not 4 as plain SQL would give. A first argument that is not a known field
    // is used as it stands.
    if (field && field->IsNumberType()) {
        const QString fallback = field->FieldDecimal > 0 ? QStringLiteral("0.0") : QStringLiteral("0");
        x = FDialect == TZnDialect::SqlServer ? QStringLiteral("IsNull(") + x + u',' + fallback + u')'
            : FDialect == TZnDialect::Oracle  ? QStringLiteral("NVL(") + x + u',' + fallback + u')'
                                              : QStringLiteral("COALESCE(") + x + u',' + fallback + u')';
    }
    const QString agg = GetAggregateBaseName(node->Text);
    QString sel = agg == QLatin1String("Count")
        ? QStringLiteral("SELECT COUNT(*) FROM ") + SimpleTableName
        : QStringLiteral("SELECT ") + agg + u'(' + x + QStringLiteral(") FROM ") + SimpleTableName;
    // The join and the IN both limit the rows to the PIDs of the declare table. T1 is the data, T2
    // the declare table.
    sel += QStringLiteral(" T1,") + FDeclareTable
        + QStringLiteral(" T2 WHERE T1.PID=T2.PID AND T1.PID IN (SELECT PID FROM ") + FDeclareTable + u')';
    if (args.size() > 1 && !args[1].isEmpty())
        sel += QStringLiteral(" AND (") + TranslateFields(args[1]) + u')';
    Add(QStringLiteral("UPDATE ") + FDeclareTable + QStringLiteral(" SET ") + column + QStringLiteral("=(") + sel
        + u')');
    Add(closing);
}

// Builds the query for the persons an Exec applies to, out of the condition on the path to it. An
// empty condition selects everyone in the declare table.
QString TZnSQLGen::PersonSelection(const QString &pathCondition) const
{
    const QString cond = TranslateFields(pathCondition);
    // With the PID key items are not collected, so the condition is put on the declare table
    // directly. Otherwise items in it need joins to their sets, and then Fields and Tables must be
    // set, because they are dereferenced.
    const QStringList items = UsePIDKey ? QStringList() : CollectCondItems(pathCondition);
    if (!items.isEmpty())
        // A condition on items reads them through the person's sets.
        return QStringLiteral("SELECT ") + FDeclareTable + QStringLiteral(".PersonID")
            + BuildJoinFrom(*Fields, *Tables, FDeclareTable, items,
                            FDialect == TZnDialect::Oracle ? TZnJoinDialect::Oracle : TZnJoinDialect::SqlServer)
            + QStringLiteral(" WHERE ") + cond;
    return (UsePIDKey ? QStringLiteral("SELECT PID FROM ") : QStringLiteral("SELECT PersonID FROM ")) + FDeclareTable
        + (cond.isEmpty() ? QString() : QStringLiteral(" WHERE ") + cond);
}

// Returns the statement that an Exec runs in place of the function. The person selection is put in
// as a subquery for the direct updates and deletes, but handed to the procedure as a quoted
// literal.
QString TZnSQLGen::ExecText(TZnParseNode *node, const QStringList &args, const QString &pathCondition)
{
    const QString name = node->Text;
    const QString selection = PersonSelection(pathCondition);
    if (SameTextAscii(name, QStringLiteral("ChangePersonDB")))
        return QStringLiteral("Update A01 Set PClassID=") + args[0].trimmed() + QStringLiteral(" Where PersonID IN (")
            + selection + u')';
    if (SameTextAscii(name, QStringLiteral("DeleteTableData"))
        || SameTextAscii(name, QStringLiteral("DeleteTableCurrData")))
        return DeleteText(node, args, pathCondition);
    // The other names have returned by now, so 3 stands for EnsureTableData, the last one
    // GenFunction lets through.
    const QString mode = SameTextAscii(name, QStringLiteral("BatAddRecord")) ? QStringLiteral("1")
        : SameTextAscii(name, QStringLiteral("BatCopyRecord"))               ? QStringLiteral("2")
                                                                             : QStringLiteral("3");
    const QString arguments = args[0].trimmed() + u',' + ZnQuoteLiteral(selection) + u',' + mode;
    if (FDialect == TZnDialect::Oracle)
        return QStringLiteral("{CALL sp_KoBatProcessRecord(") + arguments + QStringLiteral(") }");
    const QString text = QStringLiteral("EXEC sp_KoBatProcessRecord ") + arguments;
    // Engines also get the operation in parts, filed under the node, with the quotes taken off the
    // set name. Oracle has returned above, and changes of PClassID and deletions go by their text
    // alone.
    if (IsEngine())
        FExecOperations[node] = {TZnStatementKind::BatProcessRecord, text,
                                 QStringList{ZnUnquote(args[0].trimmed()), selection, mode}};
    return text;
}

// Deletes the records of the selected persons from one set, either those that meet the second
// argument or just the latest one. How a set is tied to a person differs, so custom, person and
// unit sets each have their own form.
QString TZnSQLGen::DeleteText(TZnParseNode *node, const QStringList &args, const QString &pathCondition) const
{
    const QString name = node->Text;
    QString set = args[0].trimmed();
    if (set.startsWith(u'\''))
        set = set.mid(1, set.size() - 2);
    // Tested before the lookup, so the main sets are refused even when they are in Tables.
    if (SameTextAscii(set, QStringLiteral("A01")) || SameTextAscii(set, QStringLiteral("B01")))
        ZnRaiseError(node->Line, ZnMsg::ArgNotSupported.arg(name, set, set + QStringLiteral("是主集")), name);
    const TKoTable *table = Tables ? Tables->TableByID(set) : nullptr;
    if (!table)
        ZnRaiseError(node->Line, ZnMsg::SetMissing.arg(set), name);
    const bool current = SameTextAscii(name, QStringLiteral("DeleteTableCurrData"));
    const QString selection = PersonSelection(pathCondition);
    // The second argument is read only for DeleteTableData. Its brackets keep an Or inside it from
    // reaching past the person filter that it is joined to.
    const QString condition = current ? QString() : u'(' + TranslateFields(args[1]) + u')';
    if (table->DBType.startsWith(u'-')) {
        // A custom set holds one row per person: its current record is the row.
        const QString sql = QStringLiteral("Delete From ") + set + QStringLiteral(" Where ") + set
            + QStringLiteral(".CustomPersonID IN (") + selection + u')';
        return current ? sql : sql + QStringLiteral(" AND ") + condition;
    }
    // The latest record is found per person, by comparing Disporder with the maximum over the rows
    // of the same PersonID.
    if (table->IsPersonSet())
        return QStringLiteral("Delete From ") + set + QStringLiteral(" Where ") + set + QStringLiteral(".PersonID IN (")
            + selection + QStringLiteral(") AND ")
            + (current ? QStringLiteral("Disporder=(Select Max(Disporder) From ") + set + QStringLiteral(" t2 Where ")
                       + set + QStringLiteral(".PersonID=t2.PersonID)")
                       : condition);
    // The remaining sets are kept by unit: A01 gives the units of the selected persons. Selecting
    // a single person therefore deletes rows that belong to the whole unit.
    return QStringLiteral("Delete From ") + set + QStringLiteral(" Where ") + set
        + QStringLiteral(".UnitID IN (Select B0001 From A01 Where PersonID IN (") + selection
        + QStringLiteral(")) AND ")
        + (current ? QStringLiteral("Disporder=(Select Max(Disporder) From ") + set + QStringLiteral(" t2 Where ") + set
                   + QStringLiteral(".UnitID=t2.UnitID)")
                   : condition);
}

// Writes the update behind With: pairs of a result field and its value, applied to the rows that
// belong to the persons of the declare table. The condition must come translated, since it is used
// here as it is.
QString TZnSQLGen::WithText(TZnParseNode *node, const QStringList &args, const QString &cond) const
{
    const QString d = FDeclareTable;
    // Without the PID key the first two arguments name the target and source sets. Six arguments
    // then hold the pairs (2, 3) and (4, 5); with the PID key the pairs start at 0.
    const int first = UsePIDKey ? 0 : 2;
    QStringList results;
    QStringList values;
    for (int i = first; i + 1 < args.size(); i += 2) {
        const QString result = StripEnclosing(args[i]);
        // An UPDATE may set a column only once, so a repeated result is refused here, whatever its
        // case.
        if (results.contains(result, Qt::CaseInsensitive))
            ZnRaiseError(node->Line, QStringLiteral(" With 函数 结果字段重复"), result);
        results << result;
        values << TranslateFields(args[i + 1]);
    }
    const bool oracle = FDialect == TZnDialect::Oracle;
    // Starts with AND because it is put behind a WHERE that already holds the key comparison.
    const QString condPart = cond.isEmpty() ? QString() : QStringLiteral(" AND (") + cond + u')';
    // With bare set, the set name is cut from the left side, A10.X becoming X, for the dialect
    // whose SET takes plain column names.
    auto assignments = [&](bool bare) {
        QStringList parts;
        for (int i = 0; i < results.size(); ++i)
            parts << (bare ? GetItemID(results[i]) : results[i]) + u'=' + values[i];
        return parts.join(u',');
    };
    // The sources do not list the target: its columns are reached from the outer Update, which
    // ties the subselect to the row. The same sources and conditions are repeated in the EXISTS;
    // without it, rows that find no match would be set to NULL.
    auto oracleForm = [&](const QString &target, const QString &sources, const QString &where) {
        return QStringLiteral("Update ") + target + QStringLiteral(" Set (") + results.join(u',')
            + QStringLiteral(")  = (SELECT ") + values.join(u',') + QStringLiteral(" From ") + sources + where
            + (cond.isEmpty() ? QStringLiteral(") ") : condPart + QStringLiteral(" ) "))
            // Only the rows the SQL Server join reaches change.
            + QStringLiteral("WHERE EXISTS (SELECT 1 From ") + sources + where + condPart + u')';
    };
    // With the PID key there is one data table and no sets, so the checks and the choice of the
    // latest record further down do not apply.
    if (UsePIDKey) {
        const QString s = SimpleTableName;
        const QString keys = d + QStringLiteral(".PID=") + s + QStringLiteral(".PID");
        if (oracle)
            return oracleForm(s, d + u' ', QStringLiteral(" Where ") + keys);
        if (FDialect == TZnDialect::SqlServer)
            return QStringLiteral("Update ") + s + QStringLiteral(" Set ") + assignments(false)
                + QStringLiteral(" From ") + d + u',' + s + QStringLiteral(" Where ") + keys + condPart;
        return QStringLiteral("UPDATE ") + s + QStringLiteral(" SET ") + assignments(false) + QStringLiteral(" FROM ")
            + d + QStringLiteral(" WHERE ") + keys + condPart;
    }
    // Accepts a set or a field of it, quoted or bracketed: both 'A10' and [A10.X] give A10.
    auto setOf = [](const QString &arg) {
        const QString stripped = StripEnclosing(arg);
        const qsizetype dot = stripped.indexOf(u'.');
        return dot < 0 ? stripped : stripped.left(dot);
    };
    const QString target = setOf(args[0]);
    const QString source = setOf(args[1]);
    const TKoTable *targetTable = Tables ? Tables->TableByID(target) : nullptr;
    const TKoTable *sourceTable = Tables ? Tables->TableByID(source) : nullptr;
    if (!targetTable)
        ZnRaiseError(node->Line, QStringLiteral(" With 函数 目标表无法找到"), args[0]);
    if (!sourceTable)
        ZnRaiseError(node->Line, QStringLiteral(" With 函数 源表无法找到"), args[1]);
    // Rows are matched by person: a unit set has none.
    for (const TKoTable *table : {targetTable, sourceTable})
        if (table->IsUnitSet())
            ZnRaiseError(node->Line, ZnMsg::SetNotReadable.arg(node->Text, table->SetID), node->Text);
    // One UPDATE changes one table, so a result field of another set cannot be written.
    for (const QString &result : std::as_const(results))
        if (!SameTextAscii(GetItemSetID(result), target))
            ZnRaiseError(node->Line,
                         QStringLiteral(" With 函数 结果字段") + result + QStringLiteral("不是目标表") + target
                             + QStringLiteral("的指标"));
    // The values may read the target and the source only, as no other set is joined. The first two
    // arguments are left out, having been checked above.
    for (const QString &set : MarkerSets(args.mid(2)))
        if (!SameTextAscii(set, target) && !SameTextAscii(set, source))
            ZnRaiseError(node->Line, ZnMsg::SetNotReadable.arg(node->Text, set), node->Text);
    // When target and source are the same set it is joined once; a second mention in FROM or WHERE
    // would only repeat it.
    const bool differ = !SameTextAscii(target, source);
    // Both sets are tied to the person of the declare table, each by its own key. For target A10
    // and source A20, both person sets, this is d.PersonID=A10.PersonID AND
    // d.PersonID=A20.PersonID, with d for the declare table.
    QString where = QStringLiteral(" Where ") + d + QStringLiteral(".PersonID=") + target + u'.' + SetKey(target);
    if (differ)
        where += QStringLiteral(" AND ") + d + QStringLiteral(".PersonID=") + source + u'.' + SetKey(source);
    // Keeps the record with the highest DispOrder of each person. PersonID can be used for the
    // comparison because unit sets were refused and custom sets are not passed in.
    auto latest = [](const QString &set) {
        return QStringLiteral(" AND ") + set + QStringLiteral(".DispOrder=(Select Max(Disporder) From ") + set
            + QStringLiteral(" b Where ") + set + QStringLiteral(".PersonID=b.PersonID)");
    };
    // A01 and custom sets are left out: they have no series of records per person.
    auto isSubSet = [](const TKoTable *table) {
        return !SameTextAscii(table->SetID, QStringLiteral("A01")) && !table->DBType.startsWith(u'-');
    };
    if (isSubSet(targetTable))
        where += latest(target);
    if (differ && isSubSet(sourceTable))
        where += latest(source);
    if (oracle)
        return oracleForm(target, d + (differ ? u',' + source : QString()), where);
    // SQL Server lists the target in FROM beside the other tables. The form after it leaves the
    // target out, because naming it there again would join the table to itself, and it takes bare
    // column names in SET.
    if (FDialect == TZnDialect::SqlServer)
        return QStringLiteral("Update ") + target + QStringLiteral(" Set ") + assignments(false)
            + QStringLiteral(" From ") + d + u',' + target + (differ ? u',' + source : QString()) + where + condPart;
    return QStringLiteral("UPDATE ") + target + QStringLiteral(" SET ") + assignments(true) + QStringLiteral(" FROM ")
        + d + (differ ? u',' + source : QString()) + where + condPart;
}
