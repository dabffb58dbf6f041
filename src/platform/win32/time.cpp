// Windows system time and zone for the time stamp (src/writer/packed_time.cpp, time_zone.cpp):
// GetSystemTimeAsFileTime and GetTimeZoneInformation (which follows TZ under Wine).
#include "platform/system_sources.h"

#include <windows.h>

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

} // namespace vidiv::platform
