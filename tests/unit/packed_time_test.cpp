// Unit tests of the packed local time stamp (src/writer/packed_time.cpp): the civil-date
// conversion against std::chrono's own, the split of century and year, the time of day, the
// unset value, and setNow through the platform's clock seam.
#include "writer/packed_time.h"

#include "unit/fake_clock.h"
#include "writer/time_zone.h"

#include <chrono>
#include <climits>
#include <gtest/gtest.h>

namespace vidiv {
namespace {

using namespace vidiv::test;
using namespace std::chrono;

// Eighty-six thousand four hundred seconds of 1000000 microseconds. Products with day numbers need
// 64 bits: the last day of year 9999 has number 3652058, which makes about 3.2e17 microseconds.
constexpr std::int64_t MICROS_PER_DAY = 86400000000;
constexpr sys_days FIRST_DAY = year{1} / January / 1;

// setFromMicros counts from the first moment of year 1, so 1 January of year 1 becomes 0 and 2
// January becomes 86400000000.
PackedTime at_midnight_of(year_month_day date) {
    PackedTime stamp;
    stamp.setFromMicros((sys_days{date} - FIRST_DAY).count() * MICROS_PER_DAY);
    return stamp;
}

// Walks 3652059 days. The checks are ASSERTs, so the first wrong day ends the test instead of
// being followed by a failure for the days after it.
TEST(PackedTime, EveryDayOfYears1To9999MatchesTheCivilCalendar) {
    const sys_days last = year{9999} / December / 31;
    for (sys_days date = FIRST_DAY; date <= last; date += days{1}) {
        const std::int64_t dayNumber = (date - FIRST_DAY).count();
        // A different time of day on each day, so that the day boundary is crossed from inside.
        const std::int64_t timeOfDay = dayNumber * 7919 % MICROS_PER_DAY;
        PackedTime stamp;
        stamp.setFromMicros(dayNumber * MICROS_PER_DAY + timeOfDay);

        const year_month_day expected{date};
        const int expectedYear = static_cast<int>(expected.year());
        // The sum holds for either split of a year, 19 and 100 or 20 and 0 for 2000; the check of
        // yearInCentury below settles which one was taken.
        ASSERT_EQ(100 * stamp.century() + stamp.yearInCentury(), expectedYear) << dayNumber;
        ASSERT_EQ(stamp.month(), static_cast<int>(unsigned{expected.month()})) << dayNumber;
        ASSERT_EQ(stamp.day(), static_cast<int>(unsigned{expected.day()})) << dayNumber;
        ASSERT_EQ(stamp.timeOfDay(), static_cast<std::uint64_t>(timeOfDay)) << dayNumber;
        // The 1 January that opens a year divisible by 400 still belongs to the century before, as
        // its year 100. 1 January 2000 reads as 19 and 100, 2 January as 20 and 0.
        const bool firstOf400YearCycle =
            expectedYear % 400 == 0 && expected.month() == January && expected.day() == day{1};
        ASSERT_EQ(stamp.yearInCentury(), firstOf400YearCycle ? 100 : expectedYear % 100)
            << dayNumber;
    }
}

TEST(PackedTime, CenturyAndYearInCenturyAroundCenturiesAndLeapDays) {
    struct Case {
        year_month_day date;
        int century;
        int yearInCentury;
        // What year() gives, which is not simply the sum of the two fields: while the century is 0
        // it is 0, so year 99 reads as 0 and year 100 as 100.
        int year;
    };
    const Case cases[] = {
        {year{1} / 1 / 1, 0, 1, 0},           {year{99} / 12 / 31, 0, 99, 0},
        {year{100} / 1 / 1, 1, 0, 100},       {year{1600} / 1 / 1, 15, 100, 1600},
        {year{1600} / 1 / 2, 16, 0, 1600},    {year{1900} / 2 / 28, 19, 0, 1900},
        {year{1900} / 3 / 1, 19, 0, 1900},    {year{2000} / 1 / 1, 19, 100, 2000},
        {year{2000} / 1 / 2, 20, 0, 2000},    {year{2000} / 2 / 29, 20, 0, 2000},
        {year{2012} / 2 / 29, 20, 12, 2012},  {year{2012} / 12 / 31, 20, 12, 2012},
        {year{2013} / 12 / 31, 20, 13, 2013}, {year{2100} / 2 / 28, 21, 0, 2100},
        {year{2100} / 3 / 1, 21, 0, 2100},    {year{2400} / 1 / 1, 23, 100, 2400},
        {year{2400} / 1 / 2, 24, 0, 2400},
    };
    for (const Case& c : cases) {
        const PackedTime stamp = at_midnight_of(c.date);
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(c.date.year()) << "-" << unsigned{c.date.month()} << "-"
                     << unsigned{c.date.day()});
        EXPECT_EQ(stamp.century(), c.century);
        EXPECT_EQ(stamp.yearInCentury(), c.yearInCentury);
        EXPECT_EQ(stamp.month(), static_cast<int>(unsigned{c.date.month()}));
        EXPECT_EQ(stamp.day(), static_cast<int>(unsigned{c.date.day()}));
        EXPECT_EQ(stamp.year(), c.year);
    }
}

TEST(PackedTime, LastMicrosecondOfADay) {
    PackedTime stamp;
    // One microsecond short of 1 January 2014. The milliseconds are cut, not rounded: 999999
    // microseconds read as 999, and the day stays 31.
    stamp.setFromMicros((sys_days{year{2013} / 12 / 31} - FIRST_DAY).count() * MICROS_PER_DAY +
                        MICROS_PER_DAY - 1);
    EXPECT_EQ(stamp.timeOfDay(), 86399999999u);
    EXPECT_EQ(stamp.hour(), 23);
    EXPECT_EQ(stamp.minute(), 59);
    EXPECT_EQ(stamp.second(), 59);
    EXPECT_EQ(stamp.millisecond(), 999);
    EXPECT_EQ(stamp.day(), 31);
}

TEST(PackedTime, UnsetValueReadsAsNoDateAndNoTime) {
    const PackedTime stamp;
    EXPECT_EQ(stamp.bits(), PACKED_TIME_UNSET);
    EXPECT_EQ(stamp.century(), 0);
    EXPECT_EQ(stamp.yearInCentury(), 127);
    EXPECT_EQ(stamp.month(), 0);
    EXPECT_EQ(stamp.day(), 0);
    EXPECT_EQ(stamp.timeOfDay(), TIME_OF_DAY_UNSET);
    // The century of 0 decides here; the 127 in the year field does not show through.
    EXPECT_EQ(stamp.year(), 0);
    EXPECT_EQ(stamp.hour(), INT_MIN);
    EXPECT_EQ(stamp.minute(), INT_MIN);
    EXPECT_EQ(stamp.second(), INT_MIN);
    // INT_MIN divided by 1000 with the fraction cut, where the larger units give INT_MIN itself.
    EXPECT_EQ(stamp.millisecond(), -2147483);
}

// With only the low eleven bits in play, the top one is the sign: 0x400 is 1024 - 2048 = -1024,
// and 0x3FF is the largest positive century.
TEST(PackedTime, NegativeCenturyFieldIsSignExtended) {
    EXPECT_EQ(PackedTime(0x7FF).century(), -1);
    EXPECT_EQ(PackedTime(0x400).century(), -1024);
    EXPECT_EQ(PackedTime(0x3FF).century(), 1023);
}

// Before the calendar's first day there is no date to give; the first moment stands in.
TEST(PackedTime, TimeBeforeTheFirstDayReadsAsItsFirstMoment) {
    const std::uint64_t first = at_midnight_of(year{1} / 1 / 1).bits();
    // One microsecond before, 400 days before, and the lowest value there is, which has no
    // positive counterpart in 64 bits.
    for (const std::int64_t n :
         {std::int64_t{-1}, -400 * MICROS_PER_DAY, std::int64_t{INT64_MIN}}) {
        PackedTime stamp;
        stamp.setFromMicros(n);
        EXPECT_EQ(stamp.bits(), first) << n;
    }

    FakeClock clock;
    // In units of 100 ns this lies some 14600 years before the clock's zero, so setNow has to give
    // the same first moment as setFromMicros does.
    FakeClock::now100ns = INT64_MIN / 2;
    loadTimeZoneBias();
    PackedTime stamp;
    stamp.setNow();
    EXPECT_EQ(stamp.bits(), first);
}

TEST(PackedTime, SetNowAppliesTheZoneAcrossLocalMidnight) {
    FakeClock clock;
    // The bias is in minutes and is what local time lacks to UTC, so -60 puts local time an hour
    // ahead: 23:30 on 4 May becomes 00:30 on 5 May. The zone is set before loadTimeZoneBias, and
    // that runs before the reading.
    FakeClock::zone = {0, -60, 0};
    clock.setUtc(sys_days{year{2023} / 5 / 4} + 23h + 30min);
    loadTimeZoneBias();

    PackedTime stamp;
    stamp.setNow();
    EXPECT_EQ(stamp.year(), 2023);
    EXPECT_EQ(stamp.month(), 5);
    EXPECT_EQ(stamp.day(), 5);
    EXPECT_EQ(stamp.hour(), 0);
    EXPECT_EQ(stamp.minute(), 30);
}

TEST(PackedTime, SetNowAtLocalMidnightKeepsTimeOfDayZero) {
    FakeClock clock;
    // The two values of -60 add up to two hours ahead, so 22:00 on 31 July is exactly midnight on
    // 1 August. A time of day of 0 must stay a real time and not read as unset.
    FakeClock::zone = {2, -60, -60};
    clock.setUtc(sys_days{year{2023} / 7 / 31} + 22h);
    loadTimeZoneBias();

    PackedTime stamp;
    stamp.setNow();
    EXPECT_EQ(stamp.month(), 8);
    EXPECT_EQ(stamp.day(), 1);
    EXPECT_EQ(stamp.timeOfDay(), 0u);
    EXPECT_EQ(stamp.hour(), 0);
    EXPECT_EQ(stamp.millisecond(), 0);
}

// A reading within the second read last through a LastSecond shows what a reading of its own
// shows: across a local midnight in a zone of half hours, a second back, and a clock before 1601.
TEST(PackedTime, LastSecondGivesWhatAReadingOfItsOwnGives) {
    FakeClock clock;
    FakeClock::zone = {0, -90, 0};
    // Ninety minutes ahead this is 23:59:59.999998 local time, two microseconds before midnight.
    clock.setUtc(sys_days{year{2023} / 5 / 4} + 22h + 29min + 59s + 999998us);
    loadTimeZoneBias();
    LastSecond last;
    // The second step of 1us reaches midnight and -1us goes back over it. From 00:00:02, -999999us
    // lands on 00:00:01.000001, in the second before. The last two steps keep the time of day and
    // change only the date, which a comparison of times of day alone would miss.
    const microseconds steps[] = {0us, 1us, 1us, 0us, -1us, 1us, 2s, -999999us, 24h, -48h};
    for (const microseconds step : steps) {
        clock.advance(step);
        PackedTime kept;
        // `last` lives across the steps, so a reading can meet what an earlier one left; `own` has
        // no such memory and gives the expected bits.
        kept.setNow(last);
        PackedTime own;
        own.setNow();
        EXPECT_EQ(kept.bits(), own.bits()) << step.count();
    }
    FakeClock::now100ns = INT64_MIN / 2;
    // The first reading meets a `last` filled in 2023, the second one meets what the first left
    // there.
    for (int reading = 0; reading < 2; ++reading) {
        PackedTime kept;
        kept.setNow(last);
        PackedTime own;
        own.setNow();
        EXPECT_EQ(kept.bits(), own.bits());
    }
}

TEST(PackedTime, SetNowWithoutAZoneShowsUtc) {
    FakeClock clock;
    FakeClock::zoneAvailable = false;
    clock.setUtc(sys_days{year{2023} / 5 / 4} + 9h + 5min + 7s + 250ms);
    loadTimeZoneBias();

    PackedTime stamp;
    stamp.setNow();
    EXPECT_EQ(stamp.day(), 4);
    EXPECT_EQ(stamp.hour(), 9);
    EXPECT_EQ(stamp.second(), 7);
    EXPECT_EQ(stamp.millisecond(), 250);
}

} // namespace
} // namespace vidiv
