// Record writing: the local date and time of one record, packed into 64 bits. Set by the template
// expansion at a record's first date or time token and read by its tokens (template.cpp).
#pragma once

#include <cstdint>

namespace vidiv {

// Microseconds since local midnight, all 37 bits set: no time read yet.
inline constexpr std::uint64_t TIME_OF_DAY_UNSET = 0x1FFFFFFFFF;
// Century 0, yearInCentury 127, month 0, day 0, time of day unset.
inline constexpr std::uint64_t PACKED_TIME_UNSET = 0xFFFFFFFFF803F800;

// The local time at the start of the UTC second read last through it, for the next reading of the
// same second: that one takes its date and time from it without the zone and calendar steps, so
// it may show a zone that is up to a second older than a minute. Kept by one writer of records,
// under its lock.
class LastSecond {
private:
    friend class PackedTime;
    std::int64_t utcSecond_ = -1; // none
    std::uint64_t packedAtSecond_ = 0;
};

// Bits 0-10 century (signed), 11-17 yearInCentury, 18-21 month, 22-26 day, 27-63 timeOfDay.
// The year is 100 * century + yearInCentury; on 1 January of a year divisible by 400 (only then)
// yearInCentury is 100 and century one less, so readers never take the year from century alone.
class PackedTime {
public:
    constexpr PackedTime() = default;
    constexpr explicit PackedTime(std::uint64_t bits) : packed(bits) {}

    constexpr std::uint64_t bits() const { return packed; }

    constexpr int century() const {
        const int field = static_cast<int>(packed & CENTURY_MASK);
        return field & CENTURY_SIGN ? field - CENTURY_SPAN : field;
    }
    constexpr int yearInCentury() const { return static_cast<int>(packed >> 11 & 0x7F); }
    constexpr int month() const { return static_cast<int>(packed >> 18 & 0xF); }
    constexpr int day() const { return static_cast<int>(packed >> 22 & 0x1F); }
    constexpr std::uint64_t timeOfDay() const { return packed >> 27; }
    constexpr bool timeOfDayUnset() const { return timeOfDay() == TIME_OF_DAY_UNSET; }
    // The bits without the microseconds within the second: one value for all the times of one
    // local second, and a different one for every other second. Never 0 for a time that was set.
    constexpr std::uint64_t toTheSecond() const {
        return packed - (timeOfDay() % MICROS_PER_SECOND << TIME_OF_DAY_SHIFT);
    }

    // n: microseconds since 0001-01-01 00:00:00 local time (proleptic Gregorian). A time before
    // that day reads as 0001-01-01 00:00.
    void setFromMicros(std::int64_t n);
    // The current local date and time, with the zone from the process-wide cache (time_zone.h);
    // a clock before year 1 reads as 0001-01-01 00:00.
    void setNow();
    // The same, from `last` when the clock still reads its second; `last` then holds this one.
    void setNow(LastSecond& last);

    // 0 for the unset date and for years 1 to 99 (century 0).
    int year() const;
    // INT32_MIN while the time is unset.
    int hour() const;
    int minute() const;
    int second() const;
    // INT32_MIN / 1000 while the time is unset.
    int millisecond() const;

private:
    void setFromClock(std::int64_t now100ns);

    static constexpr std::uint64_t MICROS_PER_SECOND = 1000000;
    static constexpr int TIME_OF_DAY_SHIFT = 27;
    static constexpr std::uint64_t CENTURY_MASK = 0x7FF;
    static constexpr int CENTURY_SIGN = 0x400;
    static constexpr int CENTURY_SPAN = 0x800;

    std::uint64_t packed = PACKED_TIME_UNSET;
};

} // namespace vidiv
