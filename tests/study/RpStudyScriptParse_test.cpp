/*
 * Text forms of analysis conditions are checked from tables of cases, with no database or window.
 * A list is split into items, an item is parsed as a period, indicator or unit body, and the
 * parsed body then yields a date range or a data table name. Several tests also write the parsed
 * value back, so reader and writer have to agree. Bodies that do not conform throw
 * EStudyConditionError. The current month comes in as numbers or through a clock function, so no
 * result depends on the day of the run.
 */
#include "RpStudyFunction_lib.h"
#include "RpStudyScriptParse_lib.h"

#include <gtest/gtest.h>

namespace {

// The first list test uses a case in both directions. The second only reads Text, because its
// spellings are not the ones WriteList produces.
struct ListCase
{
    QStringList Items;
    QString Text;
};

TEST(StudyConditionLists, ListsAreWrittenAndReadBackItemForItem)
{
    // Commas, quotes, blanks, tabs and line breaks force quotes around an item, and an inner quote
    // is doubled. A single empty item is written as two quotes, since bare empty text already
    // means an empty list. With two items the comma shows that they exist, so empty ones stay
    // bare: "a" and "" give a and a comma.
    const ListCase cases[] = {
        {{"1", "2", "3"}, "1,2,3"},
        {{"Y0,0,M0,6,Y0,0,M0,0", "Y1,2004,M1,3,Y1,2004,M1,5"}, "\"Y0,0,M0,6,Y0,0,M0,0\",\"Y1,2004,M1,3,Y1,2004,M1,5\""},
        {{"第一 分厂", "说\"明\""}, "\"第一 分厂\",\"说\"\"明\"\"\""},
        {{""}, "\"\""},
        {{}, ""},
        {{"a", ""}, "a,"},
        {{"", "a"}, ",a"},
        {{"", ""}, ","},
        {{"tab\there", "新\n行"}, "\"tab\there\",\"新\n行\""},
    };
    for (const ListCase &c : cases) {
        EXPECT_EQ(TScriptParses::WriteList(c.Items), c.Text) << c.Text.toStdString();
        EXPECT_EQ(TScriptParses::ReadList(c.Text), c.Items) << c.Text.toStdString();
    }
}

TEST(StudyConditionLists, ReadingSkipsBlanksAndEndsUnquotedItemsAtBlanks)
{
    // Reading is more lenient than writing. A quote left open runs to the end of the text, and a
    // closing quote ends its item even with no comma behind it, so "x"y gives x and y.
    const ListCase cases[] = {
        {{"1", "2"}, "  1, 2"}, {{"a", "b"}, "a b"},    {{"a\"b", "c"}, "\"a\"\"b\"  ,c"},
        {{"open"}, "\"open"},   {{"x", "y"}, "\"x\"y"},
    };
    for (const ListCase &c : cases)
        EXPECT_EQ(TScriptParses::ReadList(c.Text), c.Items) << c.Text.toStdString();
}

TEST(StudyConditionLists, TheHeadOfARangeIsSplitOff)
{
    // Both outputs start with a marker text, which lets the failing call below prove that it
    // leaves them untouched.
    QString head = "unchanged", rest = "unchanged";
    EXPECT_TRUE(TScriptParse::SplitHead("2004-9-01,2005-3-01", head, rest, 1));
    EXPECT_EQ(head, "2004-9-01");
    EXPECT_EQ(rest, "2005-3-01");
    head = rest = "unchanged";
    EXPECT_FALSE(TScriptParse::SplitHead("2004-9-01", head, rest, 1));
    EXPECT_EQ(head, "unchanged");
    EXPECT_EQ(rest, "unchanged");
}

struct DateCase
{
    // Two groups of four fields, start and end. After Y0 or M0 the number counts back from the
    // month of the run; after Y1 or M1 it is the year or month itself.
    const char *Body;
    int Year, Month;
    const char *Range;
};

TEST(StudyDateBodies, PeriodsFollowTheMonthTheyAreRunIn)
{
    // Ranges are on the first of the month, with the month unpadded. For Y0,0,M0,6 run in 2005-3,
    // 3 - 6 = -3, plus 12 is 9 with one year borrowed: 2004-9-01. Eleven months back from June
    // gives 7 in the same way, hence 2004-7-01.
    const DateCase cases[] = {
        {"Y0,0,M0,6,Y0,0,M0,0", 2005, 3, "2004-9-01,2005-3-01"},
        {"Y1,2004,M1,3,Y1,2004,M1,5", 2005, 3, "2004-3-01,2004-5-01"},
        {"Y1,2004,M1,3,Y1,2004,M1,5", 2030, 11, "2004-3-01,2004-5-01"},
        // A month back equal to this month is December of the year before.
        {"Y0,0,M0,3,Y0,0,M0,3", 2005, 3, "2004-12-01,2004-12-01"},
        {"Y0,0,M0,0,Y0,0,M0,0", 2005, 3, "2005-3-01,2005-3-01"},
        // Each group borrows a year for itself alone.
        {"Y0,0,M0,2,Y0,0,M0,0", 2005, 1, "2004-11-01,2005-1-01"},
        {"Y0,1,M0,0,Y0,0,M0,11", 2005, 6, "2004-6-01,2004-7-01"},
        // Yearly templates keep January.
        {"Y0,2,M1,1,Y0,0,M1,1", 2005, 8, "2003-1-01,2005-1-01"},
        {"Y1,2003,M1,1,Y1,2003,M1,1", 2005, 8, "2003-1-01,2003-1-01"},
    };
    for (const DateCase &c : cases) {
        const TStudyDateBody body = ParseDateBody(c.Body);
        // Writing the body back gives the same text, so parsing loses no field.
        EXPECT_EQ(body.Text(), c.Body);
        EXPECT_EQ(DateBodyPeriod(body, c.Year, c.Month).Text(), c.Range) << c.Body;
    }
}

TEST(StudyDateBodies, TheClockDecidesTodayForAListOfBodies)
{
    // The day, 17, has no effect: relative periods start from the month and come out on day 01.
    const TItemParase parse([] { return QDate(2005, 3, 17); });
    const QString ranges = parse.GetDateRanges("\"Y0,0,M0,6,Y0,0,M0,0\",\"Y0,1,M1,1,Y0,1,M1,1\"");
    EXPECT_EQ(ranges, "\"2004-9-01,2005-3-01\",\"2004-1-01,2004-1-01\"");
    // Each range holds a comma of its own and is therefore quoted. Reading the list back must give
    // two items, not four dates.
    const QStringList items = TScriptParses::ReadList(ranges);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(ParseStudyPeriod(items[0]), (TStudyPeriod{QDate(2004, 9, 1), QDate(2005, 3, 1)}));
    // One body: one range, start and end in one item.
    EXPECT_EQ(TScriptParses::ReadList(parse.GetDateRanges("\"Y0,0,M0,0,Y0,0,M0,0\"")),
              QStringList{"2005-3-01,2005-3-01"});
}

TEST(StudyDateBodies, BothFormsOfADateReadAsTheSameDay)
{
    const std::pair<const char *, QDate> cases[] = {
        {"2004-9-01", QDate(2004, 9, 1)},
        {"2005-03-01", QDate(2005, 3, 1)},
        {"2005-3-1", QDate(2005, 3, 1)},
    };
    for (const auto &[text, date] : cases)
        EXPECT_EQ(ParseStudyDate(text), date) << text;
    EXPECT_EQ(ParseStudyPeriod("2004-9-01,2005-03-01"), (TStudyPeriod{QDate(2004, 9, 1), QDate(2005, 3, 1)}));
    // QDate alone does not settle what is accepted: padding may vary, but a leading blank, a short
    // year, slashes or trailing text are refused, as are days that do not exist.
    for (const char *text : {"", "2005-13-01", "2005-2-30", " 2005-03-01", "05-03-01", "2005/03/01", "2005-3-01x"})
        EXPECT_THROW(ParseStudyDate(text), EStudyConditionError) << text;
    for (const char *text : {"2005-03-01", "2005-03-01,", "2005-03-01,2005-03-01,2005-04-01"})
        EXPECT_THROW(ParseStudyPeriod(text), EStudyConditionError) << text;
}

TEST(StudyDateBodies, BodiesThatDoNotConformAreRefused)
{
    // Relative months stop at 11. With at most eleven taken off, one added year always brings the
    // month back into 1-12.
    for (const char *body : {
             "",
             "Y0,0,M0,0,Y0,0,M0",        // seven fields
             "Y0,0,M0,0,Y0,0,M0,0,",     // nine
             "Y0,0,M0,12,Y0,0,M0,0",     // twelve months back
             "Y0,0,M0,0,Y0,0,M0,-1",     // a sign
             "Y0,0,M1,13,Y0,0,M1,1",     // no month 13
             "Y0,0,M1,0,Y0,0,M1,1",      // nor 0
             "Y2,0,M0,0,Y0,0,M0,0",      // a flag of neither kind
             "X0,0,M0,0,Y0,0,M0,0",      //
             "Y0,101,M0,0,Y0,0,M0,0",    // more years back than the dialogs offer
             "Y1,99,M1,1,Y1,2004,M1,1",  // a year of two digits
             "Y0, 1,M0,0,Y0,0,M0,0",     // a blank
             "Y0,1;DROP,M0,0,Y0,0,M0,0", //
             "Y0,0x1,M0,0,Y0,0,M0,0",    //
         })
        EXPECT_THROW(ParseDateBody(body), EStudyConditionError) << body;
}

struct IndicatorCase
{
    const char *Body;
    // The order is: own ids present, system, table set, flag, sub-table, row, column. Without own
    // ids both are -1.
    TStudyIndicatorBody Parsed;
    const char *Table; // with the implied system 3 and table set 7
};

TEST(StudyIndicatorBodies, FourAndSixFieldsAreRead)
{
    // A true flag builds the name from the ids, so 4,9,-1,2,4,5 gives Rp_SJ_4_9_2. A false flag
    // gives Rp_SJ_DataSpecial, whatever the ids are.
    const IndicatorCase cases[] = {
        {"-1,2,4,5", {false, -1, -1, true, 2, 4, 5}, "Rp_SJ_3_7_2"},
        {"0,2,4,5", {false, -1, -1, false, 2, 4, 5}, "Rp_SJ_DataSpecial"},
        {"1,12,1,1", {false, -1, -1, true, 12, 1, 1}, "Rp_SJ_3_7_12"},
        {"True,2,4,5", {false, -1, -1, true, 2, 4, 5}, "Rp_SJ_3_7_2"},
        {"false,2,4,5", {false, -1, -1, false, 2, 4, 5}, "Rp_SJ_DataSpecial"},
        {"4,9,-1,2,4,5", {true, 4, 9, true, 2, 4, 5}, "Rp_SJ_4_9_2"},
        {"4,9,0,2,4,5", {true, 4, 9, false, 2, 4, 5}, "Rp_SJ_DataSpecial"},
    };
    for (const IndicatorCase &c : cases) {
        const TStudyIndicatorBody parsed = ParseIndicatorBody(c.Body);
        EXPECT_EQ(parsed, c.Parsed) << c.Body;
        EXPECT_EQ(parsed.DataTable(3, 7), c.Table) << c.Body;
        EXPECT_EQ(TItemParase::GetCellRowCol(c.Body, true), c.Parsed.Row);
        EXPECT_EQ(TItemParase::GetCellRowCol(c.Body, false), c.Parsed.Col);
        // Both ids go in as defaults and are overwritten only by a body of six fields.
        int32_t classId = 3, tbId = 7;
        EXPECT_EQ(TItemParase::GetDataTableIds(c.Body, classId, tbId), c.Table);
        EXPECT_EQ(classId, c.Parsed.HasIds ? c.Parsed.ClassID : 3);
        EXPECT_EQ(tbId, c.Parsed.HasIds ? c.Parsed.TBID : 7);
    }
    EXPECT_EQ(TItemParase::GetZBID("4,9,-1,2,4,5"), 2);
    EXPECT_EQ(ParseIndicatorBody("3,7,-1,2,4,5").Text(), "3,7,-1,2,4,5");
    // A true flag is written as -1, however it was spelled when read.
    EXPECT_EQ(ParseIndicatorBody("True,2,4,5").Text(), "-1,2,4,5");
}

TEST(StudyIndicatorBodies, BodiesThatDoNotConformAreRefused)
{
    for (const char *body : {
             "3,7,-1,2,4",         // five fields
             "-1,2,4",             // three
             "3,7,-1,2,4,5,6",     // seven
             "2,2,4,5",            // a flag that is no Boolean text
             "yes,2,4,5",          //
             "-1,2,0,5",           // no row 0
             "-1,2,4,0",           //
             "-1,-2,4,5",          // a sign on an id
             "-1,2,4,5x",          //
             "-1,2,99999999999,5", // beyond an integer
             "3,7 ,-1,2,4,5",      // a blank
             "",                   //
         }) {
        EXPECT_THROW(ParseIndicatorBody(body), EStudyConditionError) << body;
        // The id is taken only from a body that conforms as a whole: -1,2,4,5x is refused although
        // its id field is a good 2.
        EXPECT_THROW(TItemParase::GetZBID(body), EStudyConditionError) << body;
    }
}

TEST(StudyUnitBodies, AUnitIsOneId)
{
    EXPECT_EQ(ParseUnitBody("12"), 12);
    for (const char *body : {"", "-12", "12 ", "1,2", "x", "99999999999"})
        EXPECT_THROW(ParseUnitBody(body), EStudyConditionError) << body;
}

TEST(StudyConditionKinds, KindsAreNamedFromTheirCodes)
{
    // Case does not matter, and an unknown or empty code counts as 指标. ParseStudyCondition is
    // stricter and refuses X.
    const std::pair<const char *, const char *> names[] = {
        {"D", "日期"}, {"d", "日期"}, {"O", "单位"}, {"o", "单位"}, {"I", "指标"}, {"", "指标"}, {"X", "指标"},
    };
    for (const auto &[code, name] : names)
        EXPECT_EQ(GetKindName(code), name) << code;
    // The third kind is what the two given ones leave over. With neither given, all three names
    // come back run together.
    const std::tuple<const char *, const char *, const char *> thirds[] = {
        {"日期", "单位", "指标"},
        {"指标", "日期", "单位"},
        {"单位", "指标", "日期"},
        {"", "", "日期指标单位"},
    };
    for (const auto &[row, col, third] : thirds)
        EXPECT_EQ(GetThirdKind(row, col), third) << row << col;
    EXPECT_EQ(StripListId("12 第一 分厂"), "第一 分厂");
    EXPECT_EQ(StripListId("12"), "12");
}

TEST(StudyConditionKinds, StoredConditionsAreCheckedAgainstTheirKind)
{
    // Only the first comma separates the code; the rest is the body and must parse for its kind.
    EXPECT_EQ(ParseStudyCondition("O,12").Kind, "单位");
    EXPECT_EQ(ParseStudyCondition("I,3,7,-1,2,4,5").Body, "3,7,-1,2,4,5");
    EXPECT_EQ(ParseStudyCondition("D,Y0,0,M0,6,Y0,0,M0,0").Kind, "日期");
    for (const char *stored : {"", "O", "O12", "X,12", "O,x", "D,Y0,0,M0,12,Y0,0,M0,0", "I,3,7,-1,2,4"})
        EXPECT_THROW(ParseStudyCondition(stored), EStudyConditionError) << stored;
    EXPECT_EQ(StudyConditionText("日期", "Y0,0,M0,0,Y0,0,M0,0"), "D,Y0,0,M0,0,Y0,0,M0,0");
    EXPECT_EQ(StudyConditionText("单位", "12"), "O,12");
    EXPECT_EQ(StudyConditionText("指标", "-1,2,4,5"), "I,-1,2,4,5");
}

TEST(StudyMonthsBack, OneBorrowAtMost)
{
    const std::tuple<int, int, int, int> cases[] = {{3, 2, 1, 0}, {3, 3, 12, -1}, {1, 11, 2, -1}, {12, 0, 12, 0}};
    // The tuple is copied, not bound by const reference, because MonthsBack changes month in
    // place. It returns the year step: 3 - 3 = 0 is no month, so it becomes 12 with -1.
    for (auto [month, count, after, borrowed] : cases) {
        EXPECT_EQ(TItemParase::MonthsBack(month, count), borrowed);
        EXPECT_EQ(month, after);
    }
}

} // namespace
