// The platform layer: the system time and the local zone (<os>/time.cpp), read through the seam
// table (clock_source.cpp) so that tests can stand in for them.
#pragma once

#include <cstdint>

namespace vidiv::platform {

// The zone as the Windows time-zone query reports it: UTC = local time + bias + extra bias.
struct TimeZoneReading {
    int rule;                 // 0: no daylight-saving rules, 1: standard time, 2: daylight time
    std::int32_t biasMinutes; // base bias
    std::int32_t extraBiasMinutes; // standard or daylight bias of the rule in effect
};

// The seconds from the Windows epoch (1601-01-01 00:00 UTC) to the Unix epoch (1970-01-01).
inline constexpr std::int64_t SECONDS_1601_TO_1970 = 11644473600;

// 100-nanosecond intervals since 1601-01-01 00:00 UTC.
std::int64_t system_time_100ns();
// False when the system cannot tell the zone.
bool read_time_zone(TimeZoneReading& reading);

} // namespace vidiv::platform
