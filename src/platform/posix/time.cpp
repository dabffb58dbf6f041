// POSIX time: the system time, CLOCK_REALTIME moved to the Windows epoch, and the zone from
// localtime_r's tm_gmtoff, told in the Windows model (UTC = local + bias + extra bias, minutes);
// and the monotonic clock and the sleep for short waits.
#include "platform/posix/posix_support.h"
#include "platform/system_sources.h"

#include <ctime>
#include <initializer_list>

namespace vidiv::platform {

namespace {

constexpr std::int64_t UNITS_PER_SECOND = 10000000;
constexpr std::int64_t NANOSECONDS_PER_SECOND = 1000000000;
constexpr std::time_t HALF_YEAR_SECONDS = 183 * 86400;

} // namespace

bool read_system_time_zone(TimeZoneReading& reading) {
    // localtime_r alone keeps the zone it found first; tzset takes up a changed TZ.
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm current{};
    if (localtime_r(&now, &current) == nullptr) {
        return false;
    }
    // Half a year away lies the other season: it tells whether the zone has daylight time and,
    // during daylight time, what its standard offset is.
    long standardOffset = current.tm_gmtoff;
    bool hasDaylightTime = current.tm_isdst > 0;
    for (const std::time_t probe : {now - HALF_YEAR_SECONDS, now + HALF_YEAR_SECONDS}) {
        std::tm other{};
        if (localtime_r(&probe, &other) == nullptr) {
            continue;
        }
        if (other.tm_isdst > 0) {
            hasDaylightTime = true;
        } else if (current.tm_isdst > 0) {
            standardOffset = other.tm_gmtoff;
        }
    }
    reading.rule = !hasDaylightTime ? 0 : current.tm_isdst > 0 ? 2 : 1;
    reading.biasMinutes = static_cast<std::int32_t>(-standardOffset / 60);
    reading.extraBiasMinutes = static_cast<std::int32_t>((standardOffset - current.tm_gmtoff) / 60);
    return true;
}

std::int64_t system_clock_100ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return (static_cast<std::int64_t>(now.tv_sec) + SECONDS_1601_TO_1970) * UNITS_PER_SECOND +
           now.tv_nsec / 100;
}

std::int64_t system_performance_counter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * NANOSECONDS_PER_SECOND + now.tv_nsec;
}

std::int64_t performance_frequency() {
    return NANOSECONDS_PER_SECOND;
}

void sleep_microseconds(std::int64_t microseconds) {
    if (microseconds <= 0) {
        return;
    }
    timespec remaining{static_cast<std::time_t>(microseconds / 1000000),
                       static_cast<long>(microseconds % 1000000 * 1000)};
    retry_interrupted([&] { return nanosleep(&remaining, &remaining); });
}

} // namespace vidiv::platform
