// Record writing: the packed local time stamp (see packed_time.h). Reads the system clock and the
// process-wide zone cache (time_zone.h), and keeps the date of the last local day it converted.
#include "writer/packed_time.h"

#include "platform/platform.h"
#include "writer/time_zone.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace vidiv {

namespace {

constexpr std::int64_t MICROS_PER_SECOND = 1000000;
constexpr std::int64_t UNITS_PER_SECOND = 10 * MICROS_PER_SECOND;
constexpr std::int64_t MICROS_PER_DAY = 86400 * MICROS_PER_SECOND;
constexpr std::int64_t DAYS_PER_400_YEARS = 146097;
constexpr std::int64_t DAYS_PER_100_YEARS = 36524;
constexpr std::int64_t DAYS_PER_4_YEARS = 1461;
constexpr std::int64_t DAYS_PER_YEAR = 365;
constexpr std::int64_t MICROS_0001_TO_1970 = 62135596800000000;
constexpr int COMMON_YEAR_DAYS_BEFORE_MARCH = 59;

constexpr int TIME_OF_DAY_SHIFT = 27;

// Days before each month of a leap year; every day is looked up as if its year were one.
constexpr int DAYS_BEFORE_MONTH[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

constexpr std::uint64_t pack(std::int64_t century, std::int64_t yearInCentury, int month, int day,
                             std::int64_t timeOfDay) {
    return (static_cast<std::uint64_t>(century) & 0x7FF) |
           (static_cast<std::uint64_t>(yearInCentury) & 0x7F) << 11 |
           (static_cast<std::uint64_t>(month) & 0xF) << 18 |
           (static_cast<std::uint64_t>(day) & 0x1F) << 22 |
           (static_cast<std::uint64_t>(timeOfDay) & TIME_OF_DAY_UNSET) << TIME_OF_DAY_SHIFT;
}

constexpr int UNSET_TIME_FIELD = INT_MIN;

// The records of one local day share its date, so the calendar arithmetic of setFromMicros runs
// once a day: the last day seen (days since 0001-01-01) above the date fields of its PackedTime,
// in one word, so that no thread pairs one day with another day's date.
constexpr std::uint64_t DATE_FIELDS = (std::uint64_t{1} << TIME_OF_DAY_SHIFT) - 1;
constexpr std::uint64_t NO_DAY = 0; // a real date has a month, so its fields are never 0
std::atomic<std::uint64_t> lastDay{NO_DAY};

} // namespace

// The cycles of 400, 100, 4 and 1 years start on 2 January of a year divisible by 400: day 0 of
// the count below is 0000-01-02. Each 4-year cycle ends on 1 January of the year after it.
void PackedTime::setFromMicros(std::int64_t n) {
    // The calendar starts on 0001-01-01: an earlier time reads as its first moment.
    if (n < 0) {
        n = 0;
    }
    const std::int64_t days = n / MICROS_PER_DAY;
    const std::int64_t timeOfDay = n - days * MICROS_PER_DAY;
    std::int64_t d = days + DAYS_PER_YEAR;

    const std::int64_t q400 = d / DAYS_PER_400_YEARS;
    d -= DAYS_PER_400_YEARS * q400;
    std::int64_t century = 4 * q400;

    std::int64_t q100 = d / DAYS_PER_100_YEARS;
    if (q100 == 4) {
        q100 = 3;
        d = DAYS_PER_100_YEARS;
    } else {
        d -= DAYS_PER_100_YEARS * q100;
    }
    century += q100;

    const std::int64_t q4 = d / DAYS_PER_4_YEARS;
    d -= DAYS_PER_4_YEARS * q4;
    const std::int64_t q1 = d / DAYS_PER_YEAR;
    const std::int64_t yearInCentury = 4 * q4 + q1;
    if (q1 == 4) {
        packed = pack(century, yearInCentury, 1, 1, timeOfDay);
        return;
    }

    int v = static_cast<int>(d - DAYS_PER_YEAR * q1 + 1);
    const bool leap = yearInCentury % 4 == 0 && (yearInCentury != 0 || century % 4 == 0);
    if (leap || v > COMMON_YEAR_DAYS_BEFORE_MARCH) {
        ++v;
    }
    // No month is longer than 31 days, so v / 32 + 1 is never past v's month.
    int month = v / 32 + 1;
    while (v > DAYS_BEFORE_MONTH[month]) {
        ++month;
    }
    packed = pack(century, yearInCentury, month, v - DAYS_BEFORE_MONTH[month - 1], timeOfDay);
}

void PackedTime::setNow() {
    setFromClock(platform::system_time_100ns());
}

// A second before 1970 or one that the calendar's start clamped is not kept.
void PackedTime::setNow(LastSecond& last) {
    const std::int64_t now = platform::system_time_100ns();
    const std::int64_t second = now / UNITS_PER_SECOND;
    const auto withinSecond = static_cast<std::uint64_t>(now % UNITS_PER_SECOND / 10);
    if (now >= 0 && second == last.utcSecond_) {
        packed = last.packedAtSecond_ + (withinSecond << TIME_OF_DAY_SHIFT);
        return;
    }
    setFromClock(now);
    if (now >= 0 && timeOfDay() % MICROS_PER_SECOND == withinSecond) {
        last.utcSecond_ = second;
        last.packedAtSecond_ = toTheSecond();
    }
}

void PackedTime::setFromClock(std::int64_t now) {
    const TimeZoneBias zone = time_zone_bias_at(now);
    // Without a zone reading (the platform could not tell it) the record shows UTC.
    const std::int64_t biasSeconds =
        zone.tzBiasSeconds == TZ_BIAS_UNSET
            ? 0
            : static_cast<std::int64_t>(zone.tzBiasSeconds) + zone.tzExtraBiasSeconds;
    const std::int64_t local =
        now / 10 - (biasSeconds + platform::SECONDS_1601_TO_1970) * MICROS_PER_SECOND;
    const std::int64_t micros = std::max(local + MICROS_0001_TO_1970, std::int64_t{0});

    const std::uint64_t day = static_cast<std::uint64_t>(micros / MICROS_PER_DAY);
    const std::uint64_t timeOfDay = static_cast<std::uint64_t>(micros % MICROS_PER_DAY);
    const std::uint64_t seen = lastDay.load(std::memory_order_relaxed);
    if (seen != NO_DAY && seen >> TIME_OF_DAY_SHIFT == day) {
        packed = (seen & DATE_FIELDS) | timeOfDay << TIME_OF_DAY_SHIFT;
        return;
    }
    setFromMicros(micros);
    lastDay.store(day << TIME_OF_DAY_SHIFT | (packed & DATE_FIELDS), std::memory_order_relaxed);
}

int PackedTime::year() const {
    if (century() == 0 || yearInCentury() == 127) {
        return 0;
    }
    return 100 * century() + yearInCentury();
}

int PackedTime::hour() const {
    return timeOfDayUnset() ? UNSET_TIME_FIELD
                            : static_cast<int>(timeOfDay() / MICROS_PER_SECOND / 3600);
}

int PackedTime::minute() const {
    return timeOfDayUnset() ? UNSET_TIME_FIELD
                            : static_cast<int>(timeOfDay() / MICROS_PER_SECOND / 60 % 60);
}

int PackedTime::second() const {
    return timeOfDayUnset() ? UNSET_TIME_FIELD
                            : static_cast<int>(timeOfDay() / MICROS_PER_SECOND % 60);
}

int PackedTime::millisecond() const {
    return timeOfDayUnset() ? UNSET_TIME_FIELD / 1000
                            : static_cast<int>(timeOfDay() % MICROS_PER_SECOND / 1000);
}

} // namespace vidiv
