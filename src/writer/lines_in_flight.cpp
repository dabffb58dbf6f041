// Record writing: lines in flight (lines_in_flight.h).
#include "writer/lines_in_flight.h"

namespace vidiv {
namespace {

constexpr std::uint64_t COUNT_MASK = 0xFFFFFFFFu;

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
    if ((state_.fetch_sub(1, std::memory_order_release) & COUNT_MASK) == 1) {
        state_.notify_all();
    }
}

void LinesInFlight::waitIdle() {
    const std::uint64_t generation = forkGeneration.load(std::memory_order_relaxed);
    for (;;) {
        const std::uint64_t state = state_.load(std::memory_order_acquire);
        if (generation_of(state) != generation || (state & COUNT_MASK) == 0) {
            return;
        }
        state_.wait(state, std::memory_order_acquire);
    }
}

void lines_in_flight_forget_all() {
    forkGeneration.fetch_add(1, std::memory_order_relaxed);
}

} // namespace vidiv
