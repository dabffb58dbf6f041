// Inside the platform layer: the system's own clock, zone and performance counter, implemented in
// win32/time.cpp and posix/time.cpp. Everything else reads them through clock.h and waiting.h,
// where tests can replace them.
#pragma once

#include "platform/clock.h"
#include "platform/waiting.h"

#include <cstdint>

namespace vidiv::platform {

std::int64_t system_clock_100ns();
bool read_system_time_zone(TimeZoneReading& reading);
std::int64_t system_performance_counter();

} // namespace vidiv::platform
