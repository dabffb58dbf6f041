// The platform layer: the performance counter and short sleeps, for bounded waits
// (<os>/time.cpp); the counter is read through the seam table (clock_source.cpp).
#pragma once

#include <cstdint>

namespace vidiv::platform {

// The performance counter and its frequency per second (0 when the system cannot tell). Only
// performance_counter answers from a stand-in that a test puts in place; the sleeps keep the
// system's counter.
std::int64_t performance_counter();
std::int64_t performance_frequency();
// The same counter for the times that say when to look at a file again, with a stand-in of its
// own: a test that stands in for the waits' counter sees no readings but the waits'.
std::int64_t look_counter();
// Sleeps for about `microseconds`, also below one millisecond (where the system's sleep is
// coarser, by yielding the processor until the time has passed).
void sleep_microseconds(std::int64_t microseconds);

} // namespace vidiv::platform
