/*
 * Evaluates single SQL expressions on the test engines and checks the value, NULL or failure that
 * comes back. A test hands Case rows to ExpectValues, which picks the text for the engine, lets
 * Value fetch the first column and compares the two results. Bad arguments go to Value directly,
 * because ExpectValues catches the exception they must raise. The rows hold bare char pointers, so
 * strings built at run time must stay alive until ExpectValues returns. The last test uses no
 * database: it points KORP_HOME at a temporary folder and checks the operation date read from an
 * ini file.
 */
#include "ZnEngineFunctions.h"

#include "IniFile.h"
#include "KorpDbTest.h"

#include <QDir>
#include <QSqlQuery>
#include <cmath>

namespace {

// The SQL Server functions the script texts call, run on each engine: the
// same text (or the one the generator writes there instead) gives the same
// value on both.
class ZnEngineFunctionsTest : public KorpSchemaTest
{
protected:
    // The value of one expression as text ("<null>" for NULL); dates read
    // as yyyy-MM-dd on both engines.
    QString Value(const QString &expression)
    {
        QSqlQuery query = Conn().OpenQuery(QStringLiteral("SELECT ") + expression);
        if (!query.next())
            return QStringLiteral("<no row>");
        // NULL has to be recognised before the conversion, because toString() would turn it into
        // an empty text, which is a valid result of its own, as for Replicate('ab', 0).
        if (query.isNull(0))
            return QStringLiteral("<null>");
        const QVariant value = query.value(0);
        // Only a column delivered as QDate is converted here; a date that arrives as text is
        // compared as it stands.
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        return value.toString();
    }

    // The postgres member defaults to null, so a row with two texts uses the same expression on
    // both engines. The pointers are not owned.
    struct Case
    {
        const char *expression;
        const char *expected;
        const char *postgres = nullptr; // the text the generator writes there instead
    };

    void ExpectValues(std::initializer_list<Case> cases)
    {
        for (const Case &c : cases) {
            const QString expression = QString::fromUtf8(IsPostgreSQL() && c.postgres ? c.postgres : c.expression);
            const QString expected = QString::fromUtf8(c.expected);
            QString actual;
            // An SQL error becomes the actual value, so the mismatch shows the engine's message
            // and the remaining rows still run.
            try {
                actual = Value(expression);
            } catch (const EDatabaseError &error) {
                actual = QStringLiteral("<error> ") + QString::fromUtf8(error.what());
            }
            // When both texts read as numbers they are compared by value within 1e-9, so "3" and
            // "3.0" agree and the engines may print different numbers of digits. As soon as one
            // side is no number, the texts must be identical.
            bool isNumber = false, actualNumber = false;
            const double want = expected.toDouble(&isNumber), got = actual.toDouble(&actualNumber);
            if (isNumber && actualNumber)
                EXPECT_NEAR(got, want, 1e-9) << expression.toStdString();
            else
                EXPECT_EQ(actual.toStdString(), expected.toStdString()) << expression.toStdString();
        }
    }
};

// Positions count characters from 1, also in Chinese text. SubString counts its length from the
// given start even when that lies before the text: start 0 with length 3 covers positions 0, 1 and
// 2, which leaves "ab", and start -1 leaves only "a". Stuff is stricter: a start outside the text
// or a negative length gives NULL.
TEST_P(ZnEngineFunctionsTest, TextFunctions)
{
    // The names left and right are quoted because they are also SQL join keywords. Str without a
    // width pads to ten characters and shows no decimals. 123.45 needs six characters at two
    // decimals, so a width of 5 leaves 123.5, while a width of 2 cannot hold the whole part and
    // gives asterisks.
    ExpectValues({
        {"Len('abc  ')", "3"}, // trailing blanks do not count
        {"Len('  a')", "3"},
        {"Len('中文')", "2"},
        {"Len('')", "0"},
        {"Len(NULL)", "<null>"},
        {"DataLength('中文a')", "5"},    // GBK bytes
        {"DataLength('a😀中')", "4"},     // what GBK lacks counts as its "?"
        {"CharIndex('b', 'abcb')", "2"}, // what is looked for comes first
        {"CharIndex('b', 'abcb', 3)", "4"},
        {"CharIndex('b', 'abcb', 0)", "2"},
        {"CharIndex('b', 'abc', 9)", "0"},
        {"CharIndex('z', 'abc')", "0"},
        {"CharIndex('', 'abc')", "0"},
        {"CharIndex('文', '中文')", "2"},
        {"CharIndex('a', NULL)", "<null>"},
        {"Replicate('ab', 3)", "ababab"},
        {"Replicate('ab', 0)", ""},
        {"Replicate('ab', -1)", "<null>"},
        {"Replicate(NULL, 2)", "<null>"},
        {"Replicate('1', 2) || '0'", "110"}, // a text, never a number
        {"Reverse('abc中')", "中cba"},
        {"Stuff('abcdef', 2, 3, 'XY')", "aXYef"},
        {"Stuff('abc', 1, 0, 'X')", "Xabc"},
        {"Stuff('abc', 2, 9, 'X')", "aX"},
        {"Stuff('abc', 2, 1, NULL)", "ac"}, // deleted only
        {"Stuff('abc', 4, 0, 'X')", "<null>"},
        {"Stuff('abc', 0, 1, 'X')", "<null>"},
        {"Stuff('abc', 2, -1, 'X')", "<null>"},
        {"Stuff(NULL, 1, 1, 'X')", "<null>"},
        {"SubString('abcdef', 2, 3)", "bcd"},
        {"SubString('abcdef', 0, 3)", "ab"},
        {"SubString('abcdef', -1, 3)", "a"},
        {"SubString('abc', 5, 2)", ""},
        {"SubString('中文字', 2, 1)", "文"},
        {"\"left\"('abc', 2)", "ab"},
        {"\"left\"('abc', 5)", "abc"},
        {"\"right\"('abc', 2)", "bc"},
        {"\"right\"('abc', 5)", "abc"},
        {"\"right\"(NULL, 1)", "<null>"},
        {"Char(65)", "A", "chr(65)"},
        {"Str(123.45)", "       123"},
        {"Str(123.45, 8, 1)", "   123.5"},
        {"Str(2.675, 6, 2)", "  2.68"}, // half away from zero on the decimal digits
        {"Str(-0.125, 7, 2)", "  -0.13"},
        {"Str(123.45, 5, 2)", "123.5"}, // fewer decimals where they do not fit
        {"Str(123.45, 2, 2)", "**"},
        {"Str(123.45, 0)", "<null>"},
        {"Str(NULL, 5)", "<null>"},
        {"Str(99.96, 4, 1)", "  100"},
        // the engines' own, under the same names
        {"LTrim('  a ') || '|'", "a |"},
        {"RTrim(' a  ') || '|'", " a|"},
        {"Lower('AbC')", "abc"},
        {"Upper('AbC')", "ABC"},
        {"Replace('a-b-c', '-', '+')", "a+b+c"},
    });
}

// IsNumeric and IsDate answer 0 for NULL, so their result can be tested directly, while the
// conversions pass NULL on. ZnToInt cuts towards zero, so -3.9 gives -3 where FLOOR would give -4.
TEST_P(ZnEngineFunctionsTest, TestsAndConversions)
{
    // IsDate takes dashes, points or no separator at all, but not two different separators in one
    // date, and it checks the day against the calendar. The rows that append 'x' or another text
    // matter because their results are no numbers and are therefore compared exactly, which shows
    // that ZnFloatToStr really yields "0.1".
    ExpectValues({
        {"IsNumeric('12.5')", "1"},
        {"IsNumeric(' -3e2 ')", "1"},
        {"IsNumeric('.5')", "1"},
        {"IsNumeric('5.')", "1"},
        {"IsNumeric('.')", "0"},
        {"IsNumeric('1,000')", "0"},
        {"IsNumeric('abc')", "0"},
        {"IsNumeric('')", "0"},
        {"IsNumeric(NULL)", "0"},
        {"IsNumeric(12)", "1"},
        {"IsNumeric(1.5)", "1"},
        {"IsDate('2004-02-29')", "1"},
        {"IsDate('2003-02-29')", "0"},
        {"IsDate('2004.01.31')", "1"},
        {"IsDate('20040131')", "1"},
        {"IsDate('2004-1-5')", "1"},
        {"IsDate('2004-01/05')", "0"},
        {"IsDate('2004-01-31 10:20:30')", "1"},
        {"IsDate('abc')", "0"},
        {"IsDate('2004-1a-01')", "0"},
        {"IsDate('2004-00-10')", "0"},
        {"IsDate('0000-01-10')", "0"},
        {"IsDate(' 2004-01-31 ')", "1"},
        {"IsDate(NULL)", "0"},
        {"ZnToInt('12')", "12"},
        {"ZnToInt(' -7 ')", "-7"},
        {"ZnToInt(3.9)", "3"},
        {"ZnToInt(-3.9)", "-3"},
        {"ZnToInt(NULL)", "<null>"},
        {"ZnToFloat(' 2.5 ')", "2.5"},
        {"ZnToDate('2004.01.31')", "2004-01-31"},
        {"ZnToDate('20040229')", "2004-02-29"},
        {"ZnDateToStr('2004-01-31')", "2004.01.31"},
        {"ZnDateToStr(NULL)", "<null>"},
        {"ZnFloatToStr(3150.5)", "3150.5"},
        {"ZnFloatToStr(1000000)", "1000000"},
        {"ZnFloatToStr(0.1)", "0.1"},
        {"ZnFloatToStr(1e20)", "1e+20"},
        {"ZnFloatToStr(ZnToInt(3.7))", "3"},
        {"ZnFloatToStr(0.1) || 'x'", "0.1x"},
    });
}

// The part name is read without regard to case or surrounding blanks, as ' DD ' and 'YYYY' show. A
// week difference counts the Sundays passed: going back from 2004-01-11 to 2004-01-03 crosses the
// 11th and the 4th, which gives -2. Week numbers start at 1 on 1 January whatever the weekday, so
// in 2004 week 1 has three days and 31 December falls in week 53.
TEST_P(ZnEngineFunctionsTest, DateFunctions)
{
    // Adding a quarter to 2004-11-30 would land on 30 February and is pulled back to 2005-02-28.
    // In the GetDate row qPrintable points into a temporary, which lives until the end of this
    // full statement and so outlasts the call.
    ExpectValues({
        // boundaries crossed, not time elapsed
        {"DateDiff('month', '2004-01-31', '2004-02-01')", "1"},
        {"DateDiff('month', '2004-02-01', '2004-01-31')", "-1"},
        {"DateDiff('year', '2003-12-31', '2004-01-01')", "1"},
        {"DateDiff('quarter', '2004-03-31', '2004-04-01')", "1"},
        {"DateDiff('day', '2004-02-28', '2004-03-01')", "2"},
        {"DateDiff(' DD ', '2004-01-01', '2004-12-31')", "365"},
        {"DateDiff('dayofyear', '2004-01-01', '2004-01-31')", "30"},
        {"DateDiff('week', '2004-01-03', '2004-01-04')", "1"}, // Saturday to Sunday
        {"DateDiff('week', '2004-01-04', '2004-01-10')", "0"}, // Sunday to Saturday
        {"DateDiff('wk', '2004-01-11', '2004-01-03')", "-2"},
        {"DateDiff('year', NULL, '2004-01-01')", "<null>"},
        {"DatePart('week', '2004-01-01')", "1"},
        {"DatePart('week', '2004-01-03')", "1"},
        {"DatePart('week', '2004-01-04')", "2"}, // the first Sunday starts week 2
        {"DatePart('week', '2004-12-31')", "53"},
        {"DatePart('week', '2006-01-07')", "1"},
        {"DatePart('week', '2006-01-08')", "2"},
        {"DatePart('weekday', '2004-01-04')", "1"}, // Sunday
        {"DatePart('dw', '2004-01-05')", "2"},
        {"DatePart('weekday', '2004-01-10')", "7"},
        // 星期: Monday 1 .. Sunday 7
        {"CASE DatePart('weekday', '2004-01-04') - 1 WHEN 0 THEN 7 ELSE DatePart('weekday', '2004-01-04') - 1 END",
         "7"},
        {"CASE DatePart('weekday', '2004-01-05') - 1 WHEN 0 THEN 7 ELSE DatePart('weekday', '2004-01-05') - 1 END",
         "1"},
        {"DatePart('quarter', '2004-05-31')", "2"},
        {"DatePart('dayofyear', '2004-03-01')", "61"},
        {"DatePart('YYYY', '2004-03-01')", "2004"},
        {"DatePart('month', NULL)", "<null>"},
        // a month or year without the day ends on its last day
        {"DateAdd('month', 1, '2004-01-31')", "2004-02-29"},
        {"DateAdd('month', 1, '2003-01-31')", "2003-02-28"},
        {"DateAdd('month', -1, '2004-03-31')", "2004-02-29"},
        {"DateAdd('year', 1, '2004-02-29')", "2005-02-28"},
        {"DateAdd('quarter', 1, '2004-11-30')", "2005-02-28"},
        {"DateAdd('week', 1, '2004-12-28')", "2005-01-04"},
        {"DateAdd('day', -1, '2004-03-01')", "2004-02-29"},
        {"DateAdd('dayofyear', 1.9, '2004-01-01')", "2004-01-02"}, // the count is truncated
        {"DateAdd('month', 1, NULL)", "<null>"},
        {"Year('2004-02-29')", "2004"},
        {"Month('2004-02-29')", "2"},
        {"Day('2004-02-29')", "29"},
        {"Day(NULL)", "<null>"},
        {"GetDate()", qPrintable(QDate::currentDate().toString(Qt::ISODate))},
    });
}

// Age as the generator writes it on our engines, against a fixed today.
std::string AgeText(const char *today, const char *birthday)
{
    // The differences of year, month and day are combined as in a number of the form yyyymmdd and
    // cut to whole years. For 2024-06-14 and 1980-06-15 that is 440000 + 0 - 1 = 439999, which
    // divided by 10000 is 43.9999 and gives 43. The decimal factors keep the division from being
    // an integer one, and COALESCE turns NULL into 0.
    return QStringLiteral("COALESCE(ZnToInt(((Year('%1')-Year('%2'))*10000.0+(Month('%1')-Month('%2'))*100.0"
                          "+Day('%1')-Day('%2'))/10000.0),0)")
        .arg(QLatin1String(today), QLatin1String(birthday))
        .toStdString();
}

TEST_P(ZnEngineFunctionsTest, AgeAroundTheBirthday)
{
    // Someone born on 29 February turns a year older on 1 March in a common year: 2023-02-28 gives
    // 430000 - 1 and so 42, 2023-03-01 gives 430000 + 100 - 28 and so 43. The last row stays at 0
    // although the year changed, since 10000 - 1100 - 30 = 8870 is less than one year.
    const struct
    {
        const char *today, *birthday, *age;
    } cases[] = {
        {"2024-06-14", "1980-06-15", "43"}, {"2024-06-15", "1980-06-15", "44"}, {"2024-06-16", "1980-06-15", "44"},
        {"2023-02-28", "1980-02-29", "42"}, {"2023-03-01", "1980-02-29", "43"}, {"2024-01-01", "2023-12-31", "0"},
    };
    for (const auto &c : cases) {
        // The text is kept in a named string because the Case row below stores only its pointer.
        const std::string expression = AgeText(c.today, c.birthday);
        ExpectValues({{expression.c_str(), c.age}});
    }
}

TEST_P(ZnEngineFunctionsTest, RoundingsAndMathematics)
{
    // RoundSQ, RoundYuan and RoundJiao as the generator writes them.
    const auto roundSQ = [](const char *a) {
        // The fraction decides between three results: below 0.3 it is dropped, from 0.7 it becomes
        // a whole, and between them it becomes one half. So 2.2 gives 2, 2.69 gives 2.5 and 2.7
        // gives 3.
        return QStringLiteral("CASE WHEN %1-ZnToInt(%1)<0.3 THEN ZnToInt(%1) WHEN %1-ZnToInt(%1) >=0.7 THEN "
                              "ZnToInt(%1)+1 ELSE ZnToInt(%1)+0.5 END")
            .arg(QLatin1String(a))
            .toStdString();
    };
    const auto roundYuan = [](const char *a) {
        // A fraction of at least 0.01 lifts the amount to the next whole number; anything smaller
        // is dropped. 2.02 gives 3 but 2.001 gives 2.
        return QStringLiteral("CASE WHEN %1-ZnToInt(%1)>=0.01 THEN ZnToInt(%1)+1 ELSE ZnToInt(%1) END")
            .arg(QLatin1String(a))
            .toStdString();
    };
    const auto roundJiao = [](const char *a) {
        // Digits after the second decimal are cut before rounding up to one decimal. 2.31 becomes
        // 231, then 23.1, then 24 and so 2.4, while 2.301 becomes 230, then 23 and so 2.3.
        return QStringLiteral("CEILING(ZnToInt((%1)*100)/10.0)/10.0").arg(QLatin1String(a)).toStdString();
    };
    // These arrays own the generated texts; the rows below borrow them through c_str(), so they
    // must not be replaced by temporaries of an earlier statement.
    const std::string sq[] = {roundSQ("2.2"), roundSQ("2.5"), roundSQ("2.69"), roundSQ("2.7")};
    const std::string yuan[] = {roundYuan("2.02"), roundYuan("2.001"), roundYuan("2")};
    const std::string jiao[] = {roundJiao("2.31"), roundJiao("2.3"), roundJiao("2.301")};
    // The small addend in the Round rows lifts halves that binary storage leaves slightly low:
    // 1.005 is held as about 1.00499999999999989 and would otherwise round to 1. LOG needs its own
    // PostgreSQL text because there log() is the decimal logarithm and ln() the natural one. Rand
    // has no fixed value, so only its range from 0 up to but excluding 1 is tested.
    ExpectValues({
        {"Round((2.5)+0.00000000000005,0)", "3"},
        {"Round((2.44)+0.00000000000005,0)", "2"},
        {"Round(CAST(2.5 AS double precision)+0.00000000000005,0)", "3"},
        {"Round(CAST(1.005 AS double precision)+0.00000000000005,2)", "1.01"},
        {"FLOOR(-2.5)", "-3"},
        {sq[0].c_str(), "2"},
        {sq[1].c_str(), "2.5"},
        {sq[2].c_str(), "2.5"},
        {sq[3].c_str(), "3"},
        {yuan[0].c_str(), "3"},
        {yuan[1].c_str(), "2"},
        {yuan[2].c_str(), "2"},
        {jiao[0].c_str(), "2.4"},
        {jiao[1].c_str(), "2.3"},
        {jiao[2].c_str(), "2.3"},
        {"LOG(EXP(2))", "2", "ln(EXP(2))"}, // natural
        {"LOG10(1000)", "3"},
        {"ATN2(1, 1)", "0.785398163397448"},
        {"COT(1)", "0.642092615934331"},
        {"SQUARE(3)", "9"},
        {"SQUARE(NULL)", "<null>"},
        {"SQUARE(' 1.5 ')", "2.25"}, // a text that reads as a number
        {"CASE WHEN Rand() >= 0 AND Rand() < 1 THEN 1 ELSE 0 END", "1"},
        {"ABS(-2.5)", "2.5"},
        {"ACOS(1) + ASIN(0) + ATAN(0) + SIN(0) + TAN(0)", "0"},
        {"COS(0) + EXP(0)", "2"},
        {"DEGREES(PI())", "180"},
        {"RADIANS(180)", "3.14159265358979"},
        {"POWER(2, 10)", "1024"},
        {"SIGN(-3)", "-1"},
        {"SQRT(16)", "4"},
        {"CEILING(2.1)", "3"},
    });
}

// Arguments that cannot be interpreted have to stop the statement instead of yielding NULL or a
// guess. ZnToInt cuts the number 3.9 but refuses the text '3.5', and DateAdd refuses a result such
// as the year 10004.
TEST_P(ZnEngineFunctionsTest, BadArgumentsFailTheStatement)
{
    for (const char *expression : {
             "DateDiff('fortnight', '2004-01-01', '2004-01-02')",
             "DateAdd('day', 1, '2004-02-30')",
             "DateAdd('year', 8000, '2004-01-01')",
             "ZnToInt('3.5')",
             "ZnToFloat('abc')",
             "ZnToDate('2004-13-01')",
             "SubString('abc', 1, -1)",
             "Str('abc', 5)",
             "SQUARE('x')",
         }) {
        // The exception must leave Value for this to pass; the expression is added to the message
        // because the failing line is the same for all of them.
        EXPECT_THROW(Value(QString::fromUtf8(expression)), EDatabaseError) << expression;
    }
}

TEST_P(ZnEngineFunctionsTest, FunctionsServeEveryConnectionAndSchemaRuns)
{
    // A second connection of the program has them as well.
    TDMConn other;
    ASSERT_TRUE(other.Connected());
    EXPECT_EQ(other.QueryInt("SELECT DateDiff('month', '2004-01-31', '2004-02-01')"), 1);
    // A connection opened again after it was lost has them too.
    Conn().Close();
    // Nothing reopens the connection explicitly after Close, so its next use has to do that and
    // make the functions available again.
    EXPECT_EQ(Conn().QueryStr("SELECT DateAdd('month', 1, '2004-01-31')"), "2004-02-29");
    // Making the schema again replaces them without harm.
    EXPECT_TRUE(CreateSchema());
    EXPECT_EQ(Conn().QueryInt("SELECT Len('ab ')"), 2);
}

KORP_DB_TEST_ENGINES(ZnEngineFunctionsTest);

TEST(ZnOperationDate, ReadFromTheConfigurationFile)
{
    // The folder starts empty, which gives the case without a file, and it is removed when the
    // test ends.
    QTemporaryDir folder;
    // The environment belongs to the whole process, so the old value is kept to be put back for
    // the tests that follow.
    const QByteArray oldHome = qgetenv("KORP_HOME");
    qputenv("KORP_HOME", folder.path().toUtf8());
    EXPECT_EQ(ZnOperationDate(), QDate::currentDate()) << "no file: today";
    IniFile ini(QDir(folder.path()).filePath(QStringLiteral("KoZncfg.ini")));
    // ZnOperationDate is called again after each write and must show the new value, so a date
    // remembered from the first call would fail here.
    ini.WriteString(QStringLiteral("Setup"), QStringLiteral("SystemOperationDate"), QStringLiteral("2004-02-29"));
    EXPECT_EQ(ZnOperationDate(), QDate(2004, 2, 29));
    // Section and key are matched without regard to case, so this replaces the earlier entry
    // instead of adding a second one. Slashes and one-digit parts are accepted, and the time of
    // day is dropped.
    ini.WriteString(QStringLiteral("setup"), QStringLiteral("systemoperationdate"),
                    QStringLiteral("2005/3/1 08:30:00"));
    EXPECT_EQ(ZnOperationDate(), QDate(2005, 3, 1));
    ini.WriteString(QStringLiteral("Setup"), QStringLiteral("SystemOperationDate"), QStringLiteral("soon"));
    EXPECT_EQ(ZnOperationDate(), QDate::currentDate()) << "no date: today";
    // A null value means the variable was not set at all, which differs from being set to an empty
    // text, so it is removed again rather than written back.
    if (oldHome.isNull())
        qunsetenv("KORP_HOME");
    else
        qputenv("KORP_HOME", oldHome);
}

} // namespace
