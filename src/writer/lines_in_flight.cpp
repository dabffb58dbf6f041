// Record writing: lines in flight (lines_in_flight.h).
#include "writer/lines_in_flight.h"

namespace vidiv {
namespace {

constexpr std::uint64_t COUNT_MASK = 0x7FFFFFFFu;
// Set by a close that waits: only then does the line that leaves last wake anyone, so that a
// record's leave does not touch the shared table of waiters.
constexpr std::uint64_t WAITING = 0x80000000u;

// Bumped in each forked child; the parent's lines belong to the generation before.
std::atomic<std::uint32_t> forkGeneration{0};

std::uint64_t generation_of(std::uint64_t state) {
    return state >> 32;
}

} // namespace

void LinesInFlight::enter() {
    const std::uint64_t generation = forkGeneration.load(std::memory_order_relaxed);
    std::uint64_t state = state_.load(std::memory_order_relaxed);
    std::uint64_t next = 0;
    do {
        next = generation_of(state) == generation ? state + 1 : (generation << 32) | 1;
    } while (!state_.compare_exchange_weak(state, next, std::memory_order_relaxed));
}

// What the line did happens before the return of a waitIdle that sees it gone.
void LinesInFlight::leave() {
    const std::uint64_t before = state_.fetch_sub(1, std::memory_order_release);
    if ((before & (WAITING | COUNT_MASK)) == (WAITING | 1)) {
        state_.notify_all();
    }
}

// The mark is set with a compare-and-swap on the count it waits for, so a leave either comes
// after it and sees it, or changes the count first and the wait looks again. Under the lock no
// line enters, so once the count is 0 the mark goes without a race.
void LinesInFlight::waitIdle() {
    const std::uint64_t generation = forkGeneration.load(std::memory_order_relaxed);
    for (;;) {
        std::uint64_t state = state_.load(std::memory_order_acquire);
        if (generation_of(state) != generation) {
            return;
        }
        if ((state & COUNT_MASK) == 0) {
            state_.fetch_and(~WAITING, std::memory_order_relaxed);
            return;
        }
        if ((state & WAITING) == 0 &&
            !state_.compare_exchange_weak(state, state | WAITING, std::memory_order_acquire)) {
            continue;
        }
        state_.wait(state | WAITING, std::memory_order_acquire);
    }
}

void lines_in_flight_forget_all() {
    forkGeneration.fetch_add(1, std::memory_order_relaxed);
}

} // namespace vidiv
