// Record writing: the process-wide cache of the local zone's bias, shared by all loggers. The
// record writer fills it per record (loadTimeZoneBias); PackedTime::setNow reads it.
#pragma once

#include <cstdint>

namespace vidiv {

// tzBiasSeconds before the zone was ever read: no real zone has it.
inline constexpr std::int32_t TZ_BIAS_UNSET = INT32_MIN;

// UTC = local time + tzBiasSeconds + tzExtraBiasSeconds. The extra bias is that of whichever of
// standard or daylight time was in effect at the reading; 0 for a zone without daylight time.
struct TimeZoneBias {
    std::int32_t tzBiasSeconds;
    std::int32_t tzExtraBiasSeconds;
};

// Reads the zone when the cache holds no reading yet; a failed query, or a bias beyond a day,
// leaves it empty for the next record to try again.
void loadTimeZoneBias();

// The cached bias for the clock reading `systemTime100ns` (platform::system_time_100ns). A
// reading more than a minute older than it is re-read first, so a long-running process follows
// daylight-saving changes with at most one zone query a minute; so is one that a fresh clock
// reading finds more than a minute ahead (the clock was set back). Of re-reads that overlap, the
// one that queried last is kept. Lock-free; any thread.
TimeZoneBias time_zone_bias_at(std::int64_t systemTime100ns);

// The pair as cached now, without any query.
TimeZoneBias cached_time_zone_bias();

} // namespace vidiv
