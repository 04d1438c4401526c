/*
 * Checks how stored search conditions become SQL and which persons that SQL finds. The first
 * fixture needs no database: it builds conditions over a small hand-made item list and compares
 * the generated text letter for letter. The second loads the items from a live connection, runs
 * the finished query on each engine and compares person ids. In both, a condition receives its
 * settings and lines first and is turned into SQL afterwards, so the period, the dates and the
 * expression have to be set before a getter is called.
 */
#include "KorpDbTest.h"
#include "SearchCond_Lib.h"
#include "veFieldManger.h"
#include "veOtherFun.h"

#include <QSqlQuery>

namespace {

using Form = TPersonnelSqlForm;

// The items of the text cases: a string, a number, a date, a code and a
// report variable.
void AddTextItems(TveFields &fields)
{
    // The columns are ItemID, ItemType, CodeID and SetID, in the order the loop copies them. A0201
    // alone lies in set A02, which makes it the item that needs a join in the person query; A0107
    // carries the code table AX that the name lookup is given.
    const char *items[][4] = {
        {"A0101", "S", "", "A01"},   {"A0131", "N", "", "A01"}, {"A0111", "D", "", "A01"},
        {"A0107", "C", "AX", "A01"}, {"_V1", "S", "", "A01"},   {"A0201", "C", "ZW", "A02"},
    };
    for (const auto &item : items) {
        TveField *field = fields.Add();
        field->ItemID = item[0];
        field->ItemType = item[1];
        field->CodeID = item[2];
        field->SetID = item[3];
    }
}

// One condition line with the SQL expected for it. The value is UTF-8 text and is decoded before
// use. A flag of 0 compares the value as it stands, while 8, 9 and 10 turn a date into a number of
// years, each counted in its own way.
struct TLineCase
{
    Form form;
    bool expr; // the expression form (FilterExpr "1"), else the joined form
    const char *field, *compare, *value;
    int flag;
    const char *comparison; // inside the line's parentheses
};

class SearchCondTextTest : public ::testing::Test
{
protected:
    void SetUp() override { AddTextItems(FFields); }

    // One line, in period mode with the period 2024-01-01 to 2024-12-01.
    QString Where(const TLineCase &c)
    {
        TSearchCond cond(&FFields, c.expr, c.form);
        // The expected text picks the mode: a case whose result names the period's end runs in
        // period mode, and the others measure from GetDate(). Values containing 数字 are left out of
        // this, because they name the period's dates themselves and must give them with the mode
        // off. A new case that expects 2024-12-01 for another reason would switch the mode without
        // notice.
        cond.PeriodMode = QByteArray(c.comparison).contains("2024-12-01") && !QByteArray(c.value).contains("数字");
        cond.StartDate = QDate(2024, 1, 1);
        cond.EndDate = QDate(2024, 12, 1);
        // The line carries the word "and", yet no expected text begins with it: the first line's
        // word is dropped.
        cond.AddCondition("and", c.field, c.compare, QString::fromUtf8(c.value), c.flag);
        cond.FilterExpr = "1";
        // The same flag picks the search type in the constructor and the getter here, so the two
        // agree.
        return c.expr ? cond.GetExprSQL() : cond.GetJoinedSQL();
    }

    TveFields FFields;
};

TEST_F(SearchCondTextTest, SqlServerAndOracleComparisons)
{
    // Less-than and not-equal lines also take in null, so a missing value counts as low and as
    // different. Flag 8 subtracts the years, flag 9 adds one, and flag 10 counts months and
    // divides by 12. A value that is no valid date or number of years, such as 2001-13 or 3x,
    // leaves the comparison empty instead of dropping the line. In the expression form a code item
    // given 男 is compared through the name function, but given 1 with the code itself. The
    // backslashes in the question marks keep the compiler from reading a trigraph.
    const TLineCase cases[] = {
        // empty values
        {Form::SqlServer, false, "A0101", "=", "", 0, "A0101 is null OR A0101 = ''"},
        {Form::SqlServer, false, "A0101", "like", "", 0, "A0101 is null OR A0101 = ''"},
        {Form::SqlServer, false, "A0101", " <> ", "", 0, "A0101 is not null AND A0101 <> ''"},
        {Form::SqlServer, false, "A0101", ">=", "", 0, "A0101 is null OR A0101 >= ''"},
        {Form::SqlServer, false, "A0101", ">", "", 0, "A0101 > ''"},
        {Form::SqlServer, false, "A0101", "<", "", 0, "1=2"},
        {Form::Oracle, false, "A0101", "<>", "", 0, "A0101 is not null "},
        {Form::Oracle, true, "A0101", "<>", "", 0, "A0101 is not null"},
        {Form::Oracle, false, "_v1", "=", "", 0, "\"_V1\" is null OR \"_V1\" = ''"},
        // values of other items
        {Form::SqlServer, false, "A0131", ">", "5", 0, "A0131 > 5"},
        {Form::SqlServer, false, "A0131", "<=", "5.5", 0, "A0131 <= 5.5 OR A0131 is null"},
        {Form::SqlServer, false, "A0101", "<>", "x", 0, "A0101 <> 'x' OR A0101 is null"},
        {Form::SqlServer, false, "A0101", "<", "x", 0, "A0101 < 'x' OR A0101 is null"},
        {Form::SqlServer, false, "A0101", "like", "张", 0, "A0101 like '%张%'"},
        {Form::SqlServer, false, "A0101", " like ", "张", 0, "A0101 like '%张%'"},
        {Form::SqlServer, false, "A0107", "=", "男", 0, "A0107 = '男'"},
        {Form::SqlServer, true, "A0107", "=", "男", 0, "dbo.Ko_CodeItemIDToName('AX',A0107) = '男'"},
        {Form::SqlServer, true, "A0107", "<>", "男", 0, "dbo.Ko_CodeItemIDToName('AX',A0107) <> '男' OR A0107 is null"},
        {Form::SqlServer, true, "A0107", "=", "1", 0, "A0107 = '1'"},
        {Form::Oracle, false, "A0131", ">", "5", 0, "A0131 > 5"},
        {Form::Oracle, true, "A0131", ">", "5", 0, " ISNULL(A0131,0) > 5"},
        {Form::Oracle, true, "A0101", "=", "x", 0, "ISNULL(A0101,'') = 'x'"},
        {Form::Oracle, true, "A0101", "like", "x", 0, "ISNULL(A0101,'') like '%x%' OR A0101 is null"},
        {Form::Oracle, false, "_V1", "<", "x", 0, "\"_V1\" < 'x' OR \"_V1\" is null"},
        {Form::Oracle, true, "A0107", "=", "男", 0, "ISNULL(Ko_CodeItemIDToName('AX',A0107),'') = '男'"},
        // dates
        {Form::SqlServer, false, "A0111", ">=", "35", 8, "((Year('2024-12-01')-Year(A0111)>=35))"},
        {Form::SqlServer, false, "A0111", "<", "40", 9, "((Year(GetDate())-Year(A0111)+1<40) or (A0111 is null))"},
        {Form::SqlServer, false, "A0111", "=", "30", 10,
         "((FLOOR((Year(GetDate())*12+Month(GetDate())-Month(A0111) - Year(A0111)*12)/12.0)=30))"},
        {Form::SqlServer, false, "A0111", "=", "3x", 8, ""},
        {Form::SqlServer, false, "A0111", "=", "当年", 0, "((Year(A0111)=Year(GetDate())))"},
        {Form::SqlServer, false, "A0111", "=", "当月", 0,
         "((Year(A0111)=Year(GetDate()) and month(A0111)=month(GetDate())))"},
        {Form::SqlServer, false, "A0111", ">=", "数字开始日期", 0, "(A0111>='2024-01-01')"},
        {Form::SqlServer, false, "A0111", "<=", "数字截止日期", 0, "(A0111<='2024-12-01' or (A0111 is null))"},
        {Form::SqlServer, false, "A0111", "LIKE", "1980", 0, "((Year(A0111)=1980))"},
        {Form::SqlServer, false, "A0111", ">", "???\?-03", 0, "((Month(A0111)>03))"},
        {Form::SqlServer, false, "A0111", "=", "2001-03", 0, "((Year(A0111)=2001 and Month(A0111)=03))"},
        {Form::SqlServer, false, "A0111", ">=", "2001-03", 0,
         "(((Year(A0111)=2001 and Month(A0111)>=03) or (Year(A0111)>2001)))"},
        {Form::SqlServer, false, "A0111", "<", "2001-03", 0,
         "(((Year(A0111)=2001 and Month(A0111)<03) or (Year(A0111)<2001)) or (A0111 is null))"},
        {Form::SqlServer, false, "A0111", "<>", "2001-03", 0,
         "(((Year(A0111)=2001 and Month(A0111)<>03) or (Year(A0111)<>2001) or A0111 is null) or (A0111 is null))"},
        {Form::SqlServer, false, "A0111", "=", "2001-13", 0, ""},
        {Form::SqlServer, false, "A0111", "=", "???\?-?\?-15", 0, "((Day(A0111)=15))"},
        {Form::SqlServer, false, "A0111", "=", "???\?-02-29", 0, "((Month(A0111)=02 and Day(A0111)=29))"},
        {Form::SqlServer, false, "A0111", ">", "???\?-02-10", 0,
         "(((Month(A0111)=02 and Day(A0111)>10) or Month(A0111)>02))"},
        {Form::SqlServer, false, "A0111", "<=", "???\?-02-10", 0,
         "(((Month(A0111)=02 and Day(A0111)<=10) or Month(A0111)<02) or (A0111 is null))"},
        {Form::SqlServer, false, "A0111", "<>", "???\?-02-10", 0,
         "(((Month(A0111)=02 and Day(A0111)<>10) or Month(A0111)<>02 or A0111 is null) or (A0111 is null))"},
        {Form::SqlServer, false, "A0111", ">", "1990-05-20", 0, "((A0111>'1990-05-20'))"},
        {Form::SqlServer, false, "A0111", "=", "1990-05-32", 0, ""},
        {Form::SqlServer, false, "A0111", "=", "19a0-05-20", 0, ""},
        {Form::SqlServer, false, "A0111", "=", "1990/05/20", 0, ""},
        {Form::Oracle, false, "a0111", ">=", "35", 8,
         "((TO_CHAR('2024-12-01', 'YYYY')-TO_CHAR(\"A0111\", 'YYYY')>=35))"},
        {Form::Oracle, false, "A0111", "=", "30", 10,
         "(((TO_CHAR(GetDate(), 'YYYY')*12 + TO_CHAR(GetDate(), 'MM')-TO_CHAR(\"A0111\", 'MM') - "
         "TO_CHAR(\"A0111\", 'YYYY')*12)/12.0=30))"},
        {Form::Oracle, false, "A0111", ">", "1990-05-20", 0, "((ISNULL(\"A0111\",'1753-01-01')>'1990-05-20'))"},
        {Form::Oracle, false, "A0111", "=", "2001-03", 0,
         "((TO_CHAR(\"A0111\", 'YYYY')=2001 and TO_CHAR(\"A0111\", 'MM')=03))"},
        // values never leave their literal
        {Form::SqlServer, false, "A0101", "=", "O'Neil", 0, "A0101 = 'O''Neil'"},
        {Form::SqlServer, false, "A0101", "like", "'; --", 0, "A0101 like '%''; --%'"},
        {Form::SqlServer, false, "A0131", "=", "1 or 1=1", 0, "A0131 = '1 or 1=1'"},
        {Form::SqlServer, true, "A0107", "=", "男' or '1'='1", 0,
         "dbo.Ko_CodeItemIDToName('AX',A0107) = '男'' or ''1''=''1'"},
    };
    for (const TLineCase &c : cases) {
        const QString comparison = QString::fromUtf8(c.comparison);
        // The line's own parentheses and the outer pair with its spaces are added here, so the
        // table holds the inner text only. An empty comparison is therefore expected as "( () )".
        EXPECT_EQ(Where(c), "( (" + comparison + ") )") << c.field << " " << c.compare << " " << c.value;
    }
}

TEST_F(SearchCondTextTest, JoinedLinesAndExpressions)
{
    TSearchCond cond(&FFields, false, Form::SqlServer);
    cond.AddCondition("and", "A0131", ">", "5", 0);
    cond.AddCondition("or", "A0101", "<>", "x", 0);
    cond.AddCondition("and", "A0107", "=", "1", 0);
    // The lines are joined in order without grouping, so SQL's own precedence applies: "and" binds
    // the second and third lines before "or" joins the first.
    EXPECT_EQ(cond.GetJoinedSQL(), "( (A0131 > 5)   or (A0101 <> 'x' OR A0101 is null)   and (A0107 = '1') )");
    const char *const c1 = "(A0131 > 5)", *const c2 = "(A0101 <> 'x' OR A0101 is null)", *const c3 = "(A0107 = '1')";
    const struct
    {
        const char *expr;
        QString sql;
    } cases[] = {
        {"1 且 (2 或 非 3)", QString("( %1  and ( %2  or  not  %3 ))").arg(c1, c2, c3)},
        {"1或2", QString("( %1  or  %2 )").arg(c1, c2)},
        {"1 且 4", QString("( %1 )").arg(c1)},           // a line beyond the lines goes with its word
        {"(4 或 非 5) 且 2", QString("( %1 )").arg(c2)}, // and with the words around it
        {"", "()"},                                      // no expression: the database refuses it
        {"1 且 x", QString("( %1  and )").arg(c1)},      // other words are left out
    };
    for (const auto &c : cases) {
        // Only the expression changes between rounds. The getter reads it anew on each call, so
        // nothing of the previous expression may linger in the condition.
        cond.FilterExpr = QString::fromUtf8(c.expr);
        EXPECT_EQ(cond.GetExprSQL(), c.sql) << c.expr;
    }
}

TEST_F(SearchCondTextTest, UnknownItemsLeaveWithTheirWords)
{
    TSearchCond cond(&FFields, false, Form::SqlServer);
    cond.AddCondition("", "A0199", "=", "x", 0);
    cond.AddCondition("and", "A0131", ">", "5", 0);
    cond.AddCondition("or", "A0101 or 1=1", "=", "x", 0);
    EXPECT_EQ(cond.GetJoinedSQL(), "( (A0131 > 5) )");
    cond.FilterExpr = "1 且 2 或 3";
    EXPECT_EQ(cond.GetExprSQL(), "( (A0131 > 5) )");
    cond.FilterExpr = "非 1 或 (3)";
    // This differs from an empty expression over valid lines, which gives "()". Here the
    // expression named lines but none of them survived, and the result is an empty string.
    EXPECT_EQ(cond.GetExprSQL(), "") << "no line counts: no condition";

    TSearchCond none(&FFields, false, Form::SqlServer);
    none.AddCondition("", "NOSUCH", "=", "x", 0);
    EXPECT_EQ(none.GetJoinedSQL(), "");
}

TEST_F(SearchCondTextTest, UnknownOperatorsAndWordsAreRefused)
{
    // Each operator gets a condition of its own, so one refusal cannot hide another. AddCondition
    // stands outside the expectation: it accepts any text, and the refusal comes when the SQL is
    // built. Spaces around a known operator are allowed, as the comparison table shows, but "=="
    // is not.
    for (const char *op : {"= 1 or 1=1 --", "in", "", "=="}) {
        TSearchCond cond(&FFields, false, Form::SQLite);
        cond.AddCondition("", "A0101", op, "x", 0);
        EXPECT_THROW(cond.GetJoinedSQL(), ESearchCondError) << op;
    }
    TSearchCond cond(&FFields, false, Form::SQLite);
    cond.AddCondition("", "A0101", "=", "x", 0);
    // The bad word stands on the second line, where it would be written between the two
    // comparisons.
    cond.AddCondition("or 1=1 or", "A0101", "=", "y", 0);
    EXPECT_THROW(cond.GetJoinedSQL(), ESearchCondError);
}

TEST_F(SearchCondTextTest, TextRoundTrip)
{
    TSearchCond cond(&FFields, true, Form::SqlServer);
    cond.AddCondition("", "A0111", ">=", "35", 8);
    cond.AddCondition("or", "A0107", "=", "男", 0);
    cond.FilterExpr = "1 或 2";
    const QString text = cond.GetText();
    // Entries are numbered from 0 while the expression counts lines from 1, so "1 或 2" means
    // field0 and field1. An entry ends at the tilde and bracket together, which lets an operator
    // such as >= stand inside unescaped.
    EXPECT_EQ(text,
              "<~searchtype=~1~><~condrowcount=~2~><~relative0=~~><~field0=~A0111~><~compare0=~>=~>"
              "<~value0=~35~><~flag0=~8~><~relative1=~or~><~field1=~A0107~><~compare1=~=~>"
              "<~value1=~男~><~flag1=~0~><~filterexpr=~1 或 2~>");
    TSearchCond back(&FFields, false, Form::SqlServer);
    back.SetText(text + "<~ckbfindhistory=~1~>");
    // A wrong count stops the test here, before GetItem is asked for lines that are not there.
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_FALSE(back.SearchType) << "the caller passes the search type";
    EXPECT_EQ(back.FilterExpr, "1 或 2");
    EXPECT_TRUE(back.FindHistory);
    EXPECT_EQ(back.GetItem(0).Flag, 8);
    EXPECT_EQ(back.GetItem(1).Value, "男");

    // An entry without a word or a flag reads as "and" and 0. The person query below relies on
    // this, since its text has no relative entries.
    TSearchCond defaults(&FFields, false, Form::SqlServer);
    defaults.SetText("<~condrowcount=~1~><~field0=~A0101~>");
    EXPECT_EQ(defaults.GetItem(0).Relative, "and");
    EXPECT_EQ(defaults.GetItem(0).Flag, 0);

    // A stored count past the entries the text holds reads those only.
    TSearchCond hostile(&FFields, false, Form::SqlServer);
    // The leading $ marks a hexadecimal number, here the largest a signed 64-bit integer holds.
    // The count is held down to the two entries of the text, condrowcount and field0, so two lines
    // come back although only the first has a field.
    hostile.SetText("<~condrowcount=~$7FFFFFFFFFFFFFFF~><~field0=~A0101~>");
    EXPECT_EQ(hostile.GetCount(), 2);
}

TEST_F(SearchCondTextTest, PersonQueries)
{
    // Both A0131 lines belong to the main table A01 and need no join; a0201 belongs to A02 and
    // brings in one. The subselect keeps each person's record with the highest DispOrder, and the
    // left join keeps persons who have no record at all. The where clause keeps the spelling a0201
    // as it was stored, while the subselect uses the item's own A0201.
    const QString text = "<~searchtype=~0~><~condrowcount=~3~><~field0=~A0131~><~compare0=~>~><~value0=~5~>"
                         "<~field1=~a0201~><~compare1=~=~><~value1=~01~><~field2=~A0131~><~compare2=~<~>"
                         "<~value2=~9~>";
    EXPECT_EQ(
        GetSearchCondSQL(text, FFields, Form::SqlServer),
        "select A01.*  from A01  Left join (select a.PersonID,A0201 from A02 as a where "
        "((a.DispOrder=(select max(b.DispOrder) from A02 as b  where a.PersonID=b.PersonID)))) as A02 on "
        "A01.PersonID=A02.PersonID  where ( (A0131 > 5)   and (a0201 = '01')   and (A0131 < 9 OR A0131 is null) )");
    // With neither a where clause nor a condition text, the query falls back to 1=1, joins nothing
    // and selects everyone.
    EXPECT_EQ(BuildPersonQuery("", "", FFields, Form::SqlServer), "select A01.*  from A01  where 1=1");
}

TEST(SearchCondWordsTest, DisplayAndSql)
{
    const auto &words = SearchCondWords();
    // The size is asserted first because the positions below are read without a further check. The
    // order is part of what is tested: the pair at 5 must be the one for >=.
    ASSERT_EQ(words.size(), 10);
    EXPECT_EQ(words.at(5), qMakePair(QStringLiteral("大于等于"), QStringLiteral(">=")));
    EXPECT_EQ(words.at(9).second, " like ");
}

// The engines' own forms, run on the personnel data set.
class SearchCondRunTest : public KorpPersonnelTest
{
protected:
    void SetUp() override
    {
        KorpPersonnelTest::SetUp();
        // A skip or fatal failure inside the base SetUp returns only from that function, not from
        // this one. Without the check the items would be loaded over a connection that may not be
        // open.
        if (IsSkipped() || HasFatalFailure())
            return;
        TveOtherFun::LoadItems(Conn(), FFields, true, true, true, true, false);
    }

    Form EngineForm() { return PersonnelSqlFormOf(Conn().Dialect()); }

    // The ids of the persons a condition selects, in id order.
    QStringList Persons(const TSearchCond &cond)
    {
        // The search type decides which getter is used, as a caller with a stored condition would
        // do. BuildPersonQuery gets the condition twice: as SQL, which filters, and as text, which
        // filters nobody by itself.
        const QString where = cond.SearchType ? cond.GetExprSQL() : cond.GetJoinedSQL();
        return Persons(BuildPersonQuery(where, cond.GetText(), FFields, EngineForm()));
    }
    QStringList Persons(const QString &sql)
    {
        // The query becomes a derived table, so its column list does not matter as long as
        // PersonID is in it. The rows are not made distinct: a join that matched two records of
        // one person would show the id twice and fail the comparison.
        QSqlQuery query = Conn().OpenQuery("select PersonID from (" + sql + ") p order by PersonID");
        QStringList ids;
        while (query.next())
            ids << query.value(0).toString();
        return ids;
    }
    static QStringList Ids(std::initializer_list<int> numbers)
    {
        QStringList ids;
        // Ids are four digits with leading zeros, so 7 becomes 0007, and text order is the same as
        // number order.
        for (int n : numbers)
            ids << QString("%1").arg(n, 4, 10, QLatin1Char('0'));
        return ids;
    }
    // Builds a one-line condition for the engine of the connection. The fixed end of 2024-12-01
    // keeps the ages from drifting with today's date. The expression "1" is set in either form, so
    // the expr argument alone decides which getter Persons uses. The condition is returned by
    // value, and a test may still change its period before running it.
    TSearchCond Line(const char *field, const char *op, const QString &value, int flag = 0, bool expr = false)
    {
        TSearchCond cond(&FFields, expr, Conn());
        cond.PeriodMode = true;
        cond.StartDate = QDate(1970, 1, 1);
        cond.EndDate = QDate(2024, 12, 1);
        cond.AddCondition("", field, op, value, flag);
        cond.FilterExpr = "1";
        return cond;
    }

    TveFields FFields;
};

TEST_P(SearchCondRunTest, DatesInEveryForm)
{
    // Person 0001, born 1967-02-04, shows the counting. Flag 10 gives 2024*12+12-2-1967*12 = 694
    // months, or 57.83 years, which must be cut to 57 and not rounded. Person 0028 has no date and
    // so appears in the less-than lists but not in the others, except where an empty value is
    // asked for. The lists for >= and < 1970-06 hold 21 and 9 persons and together make up the 30.
    const struct
    {
        const char *op, *value;
        int flag;
        QStringList persons;
    } cases[] = {
        {">=", "50", 8, Ids({1, 2, 6, 7, 12, 13, 18, 19, 23, 24, 29, 30})},
        {"<", "40", 9, Ids({4, 5, 10, 11, 16, 17, 21, 22, 27, 28})},
        {"=", "57", 10, Ids({1})},
        {"=", "55", 10, Ids({7})},
        {"like", "1980", 0, Ids({20})},
        {"=", "???\?-03", 0, Ids({2, 14, 26})},
        {">=", "1970-06", 0, Ids({2, 3, 4, 5, 8, 9, 10, 11, 13, 14, 15, 16, 17, 19, 20, 21, 22, 25, 26, 27, 30})},
        {"<", "1970-06", 0, Ids({1, 6, 7, 12, 18, 23, 24, 28, 29})},
        {"<", "???\?-05-10", 0, Ids({1, 2, 3, 12, 13, 14, 15, 24, 25, 26, 27, 28})},
        {"=", "???\?-?\?-04", 0, Ids({1, 29})},
        {">", "1985-01-01", 0, Ids({4, 5, 10, 11, 15, 16, 17, 21, 22, 27})},
        {"=", "1967-02-04", 0, Ids({1})},
        {">=", "数字开始日期", 0, Ids({2, 3, 4, 5, 8, 9, 10, 11, 13, 14, 15, 16, 17, 19, 20, 21, 22, 25, 26, 27, 30})},
        {"=", "", 0, Ids({28})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Persons(Line("A0111", c.op, QString::fromUtf8(c.value), c.flag)), c.persons)
            << c.op << " " << c.value << " flag " << c.flag;

    TSearchCond thisMonth = Line("A0141", "=", "当月");
    // In period mode 当月 means the month of the period's end, so June 1989 is searched whatever
    // today's date is.
    thisMonth.EndDate = QDate(1989, 6, 15);
    EXPECT_EQ(Persons(thisMonth), Ids({1}));
    TSearchCond thisYear = Line("A0141", "<", "当年");
    thisYear.PeriodMode = false; // today: every person started work before this year
    EXPECT_EQ(Persons(thisYear).size(), 30);
}

TEST_P(SearchCondRunTest, CodesNamesEmptyValuesAndLike)
{
    EXPECT_EQ(Persons(Line("A0107", "=", "1")).size(), 14);
    EXPECT_EQ(Persons(Line("A0107", "=", "")), Ids({29, 30})) << "null or empty";
    // The two empty-value lines split the data: 2 persons without a value and 28 with one make 30.
    EXPECT_EQ(Persons(Line("A0107", "<>", "")).size(), 28);
    EXPECT_EQ(Persons(Line("A0124", "=", "群众", 0, true)), Ids({2, 5, 8, 11, 14, 17, 20, 23, 26, 29}))
        << "a code name compares the code's name";
    EXPECT_EQ(Persons(Line("A0124", "=", "共青团员", 0, true)).size(), 10);
    EXPECT_EQ(Persons(Line("A0101", "like", "王")), Ids({1}));
    EXPECT_EQ(Persons(Line("A0131", ">=", "7000")), Ids({28, 29, 30})) << "3000 + 150.5 per person";
    // Person 0001 has 3150.5, but 0002 already has 3301. Person 0027 does not follow that sum,
    // which would give 7063.5, and falls among the low values here.
    EXPECT_EQ(Persons(Line("A0131", "<", "3200")), Ids({1, 27}));
}

TEST_P(SearchCondRunTest, TheLatestRecordOfASetAndPersonsWithoutOne)
{
    // Post 01 is every post person's first record; the latest is 01 only for
    // those with one record (every third person of 0001-0020).
    EXPECT_EQ(Persons(Line("A0201", "=", "01")), Ids({3, 6, 9, 12, 15, 18}));
    EXPECT_EQ(Persons(Line("A0201", "=", "03")), Ids({2, 5, 8, 11, 14, 17, 20}));
    // These persons have no post record. The left join gives them null, which an empty value
    // matches; an inner join would lose them.
    EXPECT_EQ(Persons(Line("A0201", "=", "")), Ids({21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));

    // Every latest education record is 2 (大学本科); earlier ones 3.
    EXPECT_EQ(Persons(Line("A0405", "=", "3")), QStringList());
    // The two lines lie in different sets, so both joins have to work in one query without
    // multiplying the persons.
    TSearchCond both = Line("A0201", "=", "03");
    both.AddCondition("and", "A0405", "=", "2", 0);
    EXPECT_EQ(Persons(both), Ids({2, 5, 8, 11, 14, 17, 20}));
    // The text still names two sets, but without a where clause the joins must neither drop nor
    // repeat anyone.
    EXPECT_EQ(Persons(BuildPersonQuery("", both.GetText(), FFields, EngineForm())).size(), 30);
}

TEST_P(SearchCondRunTest, HostileValuesFindExactlyTheirRows)
{
    // The first four values are stored whole for persons 0003, 0006, 0009 and 0012, so an equality
    // has to match every quote, dash and semicolon. The not-equal case lists everyone but 0009,
    // including persons whose A0199 is null.
    const struct
    {
        const char *op, *value;
        QStringList persons;
    } cases[] = {
        {"=", "O'Neil", Ids({3})},
        {"=", "a--b", Ids({6})},
        {"=", "x;y", Ids({9})},
        {"=", "'; DROP TABLE A01; --", Ids({12})},
        {"like", "'", Ids({3, 12})},
        {"like", "--", Ids({6, 12})},
        {"=", "' or '1'='1", {}},
        {"<>", "x;y", Ids({1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 16,
                           17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30})},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Persons(Line("A0199", c.op, QString::fromUtf8(c.value))), c.persons) << c.value;
        // The same value runs again in the expression form, which builds its comparisons
        // differently but must find the same persons.
        EXPECT_EQ(Persons(Line("A0199", c.op, QString::fromUtf8(c.value), 0, true)), c.persons) << c.value;
    }
    EXPECT_EQ(Persons(Line("A0124", "=", "群众' or '1'='1", 0, true)), QStringList());
    // A number item given text: compared as text (SQLite) or refused (PostgreSQL), never all persons.
    try {
        EXPECT_EQ(Persons(Line("A0131", "=", "0 or 1=1")), QStringList());
    } catch (const EDatabaseError &) {
        EXPECT_TRUE(IsPostgreSQL());
    }
    // Counts the table itself after the hostile values have run: the DROP TABLE in one of them
    // must have stayed text.
    EXPECT_EQ(Conn().QueryInt("SELECT count(*) FROM A01"), 30);
}

// A TEST_P body runs only for the parameters of an instantiation, so this gives the tests above
// their engines.
KORP_DB_TEST_ENGINES(SearchCondRunTest);

} // namespace
