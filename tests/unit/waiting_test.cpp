// Waiting of the platform layer (src/platform/*/time.cpp): the performance counter against the
// standard clock, and sleeps, also below a millisecond, that last at least what was asked.
// Only lower bounds are checked: how much longer a sleep takes is the scheduler's business.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace vidiv {
namespace {

using std::chrono::microseconds;
using std::chrono::steady_clock;

std::int64_t elapsed_microseconds(steady_clock::time_point start) {
    return std::chrono::duration_cast<microseconds>(steady_clock::now() - start).count();
}

TEST(Waiting, PerformanceCounterCountsAtItsFrequency) {
    const std::int64_t frequency = platform::performance_frequency();
    ASSERT_GT(frequency, 0);
    const std::int64_t first = platform::performance_counter();
    const steady_clock::time_point start = steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::int64_t clockMicroseconds = elapsed_microseconds(start);
    const std::int64_t ticks = platform::performance_counter() - first;
    EXPECT_GE(ticks, 0);
    // The counter saw at least the time the clock saw up to its own reading.
    EXPECT_GE(ticks * 1000000 / frequency, 20000);
    EXPECT_GE(clockMicroseconds, 20000);
}

TEST(Waiting, SleepLastsAtLeastTheTimeAskedAlsoBelowAMillisecond) {
    for (const std::int64_t asked : {200, 999, 1000, 1500}) {
        const steady_clock::time_point start = steady_clock::now();
        platform::sleep_microseconds(asked);
        EXPECT_GE(elapsed_microseconds(start), asked) << asked;
    }
}

TEST(Waiting, SleepOfNothingReturns) {
    platform::sleep_microseconds(0);
    platform::sleep_microseconds(-1000);
}

} // namespace
} // namespace vidiv
