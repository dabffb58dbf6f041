// The clock, zone and performance counters of clock.h and waiting.h: the system's
// (system_sources.h), unless a test has put its own in the seam table.
#include "platform/system_sources.h"

#include "base/seams.h"

namespace vidiv::platform {

std::int64_t system_time_100ns() {
    if (auto clock = seam_replacement<std::int64_t (*)()>(SeamId::SYSTEM_TIME)) {
        return clock();
    }
    return system_clock_100ns();
}

bool read_time_zone(TimeZoneReading& reading) {
    if (auto zone = seam_replacement<bool (*)(TimeZoneReading&)>(SeamId::TIME_ZONE)) {
        return zone(reading);
    }
    return read_system_time_zone(reading);
}

std::int64_t performance_counter() {
    if (auto counter = seam_replacement<std::int64_t (*)()>(SeamId::PERFORMANCE_COUNTER)) {
        return counter();
    }
    return system_performance_counter();
}

std::int64_t look_counter() {
    if (auto counter = seam_replacement<std::int64_t (*)()>(SeamId::LOOK_COUNTER)) {
        return counter();
    }
    return system_performance_counter();
}

} // namespace vidiv::platform
