// The clock, zone and performance counter of platform.h: the system's (system_sources.h), unless
// a test has set its own.
#include "platform/system_sources.h"

#include <atomic>

namespace vidiv::platform {
namespace {

// Null selects the system's sources. The clock and the zone switch together through this one
// pointer, the counter separately.
std::atomic<const ClockSource*> clockSourceForTesting{nullptr};
std::atomic<std::int64_t (*)()> counterForTesting{nullptr};

} // namespace

std::int64_t system_time_100ns() {
    // One load serves both the test and the call, so a concurrent reset to null cannot come
    // between them.
    if (const ClockSource* source = clockSourceForTesting.load(std::memory_order_acquire)) {
        return source->systemTime100ns();
    }
    return system_clock_100ns();
}

bool read_time_zone(TimeZoneReading& reading) {
    if (const ClockSource* source = clockSourceForTesting.load(std::memory_order_acquire)) {
        return source->readTimeZone(reading);
    }
    return read_system_time_zone(reading);
}

void set_clock_source_for_testing(const ClockSource* source) {
    // Only the pointer is kept, so the source must outlive every reader that may have loaded it.
    // The release store pairs with the readers' acquire loads, which makes the source's earlier
    // initialisation visible to them.
    clockSourceForTesting.store(source, std::memory_order_release);
}

std::int64_t performance_counter() {
    if (std::int64_t(*counter)() = counterForTesting.load(std::memory_order_acquire)) {
        return counter();
    }
    return system_performance_counter();
}

void set_performance_counter_for_testing(std::int64_t (*counter)()) {
    counterForTesting.store(counter, std::memory_order_release);
}

} // namespace vidiv::platform
