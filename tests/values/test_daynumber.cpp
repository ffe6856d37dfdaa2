// SPDX-License-Identifier: GPL-3.0-or-later
#include "values/daynumber.h"

#include <gtest/gtest.h>

using namespace panelry;

// Checks the conversions between QDate and day numbers and between QTime and time numbers, in both
// directions. Day numbers count from 29 December 1800 as day 1, time numbers count hundredths of a
// second from midnight as 1, and 0 lies outside both ranges. today() and now() are given a fixed
// QDateTime, so their results don't depend on when the tests run.
TEST(DayNumber, KnownDays)
{
    struct Case {
        QDate date;
        qint64 day;
    };
    const Case cases[] = {
        { QDate(1800, 12, 29), 1 },
        { QDate(1801, 1, 1), 4 },
        { QDate(1801, 3, 1), 63 },
        { QDate(1900, 1, 1), 36163 },
        { QDate(2000, 2, 29), 72746 },
        { QDate(2000, 3, 1), 72747 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dayNumber(c.date), c.day) << c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(dateOfDay(c.day), c.date);
    }
}

TEST(DayNumber, NoDateAndInvalidDates)
{
    EXPECT_EQ(dayNumber(QDate(1800, 12, 28)), std::nullopt); // day 0 means "no date"
    EXPECT_EQ(dayNumber(QDate(1700, 1, 1)), std::nullopt);
    EXPECT_EQ(dayNumber(QDate()), std::nullopt);
    EXPECT_FALSE(dateOfDay(0).isValid());
    EXPECT_FALSE(dateOfDay(-5).isValid());
}

TEST(DayNumber, TimesAreHundredthsPlusOne)
{
    EXPECT_EQ(timeNumber(QTime(0, 0)), 1);
    EXPECT_EQ(timeNumber(QTime(0, 0, 1)), 101);
    // 8639999 whole hundredths have passed, plus 1. The last 9 ms are cut, which is why timeOf()
    // gives back 990 ms.
    EXPECT_EQ(timeNumber(QTime(23, 59, 59, 999)), 8640000);
    EXPECT_EQ(timeNumber(QTime(12, 30, 15, 257)), (12 * 3600 + 30 * 60 + 15) * 100 + 25 + 1);
    EXPECT_EQ(timeOf(1), QTime(0, 0));
    EXPECT_EQ(timeOf(8640000), QTime(23, 59, 59, 990));
    EXPECT_FALSE(timeOf(0).isValid());
    EXPECT_FALSE(timeOf(8640001).isValid());
}

TEST(DayNumber, TodayAndNowComeFromTheClock)
{
    const QDateTime clock(QDate(1801, 1, 1), QTime(1, 0));
    EXPECT_EQ(today(clock), 4);
    EXPECT_EQ(now(clock), 360001);
    EXPECT_EQ(today(QDateTime()), NoDate);
}
