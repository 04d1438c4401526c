/*
 * Checks how an entry period is brought to whole months and how it is remembered for each data
 * kind in a settings file. Both tests change process-wide state, the login globals or an
 * environment variable, and put it back at the end.
 */
#include "PublicVar_Lib.h"
#include "RpEntryPeriod.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(RpEntryPeriod, DatesGoToTheFirstDaysOfTheirMonths)
{
    ResetLoginGlobals();
    LoginGlobals().IsMonthType = false;
    QDate start(2024, 3, 17), end(2024, 5, 31);
    NormalizeEntryPeriod(start, end);
    EXPECT_EQ(start, QDate(2024, 3, 1));
    EXPECT_EQ(end, QDate(2024, 5, 1));
    // In yearly mode the report date follows the start: March 2024 gives January 1, 2024.
    EXPECT_EQ(LoginGlobals().ReportDate, QDate(2024, 1, 1));

    LoginGlobals().IsMonthType = true;
    LoginGlobals().ReportDate = QDate(2020, 1, 1);
    NormalizeEntryPeriod(start, end);
    EXPECT_EQ(LoginGlobals().ReportDate, QDate(2020, 1, 1)); // monthly mode leaves it
    ResetLoginGlobals();
}

TEST(RpEntryPeriod, EachDataKindRemembersItsOwnPeriod)
{
    QTemporaryDir home;
    // Must be set before the first save, so that the settings go into the temporary folder.
    qputenv("KORP_HOME", home.path().toUtf8());
    SavePeriodToIni(1, QDate(2024, 1, 1), QDate(2024, 2, 1));
    SavePeriodToIni(2, QDate(2023, 6, 1), QDate(2023, 6, 1));
    QDate start, end;
    LoadPeriodFromIni(1, start, end);
    EXPECT_EQ(start, QDate(2024, 1, 1));
    EXPECT_EQ(end, QDate(2024, 2, 1));
    LoadPeriodFromIni(2, start, end);
    EXPECT_EQ(start, QDate(2023, 6, 1));
    LoadPeriodFromIni(3, start, end); // nothing remembered: today
    EXPECT_EQ(start, QDate::currentDate());
    qunsetenv("KORP_HOME");
}

} // namespace
