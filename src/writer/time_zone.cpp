// Record writing: the process-wide zone cache (see time_zone.h). Reads the platform's clock and
// zone query; its callers are the record writer and PackedTime::setNow.
#include "writer/time_zone.h"

#include "platform/platform.h"

#include <atomic>
#include <climits>

namespace vidiv {

namespace {

constexpr std::int64_t REREAD_AFTER_100NS = 60LL * 10000000;
constexpr std::int64_t NEVER_READ = LLONG_MIN;

constexpr std::uint64_t pack(TimeZoneBias bias) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(bias.tzBiasSeconds)) << 32 |
           static_cast<std::uint32_t>(bias.tzExtraBiasSeconds);
}

constexpr TimeZoneBias unpack(std::uint64_t packed) {
    return {static_cast<std::int32_t>(packed >> 32), static_cast<std::int32_t>(packed)};
}

constexpr std::uint64_t EMPTY = pack({TZ_BIAS_UNSET, 0});

// Both biases live in one word, so that no reader pairs the base bias of one reading with the
// extra bias of another.
std::atomic<std::uint64_t> cachedBias{EMPTY};
// The clock reading that the cached pair belongs to. A thread claims a re-read by moving it, so
// that threads meeting a stale pair together query the zone once.
std::atomic<std::int64_t> readAt{NEVER_READ};

bool queryZone(TimeZoneBias& bias) {
    platform::TimeZoneReading reading{};
    if (!platform::read_time_zone(reading)) {
        return false;
    }
    switch (reading.rule) {
    case 0:
        bias = {reading.biasMinutes * 60, 0};
        return true;
    case 1:
    case 2:
        bias = {reading.biasMinutes * 60, reading.extraBiasMinutes * 60};
        return true;
    default:
        return false;
    }
}

// The time is stored before the pair: whoever finds the pair filled also finds its time.
void store(TimeZoneBias bias, std::int64_t systemTime100ns) {
    readAt.store(systemTime100ns, std::memory_order_relaxed);
    cachedBias.store(pack(bias), std::memory_order_release);
}

// A clock set back counts as well: the reading's time says nothing about the zone then.
bool isStale(std::int64_t readTime, std::int64_t now) {
    return now - readTime > REREAD_AFTER_100NS || readTime - now > REREAD_AFTER_100NS;
}

} // namespace

void loadTimeZoneBias() {
    if (cachedBias.load(std::memory_order_acquire) != EMPTY) {
        return;
    }
    // Racing first fills each query and store the same zone.
    TimeZoneBias bias;
    if (queryZone(bias)) {
        store(bias, platform::system_time_100ns());
    }
}

TimeZoneBias timeZoneBiasAt(std::int64_t systemTime100ns) {
    const TimeZoneBias cached = unpack(cachedBias.load(std::memory_order_acquire));
    if (cached.tzBiasSeconds == TZ_BIAS_UNSET) {
        return cached;
    }
    std::int64_t readTime = readAt.load(std::memory_order_relaxed);
    if (!isStale(readTime, systemTime100ns) ||
        !readAt.compare_exchange_strong(readTime, systemTime100ns, std::memory_order_relaxed)) {
        return cached;
    }
    // A failed query keeps the old pair until the next re-read a minute later.
    TimeZoneBias fresh;
    if (!queryZone(fresh)) {
        return cached;
    }
    cachedBias.store(pack(fresh), std::memory_order_release);
    return fresh;
}

TimeZoneBias cachedTimeZoneBias() {
    return unpack(cachedBias.load(std::memory_order_acquire));
}

void time_zone_forget_for_testing() {
    readAt.store(NEVER_READ, std::memory_order_relaxed);
    cachedBias.store(EMPTY, std::memory_order_release);
}

} // namespace vidiv
