// Windows time: the system time and zone, GetSystemTimeAsFileTime and GetTimeZoneInformation
// (which follows TZ under Wine); and the performance counter and the sleep for short waits.
#include "platform/system_sources.h"

#include "platform/win32/win32_support.h"

namespace vidiv::platform {

bool read_system_time_zone(TimeZoneReading& reading) {
    TIME_ZONE_INFORMATION zone{};
    switch (GetTimeZoneInformation(&zone)) {
    case TIME_ZONE_ID_UNKNOWN:
        reading = {0, static_cast<std::int32_t>(zone.Bias), 0};
        return true;
    case TIME_ZONE_ID_STANDARD:
        reading = {1, static_cast<std::int32_t>(zone.Bias),
                   static_cast<std::int32_t>(zone.StandardBias)};
        return true;
    case TIME_ZONE_ID_DAYLIGHT:
        reading = {2, static_cast<std::int32_t>(zone.Bias),
                   static_cast<std::int32_t>(zone.DaylightBias)};
        return true;
    default:
        return false;
    }
}

std::int64_t system_clock_100ns() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(now.dwHighDateTime) << 32 |
                                     now.dwLowDateTime);
}

std::int64_t system_performance_counter() {
    LARGE_INTEGER counter{};
    return QueryPerformanceCounter(&counter) ? counter.QuadPart : 0;
}

std::int64_t performance_frequency() {
    LARGE_INTEGER frequency{};
    return QueryPerformanceFrequency(&frequency) ? frequency.QuadPart : 0;
}

// Sleep counts in whole milliseconds, and the system rounds it up to its tick: what is left below
// a millisecond is spent yielding the processor until the counter says the time has passed.
void sleep_microseconds(std::int64_t microseconds) {
    if (microseconds <= 0) {
        return;
    }
    const std::int64_t frequency = performance_frequency();
    if (frequency <= 0) {
        Sleep(static_cast<DWORD>((microseconds + 999) / 1000));
        return;
    }
    const std::int64_t start = system_performance_counter();
    if (microseconds >= 1000) {
        Sleep(static_cast<DWORD>(microseconds / 1000));
    }
    const std::int64_t ticks =
        microseconds / 1000000 * frequency + microseconds % 1000000 * frequency / 1000000;
    while (system_performance_counter() - start < ticks) {
        SwitchToThread();
    }
}

} // namespace vidiv::platform
