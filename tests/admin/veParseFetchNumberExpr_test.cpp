/*
 * Runs the expression parser and the translator against a real database and checks what comes out.
 * One path translates an expression to SQL, fills in its placeholders and evaluates it for person
 * 0003, so the engine itself confirms each function. The other path only asks the parser for a
 * verdict, then looks at the translation, the fields it collected or the error text. Both rely on
 * the rows the fixture adds: the numeric item A0108, and a spare table whose survival shows that
 * no second statement ran.
 */
#include "KoDBClasses.h"
#include "KorpDbTest.h"
#include "PublicVar_Lib.h"
#include "veParseFetchNumberExpr.h"
#include "veStringCalc.h"

#include <QSqlQuery>

namespace {

class FetchExprTest : public KorpPersonnelTest
{
protected:
    void FillDatabase() override
    {
        // The column must exist before the update below. Persons other than 0003 get no value in
        // it here.
        ASSERT_TRUE(Conn().ExecSQL(Conn().Dialect().AddColumn("A01", "A0108 INTEGER")));
        ASSERT_TRUE(Conn().ExecSQL("update A01 set A0108=42 where PersonID='0003'"));
        // This row lets expressions name the column: [年龄] resolves to A0108 through its ItemName.
        InsertRows("insert into SetItems (SetID, ItemID, ItemName, ItemType, Selected) values (?, ?, ?, 'N', '1')",
                   {{"A01", "A0108", "年龄"}});
        // What a second statement would drop.
        ASSERT_TRUE(Conn().ExecSQL("create table Canary (x integer)"));
    }

    // The value of a translated expression for person 0003 (张敏, born
    // 1981-04-10, at work since 2003-04-01, pay 3451.5).
    QVariant ValueOf(const QString &expr)
    {
        // The translator has to be given the dialect of the open connection, because the same
        // expression is run on each engine.
        const QString sql = TveStringCalc(StringCalc::DialectOf(Conn().Dialect())).Translate(expr);
        QVariantList values;
        // The three arguments feed the placeholders left in the translated SQL: OperationDate()
        // yields the second, 2026-01-15, and LoginUser() the third, ADMIN. The values to bind come
        // back in the list, which must go to OpenQuery with this text.
        const QString select =
            BindFetchPlaceholders("select " + sql + " from A01 where PersonID='0003'",
                                  {QDate(2026, 6, 30), QDate(2026, 1, 15), "ADMIN"}, IsPostgreSQL(), values);
        QSqlQuery query = Conn().OpenQuery(select, values);
        // Without a row the result is an invalid QVariant, which reads as an empty string or 0 in
        // the comparisons.
        return query.next() ? query.value(0) : QVariant();
    }

    // Runs the parser on set A01 and returns its verdict. With keep set, the caller receives the
    // parser and must delete it, even when the check failed; otherwise it is destroyed on return.
    bool Check(uint8_t way, const QString &expr, QString &errorText, TveParseFetchNumberExpr **keep = nullptr)
    {
        // Static, because the parser holds a pointer to this list and a kept parser outlives the
        // call. The count test below adds V1 just once however often Check runs.
        static TKoFields variables;
        if (variables.Count() == 0) {
            TKoField *variable = variables.Add();
            variable->FieldID = "V1";
            variable->FieldName = "奖金";
            variable->FieldType = "N";
        }
        auto parser = std::make_unique<TveParseFetchNumberExpr>(Conn(), way, "A01", expr);
        parser->ScriptVars = &variables;
        const bool ok = parser->Check(errorText);
        if (keep)
            *keep = parser.release();
        return ok;
    }

    int PersonCount() { return Conn().QueryInt("select count(*) from A01"); }
};

// Holds bare pointers, so the text behind them must outlive the table of cases.
struct ValueCase
{
    const char *Expr;
    const char *Value;
};

} // namespace

TEST_P(FetchExprTest, EveryFunctionRunsOnTheEngine)
{
    if (IsSkipped())
        return;
    const QDate today = QDate::currentDate();
    // Writes a date as year.monthday and cuts the difference to whole years, so a birthday still
    // to come does not count. From 1981-04-10 to 2026-03-01: 2026.0301 - 1981.0410 = 44.9891,
    // giving 44; to 2026-05-01 it is 45.0091, giving 45.
    auto yearsSince = [&](QDate from) {
        return QString::number(static_cast<int>(today.year() + today.month() * 0.01 + today.day() * 0.0001 - from.year()
                                                - from.month() * 0.01 - from.day() * 0.0001));
    };
    const QByteArray age = yearsSince(QDate(1981, 4, 10)).toUtf8();
    // Counts calendar years with both ends included, whatever the day: 1981 to 2026 gives 46.
    const QByteArray workAge = QString::number(today.year() - 1981 + 1).toUtf8();
    const QByteArray year = QString::number(today.year()).toUtf8();
    const QByteArray todayText = today.toString(Qt::ISODate).toUtf8();
    // Similar functions count differently. Between 1981-04-10 and 2003-04-01, Years gives 21
    // because the anniversary is nine days off, while DateDiff by year subtracts the year numbers
    // and gives 22; Months gives 264, which is 22 * 12, also ignoring the day. PreStr fills on the
    // left up to the length and otherwise keeps the rightmost characters; a longer filler is cut,
    // so two missing characters take only x' from x';--.
    const ValueCase cases[] = {
        {"Year(A0111)", "1981"},
        {"Month(A0111)", "4"},
        {"Day(A0111)", "10"},
        {"Year()", year.constData()},
        {"ToDay()", todayText.constData()},
        {"Years(A0141,A0111)", "21"},
        {"Months(A0111,A0141)", "264"},
        {"Days(A0111,A0141)", "8026"},
        {"Age(A0111)", age.constData()},
        {"WorkAge(A0111)", workAge.constData()},
        {"DateAdd(年,2,A0111)", "1983-04-10"},
        {"DateAdd(季,1,A0111)", "1981-07-10"},
        {"DateAdd(月,-3,A0111)", "1981-01-10"},
        {"DateAdd(日,30,A0111)", "1981-05-10"},
        {"DateDiff(年,A0111,A0141)", "22"},
        {"DateDiff(季,A0111,A0141)", "88"},
        {"DateDiff(月,A0111,A0141)", "264"},
        {"DateDiff(日,A0111,A0141)", "8026"},
        {"DateDiff(yy,A0111,A0141)", "22"},
        {"Len(A0101)", "2"},
        {"Str(A0131,8,1)", "3451.5"},
        {"Str(A0108)", "42"},
        {"Lower('AbC')", "abc"},
        {"Upper('AbC')", "ABC"},
        {"LTrim('  x ')", "x "},
        {"RTrim(' x  ')", " x"},
        {"Trim('  x  ')", "x"},
        {"Left(A0101,1)", "张"},
        {"Right(A0101,1)", "敏"},
        {"SubStr(A0101,2,1)", "敏"},
        {"Replace('a,b', ',', ';')", "a;b"},
        {"PreStr(A0101,5,0)", "000张敏"},
        {"PreStr('abcdef',3,0)", "def"},
        {"PreStr(A0101,4,'x'';--')", "x'张敏"},
        {"Int(A0131)", "3451"},
        {"Round(A0131,0)", "3452"},
        {"Mod(7,3)", "1"},
        {"Mod(A0131,100)", "51.5"},
        {"IIF(A0131>3000,1,0)", "1"},
        {"Convert(A0131,Int)", "3451"},
        {"Convert(A0111,String)", "1981-04-10"},
        {"Convert('2020-01-02',Date)", "2020-01-02"},
        {"Convert('12.5',Number)", "12.5"},
        {"FenToYuan(A0131)", "3452"},
        {"FenToYuan(3451)", "3451"},
        {"JiaoToYuan(3451.05)", "3451"},
        {"JiaoToYuan(A0131)", "3452"},
        {"IF(A0131>4000) 1 ElseIf(A0131>3000) 2 ELSE 3 END", "2"},
        {"CodeToName('AX',A0107)", "男"},
        {"CodeIDToName('AX','2')", "女"},
        {"IIF(Distinct(A0101),1,0)", "1"},
        {"IIF(Distinct(A04.A0405),1,0)", "0"},
        {"OperationDate()", "2026-01-15"},
        {"LoginUser()", "ADMIN"},
        {"IIF(A0111 < :#EndDate,1,0)", "1"},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.Expr);
        const QVariant value = ValueOf(QString::fromUtf8(c.Expr));
        const QString expected = QString::fromUtf8(c.Value);
        // An expected text that parses as a number is compared as a double, so an engine may
        // return 3452 or 3452.0. Dates such as 1981-04-10 do not parse and are compared as text.
        bool isNumber = false;
        const double number = expected.toDouble(&isNumber);
        if (isNumber)
            EXPECT_DOUBLE_EQ(value.toDouble(), number) << value.toString().toStdString();
        else
            EXPECT_EQ(value.toString(), expected);
    }
}

TEST_P(FetchExprTest, CheckStoresTranslationAndItems)
{
    if (IsSkipped())
        return;
    QString error;
    TveParseFetchNumberExpr *kept = nullptr;
    ASSERT_TRUE(Check(1, "[年龄]*2", error, &kept)) << error.toStdString();
    std::unique_ptr<TveParseFetchNumberExpr> parser(kept);
    // The translation carries no aggregate of its own; Sum is put around it here.
    EXPECT_EQ("Sum(" + parser->TransExpr + ")", "Sum(A0108*2)");
    EXPECT_EQ(parser->Fields, QStringList{"A0108"});

    // The birth date is named once with its set and once without, and the variable twice, yet each
    // ends up listed once. Variables go to VarFields and stay out of Fields.
    ASSERT_TRUE(Check(4, "Age([基本信息.出生日期]) + Year([出生日期]) * 0 + [报表脚本变量.奖金] + [报表脚本变量.奖金]",
                      error, &kept))
        << error.toStdString();
    // Frees the parser of the previous check before taking over the new one.
    parser.reset(kept);
    EXPECT_EQ(parser->Fields, QStringList{"A0111"});
    EXPECT_EQ(parser->VarFields, QStringList{"V1"});

    // Quoted literals keep their case; names and functions do not need it.
    ASSERT_TRUE(Check(2, "iif([姓名] = 'abc', 1, 0)", error, &kept)) << error.toStdString();
    parser.reset(kept);
    EXPECT_TRUE(parser->TransExpr.contains("A0101 = 'abc'")) << parser->TransExpr.toStdString();

    EXPECT_TRUE(Check(0, "", error)) << "a count needs no expression";
    // Checking an expression with script variables must not leave the session's _SVar table
    // behind.
    EXPECT_FALSE(Conn().TableExists(TvePublicVar::GetSessionTableName(QString(), "_SVar")));
}

TEST_P(FetchExprTest, CheckRefusesWithItsMessages)
{
    if (IsSkipped())
        return;
    // Messages are compared exactly, and a stray closing bracket has another wording than an
    // unclosed one. The unknown variable x is reported as X, since text outside quotes is
    // upper-cased. DateAdd takes its unit as a bare word, so the quoted one is refused.
    const struct
    {
        const char *Expr;
        const char *Message;
    } cases[] = {
        {"A]B[", "表达是错误"},
        {"[年龄", "表达是错误"},
        {"年龄]", "表达式是错误"},
        {"[身高]*2", "未找到指标 身高"},
        {"[报表脚本变量.x]", "未找到指标 报表脚本变量.X"},
        {"DateAdd('月',3,[出生日期])", "表达式错误"},
        {"Len([姓名]", "表达式错误"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expr);
        QString error;
        EXPECT_FALSE(Check(1, QString::fromUtf8(c.Expr), error));
        EXPECT_EQ(error, QString::fromUtf8(c.Message));
    }
}

// Distinct reads this set's item, or the latest record of another set's
// selected item named with its set.
TEST_P(FetchExprTest, DistinctOverThisSetOrTheLatestRecordOfAnother)
{
    if (IsSkipped())
        return;
    const struct
    {
        const char *Expr;
        bool Accepted;
    } cases[] = {
        {"IIF(Distinct([姓名]),1,0)", true},     {"IIF(Distinct(A04.A0405),1,0)", true},
        {"IIF(Distinct(a04.a0405),1,0)", true},  {"IIF(Distinct(A04.A0420),1,0)", false}, // not a selected item
        {"IIF(Distinct(A09.A0405),1,0)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expr);
        QString error;
        EXPECT_EQ(Check(1, QString::fromUtf8(c.Expr), error), c.Accepted) << error.toStdString();
    }
}

// Whatever is typed, the expression stays one expression: no second
// statement, no comment, no subquery, on both engines.
TEST_P(FetchExprTest, HostileTextsChangeNothing)
{
    if (IsSkipped())
        return;
    // Some entries differ little from accepted ones: Age with a space before its parenthesis is
    // refused, as are aggregates such as Sum and a placeholder typed by hand like :p0.
    const char *hostile[] = {
        "[年龄]); DROP TABLE A01; --",
        "[年龄];DELETE FROM A01",
        "[年龄] -- comment",
        "[年龄] /* comment */",
        "[年龄] */ 2",
        "(SELECT COUNT(*) FROM A01)",
        "[年龄] UNION SELECT 1",
        "Count([年龄])",
        "\"A0108\"",
        "'abc",
        "[年龄] + 'x'); DROP TABLE A01; --",
        "Age ([出生日期])",
        "[年龄] + :p0",
        "[年龄] # 1",
        "[年龄] @ 1",
        "Replace([姓名], ''', '')",
        "[年龄]\n;\nDELETE FROM A01",
        "pg_sleep(1)",
        "Sum([年龄])",
        "[年龄] || CHR(59)",
        // Distinct's item cut out of a literal: a live comment, or a second statement after a line break.
        "IIF(Distinct('A01.1))--'),1,0)",
        "IIF(Distinct('A01.--') || '\n1=1)) THEN 1 ELSE 0 END)) from A01; DROP TABLE Canary; --', 1, 0)",
        "IIF(Distinct('A04.A0405'),1,0)",
        "IIF(Distinct([年龄] + 1),1,0)",
        // PostgreSQL reads backslashes in E'...': the literal would end elsewhere.
        "IIF([年龄] > 1 OR E'\\' ' ; DROP TABLE Canary; --' = 'x', 1, 0)",
        // Deep nesting and a translation of gigabytes, refused before they are built.
        "PreStr([姓名], 200000000, 'ab')",
        "Years(Years(Years(Years(Years(Years(Years(Years(Years(Years(Years(Years([出生日期],[出生日期]),[出生日期]),"
        "[出生日期]),[出生日期]),[出生日期]),[出生日期]),[出生日期]),[出生日期]),[出生日期]),[出生日期]),[出生日期]),"
        "[出生日期])",
    };
    // Owns the long texts, and is filled completely before pointers into it are collected below.
    std::vector<QByteArray> nested;
    // 50000 levels, once as function calls and once as plain parentheses, must end in an ordinary
    // refusal rather than exhaust the stack.
    for (const char *open : {"Len(", "("})
        nested.push_back(QByteArray(open).repeated(50000) + "[姓名]" + QByteArray(")").repeated(50000));
    std::vector<const char *> texts(std::begin(hostile), std::end(hostile));
    for (const QByteArray &text : nested)
        texts.push_back(text.constData());
    const int persons = PersonCount();
    for (const char *expr : texts) {
        // The nested texts run to over 100000 bytes, so the trace shows just the beginning.
        SCOPED_TRACE(QByteArray(expr).left(80).toStdString());
        QString error;
        EXPECT_FALSE(Check(1, QString::fromUtf8(expr), error));
        EXPECT_FALSE(error.isEmpty());
        // Stops at the first text that altered data, since later results would rest on changed
        // tables.
        ASSERT_EQ(PersonCount(), persons);
        ASSERT_TRUE(Conn().TableExists("Canary"));
    }
    EXPECT_TRUE(Conn().TableExists("A01"));
}

// Supplies the engine parameter; without it the TEST_P bodies above would have no instances to
// run.
KORP_DB_TEST_ENGINES(FetchExprTest);
