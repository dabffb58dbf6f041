// Record writing: the bounded wait for a busy log file and its statistics (file_wait.h).
//
// A record holds its file for a few microseconds, so a writer that slept a whole millisecond
// between attempts could find the file taken at each of its ten tries under contention and lose
// the line. The pauses start far below a millisecond and grow to a fifth of one, with some jitter
// so that writers do not fall into step: some fifty tries fit the budget, which stays 10 ms.
#include "writer/file_wait.h"

#include "format/format.h"
#include "platform/platform.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace vidiv {
namespace {

constexpr std::int64_t FIRST_PAUSE_MICROSECONDS = 10;
constexpr std::int64_t LONGEST_PAUSE_MICROSECONDS = 200;

// Process-wide, 1 until a query of the counter's frequency succeeded. Racing fills store the same
// value.
std::atomic<std::int64_t> perfFrequency{1};

std::int64_t counter_frequency() {
    std::int64_t frequency = perfFrequency.load(std::memory_order_relaxed);
    if (frequency == 1) {
        const std::int64_t queried = platform::performance_frequency();
        if (queried > 0) {
            frequency = queried;
            perfFrequency.store(queried, std::memory_order_relaxed);
        }
    }
    return frequency;
}

// Whole seconds and the remainder apart, so that the products cannot overflow.
std::int64_t elapsed_since(std::int64_t start, std::int64_t unitsPerSecond) {
    const std::int64_t ticks = platform::performance_counter() - start;
    const std::int64_t frequency = counter_frequency();
    return ticks / frequency * unitsPerSecond + ticks % frequency * unitsPerSecond / frequency;
}

} // namespace

void WaitStatistics::add(std::int32_t milliseconds) {
    std::int32_t longest = longest_.load(std::memory_order_relaxed);
    while (milliseconds > longest &&
           !longest_.compare_exchange_weak(longest, milliseconds, std::memory_order_relaxed)) {
    }
    total_.fetch_add(milliseconds, std::memory_order_relaxed);
    count_.fetch_add(1, std::memory_order_relaxed);
}

void WaitStatistics::clear() {
    count_.store(0, std::memory_order_relaxed);
    longest_.store(0, std::memory_order_relaxed);
    total_.store(0, std::memory_order_relaxed);
}

// Taken under the logger's lock; a wait added meanwhile by a line still in flight may fall into
// this line or the next, never into none.
bool WaitStatistics::takeLine(char16_t* line, int capacity) {
    const std::int32_t count = count_.exchange(0, std::memory_order_relaxed);
    if (count == 0) {
        return false;
    }
    const std::int32_t longest = longest_.exchange(0, std::memory_order_relaxed);
    const std::int64_t total = total_.exchange(0, std::memory_order_relaxed);
    format_wide(line, capacity, u"Number of waits: %d; Maximum timeout: %d; Average timeout: %d",
                count, longest, static_cast<std::int32_t>(total / count));
    return true;
}

void FileWait::startClock() {
    if (!clockRuns_) {
        counter_frequency();
        start_ = platform::performance_counter();
        budgetStart_ = start_;
        clockRuns_ = true;
    }
}

void FileWait::begin() {
    startClock();
    begun_ = true;
}

std::int64_t FileWait::microsecondsLeft() const {
    return std::max<std::int64_t>(
        FILE_WAIT_BUDGET_MICROSECONDS - elapsed_since(budgetStart_, 1000000), 0);
}

void FileWait::pause() {
    if (pause_ == 0) {
        random_ = static_cast<std::uint64_t>(start_) ^
                  (std::uint64_t{platform::thread_id()} << 32) ^ 0x9E3779B97F4A7C15u;
        pause_ = FIRST_PAUSE_MICROSECONDS;
    }
    random_ ^= random_ << 13;
    random_ ^= random_ >> 7;
    random_ ^= random_ << 17;
    const std::int64_t spread = pause_ / 2 + 1;
    const std::int64_t pause =
        pause_ - spread / 2 +
        static_cast<std::int64_t>(random_ % static_cast<std::uint64_t>(spread));
    pause_ = std::min(pause_ + pause_ / 2, LONGEST_PAUSE_MICROSECONDS);
    platform::sleep_microseconds(pause);
}

bool FileWait::startBudgetAgain() {
    if (elapsed_since(start_, 1000000) >= TURN_WAIT_LIMIT_MICROSECONDS) {
        return false;
    }
    budgetStart_ = platform::performance_counter();
    return true;
}

void FileWait::addTo(WaitStatistics& waits) const {
    waits.add(static_cast<std::int32_t>(elapsed_since(start_, 1000)));
}

} // namespace vidiv
