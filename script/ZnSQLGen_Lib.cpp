/*
 * Turns a parsed script into an ordered list of SQL statements for SQL Server, Oracle, PostgreSQL
 * or SQLite. Generate first builds a declare table with one row per person and a PRE_ column per
 * declared variable, then walks the tree children first: expression nodes overwrite their Text
 * with SQL, and assignments and Exec nodes append statements. An IF or Case yields no statement of
 * its own; PathCondition turns the branches around an assignment into its WHERE condition. Field
 * markers stay in brackets until the assignment, which collects the fields for its joins and only
 * then translates them. SetUserName has to run before Generate, because it names the declare
 * table. The records of the last writes let a following assignment be merged into the statement
 * before it.
 */
#include "ZnSQLGen_Lib.h"

#include "KoIniUtils.h"
#include "KoSysInfoUtils.h"
#include "PublicVar_Lib.h"
#include "SqlDialect.h"
#include "ZnCreateJoinSQL_Lib.h"
#include "ZnUtils_Lib.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// The width of string columns, read once: KoZncfg.ini [ZnScript] StringFieldMaxLength.
const QString &StringWidth()
{
    // The static keeps the first value for the life of the process, so an edited setting takes
    // effect only after a restart. The text goes unparsed into the VARCHAR type that
    // SpecialColumnType builds.
    static const QString width = TKoIniUtils::ReadString(TvePublicVar::GetConfigFile(), QStringLiteral("ZnScript"),
                                                         QStringLiteral("StringFieldMaxLength"), QStringLiteral("200"));
    return width;
}

// Compares addresses along Next only and does not look into children. PathCondition uses it to
// tell which branch of an IF or Case it came up from; an empty branch (null first) gives false.
bool InChain(const TZnParseNode *first, const TZnParseNode *node)
{
    for (const TZnParseNode *n = first; n; n = n->Next)
        if (n == node)
            return true;
    return false;
}

// Inside an Exec: the parent is the Exec, or a chain of "+" ends at one.
bool InsideExec(const TZnParseNode *node)
{
    // Brackets, functions and other operators end the search with false. In an Exec of "a" + "b"
    // both literals and the "+" count as inside, but a literal in a function argument does not and
    // is quoted as usual.
    for (const TZnParseNode *p = node->Parent; p; p = p->Parent) {
        if (p->Kind == ttExec)
            return true;
        if (p->Kind != ttAdd)
            return false;
    }
    return false;
}

// The first position at or after start where sub occurs outside single-quoted
// literals (a doubled quote inside a literal belongs to it), or -1.
qsizetype PosOutsideQuotes(QStringView sub, QStringView text, qsizetype start)
{
    // The scan begins at 0 and not at start, because whether start lies inside a literal depends
    // on the quotes before it. In 'a[b' [c] a search for "[" passes index 2, which is quoted, and
    // returns 6. A doubled quote flips the flag twice and so leaves it unchanged.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && i >= start && text.mid(i).startsWith(sub))
            return i;
    }
    return -1;
}

// The IS rule: the word after a marker begins with "IS" (a test for NULL).
bool NextWordIsIS(const QString &text, qsizetype from)
{
    qsizetype p = from;
    // Skips blanks, brackets and other ASCII signs, so a closing round bracket between the marker
    // and the IS does not hide it. A character beyond ASCII stops the skip.
    while (p < text.size() && text[p].unicode() < 128 && !text[p].isLetterOrNumber() && text[p] != u'_')
        ++p;
    // At least three characters must remain, so an "IS" that ends the text does not count.
    if (p >= text.size() - 2)
        return false;
    return text.mid(p, 2).compare(QLatin1String("IS"), Qt::CaseInsensitive) == 0;
}

// The markers "[set.item]" outside literals: (start, end past "]", set, item).
struct Marker
{
    qsizetype Start;
    qsizetype End;
    QString Set;
    QString Item;
};

std::vector<Marker> FindMarkers(const QString &text)
{
    std::vector<Marker> markers;
    qsizetype pos = 0;
    while ((pos = PosOutsideQuotes(u"[", text, pos)) >= 0) {
        const qsizetype dot = text.indexOf(u'.', pos + 1);
        const qsizetype close = text.indexOf(u']', pos + 1);
        // The dot must come before the next "]". "[A01.A0405]>3" gives Start 0, End 11, Set "A01"
        // and Item "A0405"; a bracket without a dot inside is no marker, and the search goes on
        // one character later.
        if (dot >= 0 && close >= 0 && dot < close) {
            markers.push_back({pos, close + 1, text.mid(pos + 1, dot - pos - 1), text.mid(dot + 1, close - dot - 1)});
            pos = close + 1;
        } else
            ++pos;
    }
    return markers;
}

// Replaces whole identifiers only: "A01" but not "ZA01" or "A01X".
QString ReplaceIdentifier(QString text, const QString &name, const QString &by)
{
    qsizetype pos = 0;
    // "#" counts as part of a word because SQL Server's temporary table names begin with it.
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'#'; };
    while ((pos = text.indexOf(name, pos)) >= 0) {
        const qsizetype end = pos + name.size();
        if ((pos > 0 && isWordChar(text[pos - 1])) || (end < text.size() && isWordChar(text[end]))) {
            pos = end;
            continue;
        }
        text.replace(pos, name.size(), by);
        // Steps over the inserted text, so a replacement that itself contains the name is not
        // replaced again. The name must not be empty, since an empty match would never move the
        // search forward.
        pos += by.size();
    }
    return text;
}

} // namespace

TZnSQLGen::TZnSQLGen(TZnDialect dialect) : FDialect(dialect)
{}

// The order is the order of execution: later statements read tables and columns that earlier ones
// create.
QStringList TZnSQLGen::StatementTexts() const
{
    QStringList texts;
    for (const TZnStatement &s : FStatements)
        texts << s.Text;
    return texts;
}

// Appending also ends a run of mergeable writes, as JoinItemWrite and JoinVariableWrite compare
// the count they remembered with the present number of statements.
void TZnSQLGen::Add(const QString &text)
{
    FStatements.push_back({TZnStatementKind::Plain, text, {}});
}

// Builds the part of the work table names that keeps users and computers apart, and caches it
// until SetUserName clears it. Computer "PC-01" and user "user 1" give "PC01_user1_". A
// ComputerName set after the first call has no effect until then.
QString TZnSQLGen::NamePrefix()
{
    if (!FNamePrefix.isEmpty())
        return FNamePrefix;
    const QString raw = (ComputerName.isEmpty() ? TKoSysInfoUtils::GetComputerName() : ComputerName) + u'_' + UserName;
    QString prefix;
    int bytes = 0;
    for (const QChar c : raw) {
        const bool ascii = c.unicode() < 128;
        if (ascii && !(c.isLetterOrNumber() || c == u'_'))
            continue;
        // Names were counted in the bytes of a two-byte code page.
        const int size = ascii ? 1 : 2;
        // Stops at the first character that does not fit instead of trying shorter ones after it,
        // so the result stays a true beginning of the name: 100 ASCII characters or 50 others. The
        // closing underscore is added on top of that.
        if (bytes + size > 100)
            break;
        bytes += size;
        prefix += c;
    }
    FNamePrefix = prefix + u'_';
    return FNamePrefix;
}

// The cached prefix is cleared before the declare table is named; otherwise the name would still
// carry the former user.
void TZnSQLGen::SetUserName(const QString &userName)
{
    UserName = userName;
    FNamePrefix.clear();
    FDeclareTable = WorkTableName(QStringLiteral("TC_") + NamePrefix() + u'G');
}

// Ends in R where the declare table's name ends in G, as both tables exist at the same time while
// an assignment runs. On SQL Server the "#" makes it a temporary table, for example
// [#TC_PC01_user1_R].
QString TZnSQLGen::CalcTableName()
{
    const QString name = QStringLiteral("TC_") + NamePrefix() + u'R';
    return FDialect == TZnDialect::SqlServer ? QStringLiteral("[#") + name + u']' : WorkTableName(name);
}

QString TZnSQLGen::SearchTable() const
{
    return SearchResultTableName.isEmpty() ? QStringLiteral("SearchResult_Tbl") : SearchResultTableName;
}

// Works on the tree in place: nodes lose their script text and hold SQL afterwards. A second run
// needs a freshly parsed tree, as string literals would otherwise be quoted twice.
void TZnSQLGen::Generate(TZnParseNode *root, const TZnDeclareList &declares)
{
    FStatements.clear();
    FLastItemWrite = {};
    FLastVariableWrite = {};
    FExecOperations.clear();
    // Only the address is kept, so the caller's list must live as long as the generator reads it.
    FDeclares = &declares;
    GenPrologue();
    FSpecialColumns.clear();
    FSpecialCounter = 1;
    // Children come before their parent, so an operator finds finished SQL in its operands.
    // PathCondition likewise needs the condition of an IF or Case to be visited before the
    // statements in its branches.
    ZnVisitPostOrder(root, [this](TZnParseNode *node) { GenNode(node); });
    // Also removes the special columns that are still in the table at this point.
    Add(QStringLiteral("DROP TABLE ") + FDeclareTable);
}

// The order is fixed: drop a table left by an earlier run, create it, insert the persons, then set
// the start values, which need the rows. An integer variable X gives the column "PRE_X" and the
// assignment "PRE_X=0".
void TZnSQLGen::GenPrologue()
{
    Add(DropIfExists(FDeclareTable, DropWhat::DeclarePrologue));
    QString create =
        (IsEngine() ? QStringLiteral("CREATE TEMP TABLE ") : QStringLiteral("CREATE TABLE ")) + FDeclareTable;
    if (UsePIDKey)
        create += QStringLiteral(" (PID Int PRIMARY KEY");
    else
        create += FDialect == TZnDialect::Oracle ? QStringLiteral(" (PersonID VARCHAR2(10) PRIMARY KEY")
                                                 : QStringLiteral(" (PersonID VARCHAR(10) PRIMARY KEY");
    QString init = QStringLiteral("UPDATE ") + FDeclareTable + QStringLiteral(" SET ");
    for (const auto &[key, declare] : *FDeclares) {
        create += QStringLiteral(",PRE_") + declare.Name + DeclaredColumnType(declare.DataType);
        // Types without a case here, dates among them, get no start value and remain NULL. On
        // Oracle the '' of a string is NULL as well.
        switch (declare.DataType) {
        case ttString: init += QStringLiteral("PRE_") + declare.Name + QStringLiteral("='',"); break;
        case ttInteger:
        case ttBoolean: init += QStringLiteral("PRE_") + declare.Name + QStringLiteral("=0,"); break;
        case ttFloat: init += QStringLiteral("PRE_") + declare.Name + QStringLiteral("=0.0,"); break;
        default: break;
        }
    }
    // SQLite finds a person's row by the key itself, not through a second
    // index; the key is never NULL, as on the other engines.
    Add(create + (FDialect == TZnDialect::SQLite ? QStringLiteral(") WITHOUT ROWID") : QStringLiteral(")")));
    // The key column is the primary key, so a source table that lists a person twice makes this
    // INSERT fail.
    const QString key = UsePIDKey ? QStringLiteral("PID") : QStringLiteral("PersonID");
    Add(QStringLiteral("INSERT INTO ") + FDeclareTable + QStringLiteral(" (") + key + QStringLiteral(") SELECT ") + key
        + QStringLiteral(" FROM ") + (SourceTableName.isEmpty() ? QStringLiteral("A01") : SourceTableName));
    // Takes off the comma after the last assignment. If no variable has a start value, it takes
    // off the blank after SET instead, the text ends in " SET", and the test below leaves the
    // UPDATE out.
    init.chop(1);
    if (init.right(4).trimmed() != QLatin1String("SET"))
        Add(init);
    // GenAssignPID writes without a calc table, so only the PersonID way has to clear away a
    // left-over one.
    if (!UsePIDKey)
        Add(DropIfExists(CalcTableName(), DropWhat::CalcPrologue));
}

// Gives a node its SQL text or, for assignments and Exec, appends statements. Kinds without a case
// keep their text; a field thus stays "[set.item]" until TranslateFields reads it in the finished
// expression.
void TZnSQLGen::GenNode(TZnParseNode *node)
{
    // Null for a leaf. Only the kinds that have operands read through these pointers below.
    TZnParseNode *left = node->Children[0];
    TZnParseNode *right = node->Children[1];
    // "+" is missing because its sign depends on the operand type and the dialect; see AddText. "
    // NOT NULL " and " NULL " are the right operands of IS, so a test for NULL is put together
    // from two nodes.
    static const QHash<int, QString> operators = {
        {ttEQ, QStringLiteral(" = ")},     {ttNE, QStringLiteral(" <> ")}, {ttLT, QStringLiteral(" < ")},
        {ttGT, QStringLiteral(" > ")},     {ttLE, QStringLiteral(" <= ")}, {ttGE, QStringLiteral(" >= ")},
        {ttSub, QStringLiteral(" - ")},    {ttMul, QStringLiteral(" * ")}, {ttDiv, QStringLiteral(" / ")},
        {ttMod, QStringLiteral(" % ")},    {ttIS, QStringLiteral(" IS ")}, {ttLike, QStringLiteral(" LIKE ")},
        {ttAnd, QStringLiteral(" AND ")},  {ttOR, QStringLiteral(" OR ")}, {ttNotNull, QStringLiteral(" NOT NULL ")},
        {ttNull, QStringLiteral(" NULL ")}};
    switch (node->Kind) {
    case ttID: GenIdentifier(node); break;
    case ttString: GenStringLiteral(node); break;
    // Binary operators join their operands without brackets of their own, so the grouping of the
    // script survives only through this node.
    case ttOpenRound: node->Text = u'(' + left->Text + u')'; break;
    case ttEQ:
    case ttNE:
    case ttLT:
    case ttGT:
    case ttLE:
    case ttGE:
    case ttSub:
    case ttMul:
    case ttDiv:
    case ttMod:
    case ttIS:
    case ttLike:
    case ttAnd:
    case ttOR: node->Text = left->Text + operators.value(node->Kind) + right->Text; break;
    case ttAdd:
        // Inside an Exec the parts form one statement text, so they are joined here and now: "DROP
        // TABLE " + "T1" becomes DROP TABLE T1. Elsewhere the database does the joining.
        node->Text = InsideExec(node) ? left->Text + right->Text : AddText(left->Text, right->Text, left->DataType);
        break;
    case ttNotNull:
    case ttNull: node->Text = operators.value(node->Kind); break;
    case ttNot: node->Text = QStringLiteral(" NOT ") + left->Text; break;
    // Written as a comparison because SQL Server has no literal for a true condition. Assigned to
    // a boolean variable it becomes (CASE WHEN 1=1 THEN 1 ELSE 0 END).
    case ttTrue: node->Text = QStringLiteral("1=1"); break;
    case ttFalse: node->Text = QStringLiteral("1=2"); break;
    case ttFunc: GenFunction(node); break;
    case ttAssign:
        if (UsePIDKey)
            GenAssignPID(node);
        else
            GenAssignPersonID(node);
        break;
    case ttExec: {
        // Operations are found by the address of the operand node. A found one is appended as a
        // whole statement, with its kind, where Add would store a plain text.
        const auto operation = FExecOperations.find(left);
        if (operation != FExecOperations.end())
            FStatements.push_back(operation->second);
        else
            Add(left->Text);
        break;
    }
    default: break;
    }
}

void TZnSQLGen::GenIdentifier(TZnParseNode *node)
{
    // The target of an assignment keeps its bare name, because the assignment code puts PRE_ in
    // front itself and would otherwise do so twice.
    if (!node->Parent || (node->Parent->Kind == ttAssign && node->Parent->Children[0] == node))
        return;
    QString key = node->Text;
    // Declares are looked up in upper case, and only a to z are raised; other letters must match
    // as written.
    for (QChar &c : key)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    const auto found = FDeclares->find(key);
    if (found == FDeclares->end())
        return;
    node->Text = QStringLiteral("PRE_") + node->Text;
    // A boolean variable is stored as a number, so it needs a comparison before it can stand as a
    // condition: Ok becomes "PRE_Ok = 1".
    if (found->second.DataType == ttBoolean)
        node->Text += QStringLiteral(" = 1");
}

void TZnSQLGen::GenStringLiteral(TZnParseNode *node)
{
    QString text = node->Text;
    // The outer quotes go first and the doubled ones inside are halved after that. A literal of
    // four quotes loses the outer two, and the remaining pair becomes a single quote.
    if (text.startsWith(u'"')) {
        text = text.mid(1);
        if (text.endsWith(u'"'))
            text.chop(1);
        text.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    }
    // In an Exec the literal is itself SQL text and goes in bare; elsewhere it is a value and is
    // quoted.
    node->Text = InsideExec(node) ? text : ZnQuoteLiteral(text);
}

// Collects the conditions under which a statement runs, from the inside out; outside of any branch
// the result is empty. For an assignment in the ELSE of "IF b" within the THEN of "IF a", the
// first step gives " Not (b)" and the second "(a) And ( Not (b))". The texts are still
// untranslated, so callers can collect the fields from them.
QString TZnSQLGen::PathCondition(TZnParseNode *node) const
{
    QString result;
    TZnParseNode *current = node;
    for (TZnParseNode *a = node->Parent; a; a = a->Parent) {
        QString cond;
        if (a->Kind == ttIF) {
            cond = InChain(a->Children[1], current) ? a->Children[0]->Text
                                                    : QStringLiteral(" Not (") + a->Children[0]->Text + u')';
        } else if (a->Kind == ttCase) {
            const TZnParseNode *selector = a->Children[0];
            // With a selector a branch means equality, such as PRE_X=1; without one the branch
            // carries a complete condition.
            auto whenText = [selector](const TZnParseNode *when) {
                return selector ? selector->Text + u'=' + when->Children[0]->Text : when->Children[0]->Text;
            };
            // A branch gets only its own condition and does not exclude the branches before it.
            // Where two hold, both assignments run in turn and the later one remains.
            if (!InChain(a->Children[2], current)) {
                for (const TZnParseNode *when = a->Children[1]; when; when = when->Next)
                    if (InChain(when->Children[1], current))
                        cond = whenText(when);
            } else {
                // The Else part negates all branches together. Two branches on PRE_X give " Not
                // ((PRE_X=1) OR (PRE_X=2) ) ", after chop(3) has taken away the last "OR ".
                cond = QStringLiteral(" Not (");
                for (const TZnParseNode *when = a->Children[1]; when; when = when->Next)
                    cond += u'(' + whenText(when) + QStringLiteral(") OR ");
                cond.chop(3);
                cond += QStringLiteral(") ");
            }
        } else
            continue;
        // Moves up only past an IF or Case. Nodes of another kind leave current alone, so a Case
        // still finds the statement itself in the chain of its branch.
        current = a;
        result = result.isEmpty() ? cond : u'(' + cond + QStringLiteral(") And (") + result + u')';
    }
    return result;
}

// Makes a missing value count as empty or zero, so that comparisons and sums with it do not turn
// NULL. Fields of other types, dates for example, come back unwrapped and can still be NULL.
QString TZnSQLGen::NullDefault(const QString &x, const TKoField &field) const
{
    if (field.IsStringType() || field.IsCodeType() || field.IsMemoType())
        return IsNullText(x, QStringLiteral("''"));
    if (field.IsNumberType())
        return IsNullText(x, field.FieldDecimal > 0 ? QStringLiteral("0.0") : QStringLiteral("0"));
    return x;
}

// Replaces the markers of known fields by column names. For a number field without decimals,
// "[A01.A0405]>3" becomes "ISNULL(A01.A0405,0)>3" on SQL Server, while "[A01.A0405] IS NULL"
// becomes "A01.A0405 IS NULL", since a default would make that test fail for good.
QString TZnSQLGen::TranslateFields(const QString &text) const
{
    QString out = text;
    qsizetype pos = 0;
    // Searches the already changed text from its beginning each time. That works because a default
    // adds only the closed pair '' and so leaves the quote state behind it as it was.
    while ((pos = PosOutsideQuotes(u"[", out, pos)) >= 0) {
        const qsizetype close = out.indexOf(u']', pos + 1);
        if (close < 0)
            break;
        const TKoField *field = nullptr;
        QString replacement;
        // With PID keys the brackets hold the item alone. Otherwise they hold set and item, and
        // the set must be the one that owns the field.
        if (UsePIDKey) {
            const QString item = out.mid(pos + 1, close - pos - 1);
            field = Fields ? Fields->FieldByID(item) : nullptr;
            if (field)
                replacement = PIDFieldMarker(item);
        } else {
            const qsizetype dot = out.indexOf(u'.', pos + 1);
            if (dot >= 0 && dot < close) {
                const QString set = out.mid(pos + 1, dot - pos - 1);
                const QString item = out.mid(dot + 1, close - dot - 1);
                field = Fields ? Fields->FieldByID(item) : nullptr;
                if (field && SameTextAscii(field->OwnerTable, set))
                    replacement = FieldMarker(set, item);
                else
                    field = nullptr;
            }
        }
        // A bracket that names no known field is left standing, since SQL Server also uses
        // brackets to quote names.
        if (!field) {
            ++pos;
            continue;
        }
        // Must look before the replacement below, because close is a position in the text as it is
        // now.
        if (!NextWordIsIS(out, close + 1))
            replacement = NullDefault(replacement, *field);
        out.replace(pos, close + 1 - pos, replacement);
        pos += replacement.size();
    }
    return out;
}

// Needs the text before TranslateFields, which removes the markers. The result decides which sets
// BuildJoinFrom joins. Doubles are dropped and the order is fixed without regard to case, so the
// same fields give the same list wherever they occur in the text.
QStringList TZnSQLGen::CollectCondItems(const QString &text) const
{
    QStringList items;
    for (const Marker &m : FindMarkers(text))
        if (Fields && Fields->FieldByID(m.Item) && !items.contains(m.Item, Qt::CaseInsensitive))
            items << m.Item;
    std::sort(items.begin(), items.end(),
              [](const QString &a, const QString &b) { return CompareTextAscii(a, b) < 0; });
    return items;
}

// Reads the field nodes of the whole tree, targets of assignments included, and not a finished
// text as CollectCondItems does. It therefore also returns items that Fields does not know.
QStringList TZnSQLGen::CollectItems(TZnParseNode *root) const
{
    QStringList items;
    ZnVisitPostOrder(root, [&](TZnParseNode *node) {
        if (node->Kind != ttField)
            return;
        const QString id = UsePIDKey ? StripItemBrackets(node->Text) : GetItemID(node->Text);
        if (!items.contains(id, Qt::CaseInsensitive))
            items << id;
    });
    std::sort(items.begin(), items.end(),
              [](const QString &a, const QString &b) { return CompareTextAscii(a, b) < 0; });
    return items;
}

bool TZnSQLGen::ReadsOnlyTheMainSet(const QStringList &items) const
{
    // Every person in scope has his A01 row only when the persons come from A01.
    if (!items.isEmpty() && !SourceTableName.isEmpty() && !SameTextAscii(SourceTableName, QStringLiteral("A01")))
        return false;
    // True for an empty list too: an expression without fields needs no other table, whatever the
    // source of the persons is.
    return std::all_of(items.begin(), items.end(), [this](const QString &item) {
        const TKoField *field = Fields->FieldByID(item);
        return field && SameTextAscii(field->OwnerTable, QStringLiteral("A01"));
    });
}

// Tells whether one UPDATE can do the work without a calc table. The target and the sets it reads
// must be A01 or sets whose DBType begins with "-", which GenAssignItem links through
// CustomPersonID. Items that are not known are passed over.
bool TZnSQLGen::IsDirectTarget(const QStringList &items, const QString &targetSet) const
{
    auto direct = [this](const QString &set) {
        const TKoTable *table = Tables ? Tables->TableByID(set) : nullptr;
        return SameTextAscii(set, QStringLiteral("A01")) || (table && table->DBType.startsWith(u'-'));
    };
    if (!direct(targetSet))
        return false;
    for (const QString &item : items) {
        const TKoField *field = Fields->FieldByID(item);
        if (field && !direct(field->OwnerTable))
            return false;
    }
    return true;
}

void TZnSQLGen::GenAssignPersonID(TZnParseNode *node)
{
    TZnParseNode *target = node->Children[0];
    // The raw texts are kept apart from the translated ones, because the items for the joins can
    // only be found while the markers are still there.
    const QString rawCond = PathCondition(node);
    const QString rawValue = node->Children[1]->Text;
    const QStringList items = CollectCondItems(rawCond + u' ' + rawValue);
    const QString from =
        BuildJoinFrom(*Fields, *Tables, FDeclareTable, items,
                      FDialect == TZnDialect::Oracle ? TZnJoinDialect::Oracle : TZnJoinDialect::SqlServer);
    QString value = TranslateFields(rawValue);
    const QString cond = TranslateFields(rawCond);
    const QString calc = CalcTableName();

    if (target->Kind == ttField) {
        GenAssignItem(node, value, cond, items, from);
    } else {
        const bool isSearch = target->Kind == ttSearchResult;
        // The calc table takes its column type from the expression, so outside Oracle a bare '' is
        // given a type of its own.
        if (target->DataType == ttString && value == QLatin1String("''"))
            value = FDialect == TZnDialect::Oracle ? QStringLiteral("NULL") : QStringLiteral("cast('' as varchar(1))");
        // A condition cannot be stored as a column value on SQL Server, so it becomes 1 or 0. A
        // condition that comes out as NULL falls to ELSE and counts as 0.
        const QString computed = isSearch || target->DataType == ttBoolean
            ? QStringLiteral("(CASE WHEN ") + value + QStringLiteral(" THEN 1 ELSE 0 END)")
            : u'(' + value + u')';
        const QString column = QStringLiteral("PRE_") + target->Text;
        // In place, the rows read besides the declare table.
        QString rows;
        bool inPlace = false;
        // An empty rows text means two things here. With inPlace set, the expression reads no
        // field and the declare table suffices; as the answer of PersonRowsInPlace it means that
        // the calc table has to be used.
        if (!isSearch && IsEngine()) {
            inPlace = ReadsOnlyTheMainSet(items);
            if (inPlace && !items.isEmpty())
                rows = QStringLiteral("A01");
            else if (!inPlace) {
                rows = PersonRowsInPlace(items, from);
                inPlace = !rows.isEmpty();
            }
            // Asked before anything is appended, because it can only extend a write that is still
            // the last one.
            if (JoinVariableWrite(column, computed, cond, inPlace, rows, items)) {
                DropSpecialColumns(node);
                return;
            }
            // End stays 0 until the statements are out. The prologue has already appended some, so
            // an unfinished record never matches the present count.
            FLastVariableWrite = {0, column, rows, inPlace, items, {cond}, {computed}};
        }
        if (inPlace) {
            Add(VariableInPlace(column, computed, cond, rows));
            // Taken before DropSpecialColumns, so an ALTER TABLE appended there prevents the next
            // assignment from being merged across it.
            FLastVariableWrite.End = FStatements.size();
            DropSpecialColumns(node);
            return;
        }
        QString sql;
        if (FDialect == TZnDialect::SqlServer)
            sql = QStringLiteral("SELECT A01.PersonID, ") + computed + QStringLiteral(" AS CalcValue INTO ") + calc
                + u' ' + from;
        else
            sql = CalcSelect(QStringLiteral("SELECT A01.PersonID, ") + computed + QStringLiteral(" AS CalcValue  "),
                             from);
        // Persons for whom the path condition does not hold are missing from the calc table, and
        // so their variables keep the old value.
        if (!cond.isEmpty())
            sql += QStringLiteral(" Where ") + cond;
        Add(sql);
        if (isSearch) {
            // The result table of an earlier search is replaced. It gets the persons whose
            // condition gave 1.
            Add(DropIfExists(SearchTable(), DropWhat::SearchResult));
            if (FDialect == TZnDialect::SqlServer)
                Add(QStringLiteral("Select PersonID Into ") + SearchTable() + QStringLiteral(" From ") + calc
                    + QStringLiteral(" Where CalcValue = 1"));
            else
                Add(QStringLiteral("CREATE TABLE ") + SearchTable() + QStringLiteral(" AS Select PersonID From ") + calc
                    + QStringLiteral(" Where CalcValue = 1"));
        } else {
            // Only persons in the calc table may change. The joins of the other dialects see to
            // that, but Oracle's subquery would set all others to NULL without the PersonID IN
            // part.
            const QString match = calc + QStringLiteral(".PersonID=") + FDeclareTable + QStringLiteral(".PersonID");
            if (FDialect == TZnDialect::SqlServer)
                Add(QStringLiteral("Update ") + FDeclareTable + QStringLiteral(" Set [") + column
                    + QStringLiteral("]=CalcValue From ") + calc + QStringLiteral(" Where ") + match);
            else if (FDialect == TZnDialect::Oracle)
                Add(QStringLiteral("Update ") + FDeclareTable + QStringLiteral(" Set ") + column
                    + QStringLiteral("=( SELECT CalcValue From ") + calc + QStringLiteral(" Where ") + match
                    + QStringLiteral(") WHERE PersonID IN (SELECT PersonID FROM ") + calc + u')');
            else
                Add(QStringLiteral("UPDATE ") + FDeclareTable + QStringLiteral(" SET ") + column
                    + QStringLiteral("=CalcValue FROM ") + calc + QStringLiteral(" WHERE ") + match);
        }
        // Frees the name, since the next assignment creates a calc table with the same one.
        Add(QStringLiteral("Drop Table ") + calc);
        if (!isSearch && IsEngine())
            FLastVariableWrite.End = FStatements.size();
    }
    // Reached after GenAssignItem as well, whichever of its ways it took.
    DropSpecialColumns(node);
}

// For a variable X without other rows the result is "UPDATE T SET PRE_X=(1) WHERE (cond)", T being
// the declare table. With rows, FROM and the link by PersonID come first and the condition follows
// with AND.
QString TZnSQLGen::VariableInPlace(const QString &column, const QString &computed, const QString &cond,
                                   const QString &rows) const
{
    // Our engines update the variable in place: the same persons and values
    // as through the calc table, in one statement.
    QString sql = QStringLiteral("UPDATE ") + FDeclareTable + QStringLiteral(" SET ") + column + u'=' + computed;
    if (!rows.isEmpty())
        sql += QStringLiteral(" FROM ") + rows + QStringLiteral(" WHERE ") + FDeclareTable
            + QStringLiteral(".PersonID=A01.PersonID");
    // The brackets keep an OR in the condition from bypassing the link between the declare table
    // and A01.
    if (!cond.isEmpty())
        sql += (rows.isEmpty() ? QStringLiteral(" WHERE (") : QStringLiteral(" AND (")) + cond + u')';
    return sql;
}

// Returns the FROM list for an update in place, or an empty text when the calc table is needed. An
// UPDATE already names the declare table as its target, so that table must disappear from the
// joins of BuildJoinFrom, and A01 takes its place.
QString TZnSQLGen::PersonRowsInPlace(const QStringList &items, const QString &from) const
{
    // A01 and the latest record of person sub-sets give each person one row,
    // as the calc table does; the persons come from A01.
    if (!SourceTableName.isEmpty() && !SameTextAscii(SourceTableName, QStringLiteral("A01")))
        return {};
    for (const QString &id : items) {
        // The items come from CollectCondItems, which keeps known fields only, so the lookup needs
        // no test for null.
        const QString kind = SetKind(Fields->FieldByID(id)->OwnerTable);
        if (kind != QLatin1String("A01") && kind != QLatin1String("person"))
            return {};
    }
    const QString declared = u'(' + FDeclareTable + QStringLiteral(" LEFT JOIN A01 ON ") + FDeclareTable
        + QStringLiteral(".PersonID=A01.PersonID) ");
    const QString head = QStringLiteral(" FROM ");
    const qsizetype at = from.indexOf(declared);
    // The rewriting rests on the exact text of the join. If the expected head or the declare
    // table's join is not found, the answer is empty and the caller falls back to the calc table.
    if (!from.startsWith(head) || at < 0)
        return {};
    // With T as the declare table, " FROM (T LEFT JOIN A01 ON T.PersonID=A01.PersonID) " followed
    // by further joins becomes "A01 " followed by the same joins.
    return QString(from).replace(at, declared.size(), QStringLiteral("A01 ")).mid(head.size());
}

// Tries to merge this write into the one before it. That one must still be last in the list, set
// the same column in the same way, and both must have a condition: an unconditional write reaches
// all persons and cannot be a WHEN among others. On false nothing has been changed, and the caller
// writes its own statements.
bool TZnSQLGen::JoinVariableWrite(const QString &column, const QString &computed, const QString &cond, bool inPlace,
                                  const QString &rows, const QStringList &items)
{
    // The branches of an IF or Case that set one variable, one after
    // another over the same rows, become one CASE: each person gets the
    // value of the last branch whose condition holds. That is the same as
    // running them in turn while no branch reads the variable and the rows
    // hold one row per person (A01 and a sub-set's latest record do; joining
    // more of them adds columns, not rows).
    TZnVariableWrite &last = FLastVariableWrite;
    // In place, rows of other columns of the same sets are joined below.
    if (last.End != FStatements.size() || last.Column.compare(column, Qt::CaseInsensitive) != 0
        || last.InPlace != inPlace || (inPlace ? last.Rows.isEmpty() != rows.isEmpty() : last.Rows != rows)
        || cond.isEmpty() || last.Conds.contains(QString()))
        return false;
    // A copy, because the record may only change once all tests have passed.
    QStringList all = last.Items;
    for (const QString &id : items)
        if (!all.contains(id, Qt::CaseInsensitive))
            all << id;
    std::sort(all.begin(), all.end(), [](const QString &a, const QString &b) { return CompareTextAscii(a, b) < 0; });
    for (const QString &id : std::as_const(all)) {
        const QString kind = SetKind(Fields->FieldByID(id)->OwnerTable);
        if (kind != QLatin1String("A01") && kind != QLatin1String("person"))
            return false;
    }
    // Finds the column as a whole name, so PRE_X is not seen in PRE_X1. The name is escaped, and
    // the Unicode option makes letters beyond ASCII count as part of a word.
    const QRegularExpression reads(
        QStringLiteral("(?<![\\w#])") + QRegularExpression::escape(column) + QStringLiteral("(?![\\w#])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Run in turn, this branch would see the value that the earlier one wrote; in a single UPDATE
    // it would see the old one.
    if (cond.contains(reads) || computed.contains(reads))
        return false;
    QString allRows = rows;
    // One of the two writes reads sets that the other does not, so the joins are built anew for
    // the items of both.
    if (inPlace && last.Rows != rows) {
        allRows =
            PersonRowsInPlace(all, BuildJoinFrom(*Fields, *Tables, FDeclareTable, all, TZnJoinDialect::SqlServer));
        if (allRows.isEmpty())
            return false;
    }
    last.Rows = allRows;
    last.Items = all;
    last.Conds << cond;
    last.Values << computed;
    QString value = QStringLiteral("(CASE");
    // CASE takes the first WHEN that holds, so the last branch has to come first. Branches c1 then
    // c2 give (CASE WHEN (c2) THEN v2 WHEN (c1) THEN v1 END).
    for (qsizetype i = last.Conds.size() - 1; i >= 0; --i)
        value += QStringLiteral(" WHEN (") + last.Conds[i] + QStringLiteral(") THEN ") + last.Values[i];
    value += QStringLiteral(" END)");
    // The CASE has no ELSE and would give NULL to persons for whom no branch holds; this condition
    // keeps them out of the update.
    const QString any = u'(' + last.Conds.join(QStringLiteral(") OR (")) + u')';
    if (last.InPlace) {
        FStatements.back().Text = VariableInPlace(column, value, any, allRows);
    } else {
        // The calc table's fill, update and drop are the last three statements.
        const QString from = BuildJoinFrom(*Fields, *Tables, FDeclareTable, all, TZnJoinDialect::SqlServer);
        // Only the fill needs a new text. The update and the drop behind it name just the calc
        // table and the column, which are the same, and the number of statements stays equal to
        // End.
        FStatements[FStatements.size() - 3].Text =
            CalcSelect(QStringLiteral("SELECT A01.PersonID, ") + value + QStringLiteral(" AS CalcValue  "), from)
            + QStringLiteral(" Where ") + any;
    }
    return true;
}

// Writes a field of a set in one of two ways. A direct target takes a single UPDATE; otherwise the
// values go into the calc table first and are carried from there to the target by the joins of
// BuildFromWhere.
void TZnSQLGen::GenAssignItem(TZnParseNode *node, const QString &value, const QString &cond, const QStringList &items,
                              const QString &from)
{
    TZnParseNode *target = node->Children[0];
    const QString set = GetItemSetID(target->Text);
    const QString item = GetItemID(target->Text);
    const QString targetText = TargetColumn(set, item);
    const QString calc = CalcTableName();
    auto isCustom = [this](const QString &s) {
        const TKoTable *table = Tables->TableByID(s);
        return table && table->DBType.startsWith(u'-');
    };

    if (IsDirectTarget(items, set)) {
        // The sets the statement reads; the target is looked at last.
        bool usesA01 = false;
        QString custom;
        QStringList owners;
        for (const QString &id : items)
            owners << Fields->FieldByID(id)->OwnerTable;
        owners << set;
        for (const QString &owner : owners) {
            if (SameTextAscii(owner, QStringLiteral("A01")))
                usesA01 = true;
            else if (isCustom(owner))
                custom = owner;
        }
        QString joins;
        // A01 is linked by PersonID and the other kind of set by CustomPersonID. As the target is
        // among the owners, at least one link is there for a direct target.
        if (usesA01)
            joins = FDeclareTable + QStringLiteral(".PersonID=A01.PersonID");
        if (!custom.isEmpty())
            joins += (usesA01 ? QStringLiteral(" AND ") : QString()) + FDeclareTable + QStringLiteral(".PersonID=")
                + custom + QStringLiteral(".CustomPersonID");
        // The path condition is bracketed: an OR in it must not reach rows of
        // persons out of scope.
        const QString bracketed = u'(' + cond + u')';
        QString sql;
        QString tail;
        if (FDialect == TZnDialect::Oracle) {
            // The target is not repeated in the subquery's FROM, so that its name there means the
            // row being updated. Listed again, it would be a second copy without any tie to that
            // row.
            sql = QStringLiteral("UPDATE ") + set + QStringLiteral(" SET ") + targetText + QStringLiteral("= (SELECT ")
                + value + QStringLiteral(" From ") + FDeclareTable;
            if (usesA01 && set != QLatin1String("A01"))
                sql += QStringLiteral(",A01");
            if (!custom.isEmpty() && custom != set)
                sql += u',' + custom;
            sql += QStringLiteral(" Where ") + joins + QStringLiteral(") ");
            const QString key = SameTextAscii(set, QStringLiteral("A01")) ? QStringLiteral("PersonID")
                                                                          : QStringLiteral("CustomPersonID");
            // Limits the update to the persons in the declare table's joins. Rows outside would
            // get NULL from the subquery.
            const QString scope = key + QStringLiteral(" IN (SELECT ") + FDeclareTable + QStringLiteral(".PersonID ")
                + from + QStringLiteral(") ");
            sql += cond.isEmpty() ? QStringLiteral(" WHERE ") + scope
                                  : QStringLiteral(" WHERE ") + bracketed + QStringLiteral(" AND ") + scope;
        } else {
            if (FDialect == TZnDialect::SqlServer) {
                tail = QStringLiteral(" From ") + FDeclareTable;
                if (usesA01)
                    tail += QStringLiteral(",A01");
                if (!custom.isEmpty())
                    tail += u',' + custom;
            } else {
                // Our engines: the target is never named again in FROM.
                tail = QStringLiteral(" FROM ") + FDeclareTable;
                if (usesA01 && !SameTextAscii(set, QStringLiteral("A01")))
                    tail += QStringLiteral(",A01");
                if (!custom.isEmpty() && !SameTextAscii(custom, set))
                    tail += u',' + custom;
            }
            tail += QStringLiteral(" Where ") + joins;
            if (!cond.isEmpty())
                tail += QStringLiteral(" AND ") + bracketed;
            // The tail holds FROM, links and condition, so two equal tails stand for the same
            // rows.
            if (IsEngine() && JoinItemWrite(set, targetText, value, tail, items))
                return;
            sql = QStringLiteral("UPDATE ") + set + QStringLiteral(" SET ") + targetText + u'=' + value + tail;
        }
        Add(sql);
        // Recorded after Add, so that End is the count including this statement.
        if (IsEngine())
            FLastItemWrite = {FStatements.size(), set, tail, {targetText}, {targetText + u'=' + value}};
        return;
    }

    QString computed = value;
    if (target->DataType == ttString && computed == QLatin1String("''"))
        computed = FDialect == TZnDialect::Oracle ? QStringLiteral("NULL") : QStringLiteral("cast('' as varchar(1))");
    QString sql;
    // B0001 comes along because A01 is renamed to the calc table in the target's joins below, and
    // a link through A01.B0001 must still find its column there.
    if (FDialect == TZnDialect::SqlServer)
        sql = QStringLiteral("Select A01.PersonID,A01.B0001,(") + computed + QStringLiteral(") AS CalcValue INTO ")
            + calc + u' ' + from;
    else
        sql = CalcSelect(
            QStringLiteral("Select A01.PersonID,A01.B0001,(") + computed + QStringLiteral(") AS CalcValue "), from);
    if (!cond.isEmpty())
        sql += QStringLiteral(" WHERE ") + cond;
    // Called before the statement is stored, with the sets it reads: each is named once, and they
    // are sorted without regard to case.
    if (OnBeforeCalcSelect) {
        QStringList sets;
        for (const QString &id : items) {
            const QString owner = Fields->FieldByID(id)->OwnerTable;
            if (!sets.contains(owner, Qt::CaseInsensitive))
                sets << owner;
        }
        std::sort(sets.begin(), sets.end(),
                  [](const QString &a, const QString &b) { return CompareTextAscii(a, b) < 0; });
        OnBeforeCalcSelect(!cond.isEmpty(), sets, sql);
    }
    Add(sql);

    // The joins are written for A01, and the calc table steps into its place. Whole identifiers
    // only, so A01.PersonID changes while an item such as A0101 stays.
    QString tfrom = ReplaceIdentifier(
        BuildFromWhere({item}, *Fields, *Tables,
                       FDialect == TZnDialect::Oracle ? TZnJoinDialect::Oracle : TZnJoinDialect::SqlServer),
        QStringLiteral("A01"), calc);
    // With A01 as the target, its own name has been replaced as well, so the link from the calc
    // table back to the updated row is added here, behind a condition that is already there or as
    // the first one.
    if (SameTextAscii(set, QStringLiteral("A01")))
        tfrom += (tfrom.contains(QLatin1String(" where "), Qt::CaseInsensitive) ? QStringLiteral(" AND ")
                                                                                : QStringLiteral(" Where "))
            + calc + QStringLiteral(".PersonID=A01.PersonID");
    if (FDialect != TZnDialect::SqlServer)
        // The target row is the updated one, never a second copy in FROM.
        tfrom.replace(calc + u',' + set + u' ', calc + u' ');
    // Oracle's subquery may give only one value per row: DISTINCT folds equal values into one, but
    // different values for the same row still raise an error. EXISTS leaves rows without a
    // calculated value as they are.
    if (FDialect == TZnDialect::Oracle)
        sql = QStringLiteral("UPDATE ") + set + QStringLiteral(" SET ") + targetText
            + QStringLiteral("= (SELECT Distinct(CalcValue) ") + tfrom + QStringLiteral(") WHERE EXISTS (SELECT 1")
            + tfrom + u')';
    else
        sql = QStringLiteral("UPDATE ") + set + QStringLiteral(" SET ") + targetText + QStringLiteral("=CalcValue ")
            + tfrom;
    // Called once the text is complete but before it is stored.
    if (OnAfterTargetUpdate)
        OnAfterTargetUpdate(true, set, item, sql);
    Add(sql);
    Add(QStringLiteral("Drop Table ") + calc);
}

// Two writes to items a and b of one set become "UPDATE set SET a=1,b=2" with the common tail. On
// false the record and the statement are unchanged, and the caller appends its own UPDATE.
bool TZnSQLGen::JoinItemWrite(const QString &set, const QString &column, const QString &value, const QString &tail,
                              const QStringList &items)
{
    // The previous statement wrote other items of the same set over the same
    // rows: one pass writes both when this value and condition read nothing
    // of the set, as every column of an UPDATE is computed from the row
    // before it.
    TZnItemWrite &last = FLastItemWrite;
    if (last.End != FStatements.size() || !SameTextAscii(last.Set, set) || last.Tail != tail)
        return false;
    // A column may be set only once in an UPDATE, so a second write to the same item has to be a
    // statement of its own.
    if (last.Columns.contains(column, Qt::CaseInsensitive))
        return false;
    for (const QString &id : items)
        if (SameTextAscii(Fields->FieldByID(id)->OwnerTable, set))
            return false;
    // End needs no change, as the last statement is rewritten and none is added; a third item can
    // join in the same way.
    last.Columns << column;
    last.Assignments << column + u'=' + value;
    FStatements.back().Text =
        QStringLiteral("UPDATE ") + set + QStringLiteral(" SET ") + last.Assignments.join(u',') + tail;
    return true;
}

// The way for PID keys: one joined statement between the declare table and SimpleTableName,
// without a calc table, as both carry the PID. A search result first drops its old table.
void TZnSQLGen::GenAssignPID(TZnParseNode *node)
{
    TZnParseNode *target = node->Children[0];
    const QString cond = TranslateFields(PathCondition(node));
    QString value = TranslateFields(node->Children[1]->Text);
    const QString d = FDeclareTable;
    const QString s = SimpleTableName;
    const QString keys = d + QStringLiteral(".PID=") + s + QStringLiteral(".PID");
    // Bracketed and led by AND, so it can be put behind the key link as it is; empty when the
    // statement stands outside of any branch.
    const QString condPart = cond.isEmpty() ? QString() : QStringLiteral(" AND (") + cond + u')';
    // No column type has to be derived from the value here, so plain NULL is written for an empty
    // string, to fields and variables alike.
    if (target->DataType == ttString && value == QLatin1String("''"))
        value = QStringLiteral("NULL");
    const bool oracle = FDialect == TZnDialect::Oracle;
    // Oracle's subquery updates change only the rows the SQL Server join reaches.
    auto onlyJoined = [&](const QString &table) {
        return QStringLiteral("WHERE EXISTS (SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") + keys + condPart
            + u')';
    };
    if (target->Kind == ttField) {
        const QString item = StripItemBrackets(target->Text);
        if (oracle)
            Add(QStringLiteral("UPDATE ") + s + QStringLiteral(" SET ") + PIDFieldMarker(item)
                + QStringLiteral(" = ( SELECT ") + value + QStringLiteral(" FROM ") + d + QStringLiteral(" WHERE ")
                + keys + (cond.isEmpty() ? QStringLiteral(") ") : condPart + QStringLiteral(" ) ")) + onlyJoined(d));
        else if (FDialect == TZnDialect::SqlServer)
            Add(QStringLiteral("UPDATE ") + s + QStringLiteral(" SET ") + item + u'=' + value + QStringLiteral(" FROM ")
                + s + u',' + d + QStringLiteral(" WHERE ") + keys + condPart);
        else
            Add(QStringLiteral("UPDATE ") + s + QStringLiteral(" SET ") + item + u'=' + value + QStringLiteral(" FROM ")
                + d + QStringLiteral(" WHERE ") + keys + condPart);
    } else if (target->Kind == ttSearchResult) {
        Add(DropIfExists(SearchTable(), DropWhat::SearchResultPID));
        // The value is itself a condition here and stands in the WHERE directly, in brackets so
        // that an OR in it cannot loosen the link by PID.
        const QString tail = QStringLiteral(" FROM ") + s + u',' + d + QStringLiteral(" WHERE ") + keys
            + QStringLiteral(" AND (") + value + u')' + condPart;
        if (FDialect == TZnDialect::SqlServer)
            Add(QStringLiteral("Select ") + d + QStringLiteral(".PID Into ") + SearchTable() + tail);
        else
            Add(QStringLiteral("CREATE TABLE ") + SearchTable() + QStringLiteral(" AS Select ") + d
                + (oracle ? QStringLiteral(".PID ") : QStringLiteral(".PID")) + tail);
    } else {
        if (target->DataType == ttBoolean)
            value = QStringLiteral("(CASE WHEN ") + value + QStringLiteral(" THEN 1 ELSE 0 END)");
        const QString column = QStringLiteral("PRE_") + target->Text;
        if (oracle)
            Add(QStringLiteral("Update ") + d + QStringLiteral(" Set ") + column + QStringLiteral("= ( SELECT ") + value
                + QStringLiteral(" FROM ") + s + QStringLiteral(" WHERE ") + keys
                + (cond.isEmpty() ? QStringLiteral(") ") : condPart + QStringLiteral(" ) ")) + onlyJoined(s));
        else if (FDialect == TZnDialect::SqlServer)
            Add(QStringLiteral("Update ") + d + QStringLiteral(" Set [") + column + QStringLiteral("]=") + value
                + QStringLiteral(" FROM ") + s + u',' + d + QStringLiteral(" WHERE ") + keys + condPart);
        else
            Add(QStringLiteral("UPDATE ") + d + QStringLiteral(" SET ") + column + u'=' + value
                + QStringLiteral(" FROM ") + s + QStringLiteral(" WHERE ") + keys + condPart);
    }
    DropSpecialColumns(node);
}

void TZnSQLGen::DropSpecialColumns(TZnParseNode *assign)
{
    // Acts only after an assignment that stands outside of any branch. Within an IF or Case the
    // columns stay, because later branches build on the same condition text and may name them.
    if (assign->Parent || FSpecialColumns.isEmpty())
        return;
    // SQLite rewrites the whole table to drop a column; the columns go with
    // the declare table at the end, and later ones take new names.
    if (FDialect == TZnDialect::SQLite)
        return;
    // SQL Server takes the whole list in one statement; for the others one statement per column is
    // written.
    if (FDialect == TZnDialect::SqlServer)
        Add(QStringLiteral("ALTER TABLE ") + FDeclareTable + QStringLiteral(" DROP COLUMN ")
            + FSpecialColumns.join(u','));
    else
        for (const QString &column : std::as_const(FSpecialColumns))
            Add(QStringLiteral("ALTER TABLE ") + FDeclareTable + QStringLiteral(" DROP COLUMN ") + column);
    // Names may start again at 1 only because the columns are gone by now. SQLite, which keeps
    // them, has returned above and goes on counting.
    FSpecialColumns.clear();
    FSpecialCounter = 1;
}

// Dialect hooks ---------------------------------------------------------------

QString TZnSQLGen::WorkTableName(const QString &name) const
{
    switch (FDialect) {
    case TZnDialect::SqlServer: return u'[' + name + u']';
    case TZnDialect::Oracle: return name;
    default: return SqlDialect::FitIdentifier(name);
    }
}

// SQL Server and Oracle call the procedure sp_CheckDropTable, which has to exist in the database.
// For Oracle the purpose changes only spacing and letter case of the call; for the other engines
// it decides between a lasting and a temporary table.
QString TZnSQLGen::DropIfExists(const QString &table, DropWhat what) const
{
    switch (FDialect) {
    case TZnDialect::SqlServer: return QStringLiteral("EXEC sp_CheckDropTable '") + table + u'\'';
    case TZnDialect::Oracle:
        switch (what) {
        case DropWhat::DeclarePrologue:
            return QStringLiteral("{Call sp_CheckDropTable('") + table + QStringLiteral("') }");
        case DropWhat::CalcPrologue:
        case DropWhat::SearchResult:
            return QStringLiteral("{ CALL sp_CheckDropTable('") + table + QStringLiteral("') }");
        default: return QStringLiteral("{CALL sp_CheckDropTable('") + table + QStringLiteral("') }");
        }
    default: {
        const SqlDialect dialect(FDialect == TZnDialect::PostgreSQL ? SqlDialect::Engine::PostgreSQL
                                                                    : SqlDialect::Engine::SQLite);
        // The work tables are private to the connection; the search result lasts.
        return what == DropWhat::SearchResult || what == DropWhat::SearchResultPID
            ? dialect.DropTableIfExists(table)
            : dialect.DropTempTableIfExists(table);
    }
    }
}

// Differs from SpecialColumnType only in how the date type is spelled on SQL Server and Oracle.
// The leading blank separates the type from the column name.
QString TZnSQLGen::DeclaredColumnType(TZnTokenType type) const
{
    return u' '
        + (type == ttDate && FDialect == TZnDialect::SqlServer    ? QStringLiteral("DateTime")
               : type == ttDate && FDialect == TZnDialect::Oracle ? QStringLiteral("Date")
                                                                  : SpecialColumnType(type));
}

QString TZnSQLGen::SpecialColumnType(TZnTokenType type) const
{
    const bool oracle = FDialect == TZnDialect::Oracle;
    const bool pg = FDialect == TZnDialect::PostgreSQL;
    switch (type) {
    case ttInteger: return IsEngine() ? QStringLiteral("INTEGER") : QStringLiteral("INT");
    case ttFloat: return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("FLOAT");
    case ttDate: return oracle || IsEngine() ? QStringLiteral("DATE") : QStringLiteral("DATETIME");
    // Numeric even on PostgreSQL, whose own boolean type would not accept the 0 and 1 that the
    // generated statements store and compare.
    case ttBoolean:
        return oracle || pg ? QStringLiteral("SMALLINT")
            : IsEngine()    ? QStringLiteral("INTEGER")
                            : QStringLiteral("BIT");
    default: return (oracle ? QStringLiteral("VARCHAR2(") : QStringLiteral("VARCHAR(")) + StringWidth() + u')';
    }
}

// Oracle takes quoted names literally, and names created without quotes are stored in upper case,
// hence the conversion: a01 and a0405 give "A01"."A0405".
QString TZnSQLGen::FieldMarker(const QString &set, const QString &item) const
{
    if (FDialect == TZnDialect::Oracle)
        return u'"' + set.toUpper() + QStringLiteral("\".\"") + item.toUpper() + u'"';
    return set + u'.' + item;
}

QString TZnSQLGen::PIDFieldMarker(const QString &item) const
{
    return FDialect == TZnDialect::Oracle ? u'"' + item.toUpper() + u'"' : item;
}

// PostgreSQL and SQLite do not accept a table name before the column in SET.
QString TZnSQLGen::TargetColumn(const QString &set, const QString &item) const
{
    // Our engines name the updated column bare.
    return IsEngine() ? item : FieldMarker(set, item);
}

QString TZnSQLGen::IsNullText(const QString &x, const QString &fallback) const
{
    switch (FDialect) {
    case TZnDialect::SqlServer: return QStringLiteral("ISNULL(") + x + u',' + fallback + u')';
    case TZnDialect::Oracle: return QStringLiteral("NVL(") + x + QStringLiteral(", ") + fallback + u')';
    default: return QStringLiteral("COALESCE(") + x + u',' + fallback + u')';
    }
}

// Only the left operand's type is looked at. A string there is joined with "||" outside SQL
// Server, where "+" is for numbers; a number on the left keeps "+" whatever stands on the right.
QString TZnSQLGen::AddText(const QString &left, const QString &right, TZnTokenType leftType) const
{
    if (leftType == ttString && FDialect != TZnDialect::SqlServer)
        return left + QStringLiteral(" || ") + right;
    return left + QStringLiteral(" + ") + right;
}

// The new table takes its columns from the select list, so the aliases in columns become its
// column names. On Oracle it is an ordinary table and outlives the session unless the script's own
// drop runs.
QString TZnSQLGen::CalcSelect(const QString &columns, const QString &from)
{
    // Oracle and our engines make the calc table from the select itself.
    const QString calc = CalcTableName();
    return (IsEngine() ? QStringLiteral("CREATE TEMP TABLE ") : QStringLiteral("CREATE TABLE ")) + calc
        + QStringLiteral(" AS ") + columns + from;
}
