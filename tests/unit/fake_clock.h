// A test clock and zone in the seam table's entries system_time and time_zone, for the time
// stamp, zone cache and template tests. The process-wide zone cache sees the zone's entry change
// and starts empty again, as at process start.
#pragma once

#include "base/seams.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vidiv::test {

// 100-nanosecond units since 1601-01-01 of a UTC date and time given as a chrono time point.
inline std::int64_t file_time_of(std::chrono::sys_time<std::chrono::microseconds> utc) {
    return (utc.time_since_epoch().count() + platform::SECONDS_1601_TO_1970 * 1000000) * 10;
}

class FakeClock {
public:
    static inline std::atomic<std::int64_t> now100ns{0};
    static inline std::atomic<int> timeReads{0};
    static inline std::atomic<int> zoneQueries{0};
    static inline std::atomic<bool> zoneAvailable{true};
    static inline platform::TimeZoneReading zone{0, 0, 0};
    // Runs once, inside the next zone query after its answer is taken: a test acts there as
    // another thread while a re-read waits for the platform.
    static inline std::atomic<void (*)()> duringNextZoneQuery{nullptr};

    FakeClock() {
        now100ns = 0;
        timeReads = 0;
        zoneQueries = 0;
        zoneAvailable = true;
        zone = {0, 0, 0};
        duringNextZoneQuery = nullptr;
        EXPECT_TRUE(seam_set("system_time", &readTime));
        EXPECT_TRUE(seam_set("time_zone", &readZone));
    }
    ~FakeClock() {
        EXPECT_TRUE(seam_set("system_time", nullptr));
        EXPECT_TRUE(seam_set("time_zone", nullptr));
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void setUtc(std::chrono::sys_time<std::chrono::microseconds> utc) {
        now100ns = file_time_of(utc);
    }
    void advance(std::chrono::microseconds step) { now100ns += step.count() * 10; }

private:
    static std::int64_t readTime() {
        ++timeReads;
        return now100ns;
    }
    static bool readZone(platform::TimeZoneReading& reading) {
        ++zoneQueries;
        reading = zone;
        const bool available = zoneAvailable;
        if (void (*during)() = duringNextZoneQuery.exchange(nullptr)) {
            during();
        }
        return available;
    }
};

} // namespace vidiv::test
