// Record writing: the process-wide zone cache (see time_zone.h). Reads the platform's clock and
// zone query; its callers are the record writer and PackedTime::setNow.
#include "writer/time_zone.h"

#include "base/seams.h"
#include "platform/clock.h"

#include <atomic>
#include <climits>

namespace vidiv {

namespace {

constexpr std::int64_t REREAD_AFTER_100NS = 60LL * 10000000;
constexpr std::int64_t NEVER_READ = LLONG_MIN;
// Every zone lies within a day of UTC; a bias beyond that is a broken answer.
constexpr std::int32_t MAX_BIAS_MINUTES = 24 * 60;
constexpr std::int16_t UNREAD = INT16_MIN;

struct ZoneMinutes {
    std::int16_t bias;
    std::int16_t extraBias;
};

// The pair and the ticket of the latest re-read share one word (bits 0-15 extra bias, 16-31 base
// bias, 32-63 ticket): no reader pairs the biases of two readings, and a re-read publishes only
// while its ticket is still the latest.
constexpr std::uint64_t pack(ZoneMinutes zone, std::uint32_t ticket) {
    return std::uint64_t{ticket} << 32 |
           std::uint64_t{static_cast<std::uint16_t>(zone.bias)} << 16 |
           static_cast<std::uint16_t>(zone.extraBias);
}

constexpr ZoneMinutes zone_of(std::uint64_t word) {
    return {static_cast<std::int16_t>(word >> 16), static_cast<std::int16_t>(word)};
}

constexpr std::uint32_t ticket_of(std::uint64_t word) {
    return static_cast<std::uint32_t>(word >> 32);
}

constexpr TimeZoneBias bias_of(ZoneMinutes zone) {
    if (zone.bias == UNREAD) {
        return {TZ_BIAS_UNSET, 0};
    }
    return {zone.bias * 60, zone.extraBias * 60};
}

constexpr std::uint64_t EMPTY = pack({UNREAD, 0}, 0);

std::atomic<std::uint64_t> cachedZone{EMPTY};
// The clock reading of the fill or of the latest claimed re-read. A claim moves it forward by
// compare-and-swap, so that threads meeting a stale pair together query the zone once; only a
// clock that has itself gone back moves it back.
std::atomic<std::int64_t> readAt{NEVER_READ};
// How many times the zone's entry of the seam table had changed when the cache was last emptied:
// a zone that a test puts in place finds the cache empty, as at process start.
std::atomic<std::uint32_t> zoneSourceChanges{0};

// The cache's word, emptied first when the zone's source changed since.
std::uint64_t cached_word() {
    const std::uint32_t changes = seam_changes(SeamId::TIME_ZONE);
    std::uint32_t seen = zoneSourceChanges.load(std::memory_order_relaxed);
    if (seen != changes &&
        zoneSourceChanges.compare_exchange_strong(seen, changes, std::memory_order_relaxed)) {
        readAt.store(NEVER_READ, std::memory_order_relaxed);
        cachedZone.store(EMPTY, std::memory_order_release);
    }
    return cachedZone.load(std::memory_order_acquire);
}

// Whether `later` lies more than a minute after `earlier`, for any two readings: their difference
// may not fit a signed 64-bit number, but once they are in order it fits an unsigned one.
bool more_than_a_minute_after(std::int64_t later, std::int64_t earlier) {
    return later > earlier &&
           static_cast<std::uint64_t>(later) - static_cast<std::uint64_t>(earlier) >
               static_cast<std::uint64_t>(REREAD_AFTER_100NS);
}

bool within_a_day(std::int32_t minutes) {
    return minutes >= -MAX_BIAS_MINUTES && minutes <= MAX_BIAS_MINUTES;
}

bool query_zone(ZoneMinutes& zone) {
    platform::TimeZoneReading reading{};
    if (!platform::read_time_zone(reading) || reading.rule < 0 || reading.rule > 2) {
        return false;
    }
    // Without daylight-saving rules the extra bias means nothing.
    const std::int32_t extraBias = reading.rule == 0 ? 0 : reading.extraBiasMinutes;
    if (!within_a_day(reading.biasMinutes) || !within_a_day(extraBias)) {
        return false;
    }
    zone = {static_cast<std::int16_t>(reading.biasMinutes), static_cast<std::int16_t>(extraBias)};
    return true;
}

// The ticket is taken before the query, so the latest ticket belongs to the latest query: a
// re-read whose ticket was overtaken while it waited for the platform holds the older reading.
TimeZoneBias re_read(std::uint64_t word, TimeZoneBias cached) {
    std::uint64_t claimed;
    do {
        claimed = pack(zone_of(word), ticket_of(word) + 1);
    } while (!cachedZone.compare_exchange_weak(word, claimed, std::memory_order_acq_rel,
                                               std::memory_order_relaxed));
    // A failed query keeps the old pair until the next re-read a minute later.
    ZoneMinutes fresh;
    if (!query_zone(fresh)) {
        return cached;
    }
    cachedZone.compare_exchange_strong(claimed, pack(fresh, ticket_of(claimed)),
                                       std::memory_order_release, std::memory_order_relaxed);
    return bias_of(fresh);
}

} // namespace

void loadTimeZoneBias() {
    std::uint64_t word = cached_word();
    if (zone_of(word).bias != UNREAD) {
        return;
    }
    // Racing first fills each query and read the same zone; the first to publish stays. The time
    // is set before the pair: whoever finds the pair filled also finds its time.
    ZoneMinutes zone;
    if (query_zone(zone)) {
        std::int64_t never = NEVER_READ;
        readAt.compare_exchange_strong(never, platform::system_time_100ns(),
                                       std::memory_order_relaxed);
        cachedZone.compare_exchange_strong(word, pack(zone, ticket_of(word)),
                                           std::memory_order_release, std::memory_order_relaxed);
    }
}

TimeZoneBias time_zone_bias_at(std::int64_t systemTime100ns) {
    const std::uint64_t word = cached_word();
    const TimeZoneBias cached = bias_of(zone_of(word));
    if (cached.tzBiasSeconds == TZ_BIAS_UNSET) {
        return cached;
    }
    std::int64_t readTime = readAt.load(std::memory_order_relaxed);
    std::int64_t claimTime = systemTime100ns;
    if (more_than_a_minute_after(readTime, systemTime100ns)) {
        // More than a minute behind the reading: either the clock was set back, or this record's
        // thread waited after reading the clock while others went on. A fresh reading tells which.
        claimTime = platform::system_time_100ns();
        if (!more_than_a_minute_after(readTime, claimTime)) {
            return cached;
        }
    } else if (!more_than_a_minute_after(systemTime100ns, readTime)) {
        return cached;
    }
    if (!readAt.compare_exchange_strong(readTime, claimTime, std::memory_order_relaxed)) {
        return cached;
    }
    return re_read(word, cached);
}

TimeZoneBias cached_time_zone_bias() {
    return bias_of(zone_of(cached_word()));
}

} // namespace vidiv
