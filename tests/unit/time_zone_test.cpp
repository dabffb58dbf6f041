// Unit tests of the process-wide zone cache (src/writer/time_zone.cpp) through the platform's
// clock seam: the fill by rule, failed queries, the re-read after a minute that carries a
// daylight-saving change into a running process, and the platform's own clock and zone.
#include "writer/time_zone.h"

#include "unit/fake_clock.h"
#include "writer/packed_time.h"

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace vidiv {
namespace {

using namespace vidiv::test;
using namespace std::chrono;

PackedTime now() {
    PackedTime stamp;
    stamp.setNow();
    return stamp;
}

TEST(TimeZoneCache, FillsFromTheRuleInEffect) {
    struct Case {
        platform::TimeZoneReading reading;
        std::int32_t bias;
        std::int32_t extraBias;
    };
    const Case cases[] = {
        {{0, -330, 45}, -19800, 0}, // no daylight rules: the extra bias does not count
        {{1, -60, 0}, -3600, 0},
        {{2, -60, -60}, -3600, -3600},
        {{2, 300, -60}, 18000, -3600},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        FakeClock::zone = c.reading;
        loadTimeZoneBias();
        EXPECT_EQ(cached_time_zone_bias().tzBiasSeconds, c.bias) << c.reading.rule;
        EXPECT_EQ(cached_time_zone_bias().tzExtraBiasSeconds, c.extraBias) << c.reading.rule;
    }
}

// Zones lie within a day of UTC: a larger bias is a broken answer, not a value to multiply.
TEST(TimeZoneCache, BiasBeyondADayIsAFailedQuery) {
    struct Case {
        platform::TimeZoneReading reading;
        std::int32_t bias; // TZ_BIAS_UNSET: refused
        std::int32_t extraBias;
    };
    const Case cases[] = {
        {{0, INT32_MAX, 0}, TZ_BIAS_UNSET, 0},
        {{1, INT32_MIN, 0}, TZ_BIAS_UNSET, 0},
        {{2, -60, INT32_MIN}, TZ_BIAS_UNSET, 0},
        {{0, 1441, 0}, TZ_BIAS_UNSET, 0},
        {{2, 0, -1441}, TZ_BIAS_UNSET, 0},
        {{1, 1440, 0}, 86400, 0},
        {{2, -1440, 1440}, -86400, 86400},
        {{0, -60, INT32_MAX}, -3600, 0}, // no daylight rules: the extra bias is not read
    };
    for (const Case& c : cases) {
        FakeClock clock;
        FakeClock::zone = c.reading;
        loadTimeZoneBias();
        SCOPED_TRACE(::testing::Message() << c.reading.rule << " " << c.reading.biasMinutes << " "
                                          << c.reading.extraBiasMinutes);
        EXPECT_EQ(cached_time_zone_bias().tzBiasSeconds, c.bias);
        EXPECT_EQ(cached_time_zone_bias().tzExtraBiasSeconds, c.extraBias);
    }
}

TEST(TimeZoneCache, UnknownRuleOrFailedQueryIsTriedAgainByTheNextRecord) {
    FakeClock clock;
    FakeClock::zone = {3, -60, 0};
    loadTimeZoneBias();
    EXPECT_EQ(cached_time_zone_bias().tzBiasSeconds, TZ_BIAS_UNSET);

    FakeClock::zone = {1, -60, 0};
    FakeClock::zoneAvailable = false;
    loadTimeZoneBias();
    EXPECT_EQ(cached_time_zone_bias().tzBiasSeconds, TZ_BIAS_UNSET);

    FakeClock::zoneAvailable = true;
    loadTimeZoneBias();
    EXPECT_EQ(cached_time_zone_bias().tzBiasSeconds, -3600);
    EXPECT_EQ(FakeClock::zoneQueries, 3);
}

TEST(TimeZoneCache, RecordsWithinAMinuteOfTheReadingDoNotQueryAgain) {
    FakeClock clock;
    FakeClock::zone = {1, -60, 0};
    clock.setUtc(sys_days{year{2023} / 5 / 4} + 12h);
    for (int record = 0; record < 60; ++record) {
        loadTimeZoneBias();
        now();
        clock.advance(1s);
    }
    EXPECT_EQ(FakeClock::zoneQueries, 1);
}

// Europe/Berlin leaves daylight time at 01:00 UTC on 2023-10-29: 03:00 CEST becomes 02:00 CET.
TEST(TimeZoneCache, DaylightSavingChangeReachesARunningProcessWithinAMinute) {
    FakeClock clock;
    FakeClock::zone = {2, -60, -60};
    clock.setUtc(sys_days{year{2023} / 10 / 29} + 59min + 30s);
    loadTimeZoneBias();
    EXPECT_EQ(now().hour(), 2);
    EXPECT_EQ(now().minute(), 59);

    FakeClock::zone = {1, -60, 0};
    clock.advance(40s); // 01:00:10 UTC; the reading is 40 s old
    loadTimeZoneBias();
    EXPECT_EQ(now().hour(), 3);
    EXPECT_EQ(FakeClock::zoneQueries, 1);

    clock.advance(21s); // 61 s after the reading
    loadTimeZoneBias();
    const PackedTime after = now();
    EXPECT_EQ(after.hour(), 2);
    EXPECT_EQ(after.minute(), 0);
    EXPECT_EQ(after.second(), 31);
    EXPECT_EQ(FakeClock::zoneQueries, 2);
    EXPECT_EQ(cached_time_zone_bias().tzExtraBiasSeconds, 0);

    clock.advance(30s);
    now();
    EXPECT_EQ(FakeClock::zoneQueries, 2);
}

TEST(TimeZoneCache, ClockSetBackByMoreThanAMinuteReadsTheZoneAgain) {
    FakeClock clock;
    FakeClock::zone = {1, -60, 0};
    clock.setUtc(sys_days{year{2023} / 10 / 29} + 2h);
    loadTimeZoneBias();

    FakeClock::zone = {2, -60, -60};
    clock.advance(-2h);
    EXPECT_EQ(now().hour(), 2);
    EXPECT_EQ(FakeClock::zoneQueries, 2);
}

// A record whose thread waited between reading the clock and reaching the cache comes with a
// reading older than the latest re-read: it takes the pair as it is, queries nothing and leaves
// the cache's time where it is.
TEST(TimeZoneCache, RecordThatWaitedAfterItsClockReadingTakesThePairAsItIs) {
    FakeClock clock;
    FakeClock::zone = {2, -60, -60};
    clock.setUtc(sys_days{year{2023} / 10 / 29} + 59min);
    loadTimeZoneBias();
    const std::int64_t waitedRecord = FakeClock::now100ns;

    FakeClock::zone = {1, -60, 0};
    clock.advance(2min);
    EXPECT_EQ(time_zone_bias_at(FakeClock::now100ns).tzExtraBiasSeconds, 0);
    EXPECT_EQ(time_zone_bias_at(waitedRecord).tzExtraBiasSeconds, 0);
    clock.advance(1s);
    EXPECT_EQ(time_zone_bias_at(FakeClock::now100ns).tzExtraBiasSeconds, 0);
    EXPECT_EQ(FakeClock::zoneQueries, 2);
}

// A re-read that waits on the platform while a later one begins, queries and publishes holds the
// older reading: it must not replace the later one's.
TEST(TimeZoneCache, SlowReReadDoesNotReplaceALaterOne) {
    FakeClock clock;
    FakeClock::zone = {2, -60, -60};
    clock.setUtc(sys_days{year{2023} / 10 / 29} + 57min);
    loadTimeZoneBias();

    clock.advance(2min); // 00:59 UTC, still daylight time
    FakeClock::duringNextZoneQuery = [] {
        // Another thread, two minutes later, after the change to standard time.
        FakeClock::zone = {1, -60, 0};
        FakeClock::now100ns += 2 * 60 * 10000000LL;
        time_zone_bias_at(FakeClock::now100ns);
    };
    EXPECT_EQ(time_zone_bias_at(FakeClock::now100ns).tzExtraBiasSeconds, -3600);
    EXPECT_EQ(FakeClock::zoneQueries, 3);
    EXPECT_EQ(cached_time_zone_bias().tzExtraBiasSeconds, 0);
    EXPECT_EQ(now().hour(), 2);
}

// Readings about 29,000 years or more apart differ by more than a signed 64-bit number holds; the
// minute between two readings is measured all the same, up to the limits of the clock.
TEST(TimeZoneCache, ReadingsAnyDistanceApartAreCompared) {
    constexpr std::int64_t MINUTE = 60LL * 10000000;
    struct Case {
        std::int64_t filledAt;
        std::int64_t recordAt;
        bool reRead;
    };
    const Case cases[] = {
        {INT64_MAX, INT64_MIN, true},
        {INT64_MIN, INT64_MAX, true},
        {0, INT64_MIN, true},
        {INT64_MIN, 0, true},
        {INT64_MAX - MINUTE, INT64_MAX, false},
        {INT64_MAX - MINUTE - 1, INT64_MAX, true},
        {INT64_MIN + MINUTE, INT64_MIN, false},
        {INT64_MIN + MINUTE + 1, INT64_MIN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.filledAt << " then " << c.recordAt);
        FakeClock clock;
        FakeClock::zone = {1, -60, 0};
        FakeClock::now100ns = c.filledAt;
        loadTimeZoneBias();
        FakeClock::zone = {2, -60, -60};
        FakeClock::now100ns = c.recordAt;
        EXPECT_EQ(time_zone_bias_at(c.recordAt).tzExtraBiasSeconds, c.reRead ? -3600 : 0);
        EXPECT_EQ(FakeClock::zoneQueries, c.reRead ? 2 : 1);
    }
}

TEST(TimeZoneCache, FailedReReadKeepsTheLastZone) {
    FakeClock clock;
    FakeClock::zone = {0, -120, 0};
    clock.setUtc(sys_days{year{2023} / 5 / 4} + 12h);
    loadTimeZoneBias();

    FakeClock::zoneAvailable = false;
    clock.advance(5min);
    EXPECT_EQ(now().hour(), 14);
    clock.advance(30s);
    EXPECT_EQ(now().hour(), 14);
    EXPECT_EQ(FakeClock::zoneQueries, 2);
}

TEST(TimeZoneCache, ThreadsMeetingAStaleReadingQueryOnce) {
    FakeClock clock;
    FakeClock::zone = {1, -60, 0};
    clock.setUtc(sys_days{year{2023} / 5 / 4} + 12h);
    loadTimeZoneBias();
    clock.advance(2min);

    std::vector<std::thread> writers;
    for (int thread = 0; thread < 8; ++thread) {
        writers.emplace_back([] {
            for (int record = 0; record < 1000; ++record) {
                loadTimeZoneBias();
                if (now().hour() != 13) {
                    ADD_FAILURE() << "wrong hour";
                    return;
                }
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(FakeClock::zoneQueries, 2);
}

TEST(PlatformClock, SystemTimeIsTheWallClockSince1601) {
    const std::int64_t expected = file_time_of(time_point_cast<microseconds>(system_clock::now()));
    const std::int64_t actual = platform::system_time_100ns();
    EXPECT_LT(std::llabs(actual - expected), 20000000LL); // 2 s
}

TEST(PlatformClock, ZoneReadingFollowsTheWindowsModel) {
    platform::TimeZoneReading reading{-1, 0, 0};
    ASSERT_TRUE(platform::read_time_zone(reading));
    EXPECT_GE(reading.rule, 0);
    EXPECT_LE(reading.rule, 2);
    EXPECT_LE(std::abs(reading.biasMinutes + reading.extraBiasMinutes), 15 * 60);
}

#if !defined(_WIN32)
// POSIX rule strings need no zone database.
class PosixZone : public ::testing::Test {
protected:
    void TearDown() override {
        if (saved.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", saved.c_str(), 1);
        }
        tzset();
    }
    static platform::TimeZoneReading readWith(const char* rule) {
        setenv("TZ", rule, 1);
        platform::TimeZoneReading reading{-1, 0, 0};
        EXPECT_TRUE(platform::read_time_zone(reading));
        return reading;
    }

private:
    std::string saved = std::getenv("TZ") != nullptr ? std::getenv("TZ") : "";
};

TEST_F(PosixZone, ZoneWithoutDaylightTime) {
    const platform::TimeZoneReading reading = readWith("XST5");
    EXPECT_EQ(reading.rule, 0);
    EXPECT_EQ(reading.biasMinutes, 300);
    EXPECT_EQ(reading.extraBiasMinutes, 0);
}

TEST_F(PosixZone, ZoneWithDaylightTimeSplitsStandardAndExtraBias) {
    const platform::TimeZoneReading reading = readWith("CET-1CEST,M3.5.0,M10.5.0/3");
    ASSERT_GE(reading.rule, 1);
    EXPECT_EQ(reading.biasMinutes, -60);
    EXPECT_EQ(reading.extraBiasMinutes, reading.rule == 2 ? -60 : 0);
}
#endif

} // namespace
} // namespace vidiv
