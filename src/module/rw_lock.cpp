// The object lock: one atomic word that an uncontended taker changes with a single
// compare-and-swap or addition, and two semaphores where the takers that must wait sleep. A
// holder that leaves hands the lock on: the last reader to the writer that waits, a writer to
// every reader that waits or else to the next writer.
#include "module/rw_lock.h"

#include <climits>

namespace vidiv {
namespace {

// The state's fields: readers inside, readers waiting, writers inside or waiting (at most one
// inside). 21 bits each hold more threads than a process has.
constexpr int FIELD_BITS = 21;
constexpr std::uint64_t FIELD_MASK = (std::uint64_t{1} << FIELD_BITS) - 1;
constexpr std::uint64_t READER = 1;
constexpr std::uint64_t WAITING_READER = READER << FIELD_BITS;
constexpr std::uint64_t WRITER = WAITING_READER << FIELD_BITS;

std::uint64_t readers_of(std::uint64_t state) {
    return state & FIELD_MASK;
}

std::uint64_t waiting_readers_of(std::uint64_t state) {
    return (state >> FIELD_BITS) & FIELD_MASK;
}

std::uint64_t writers_of(std::uint64_t state) {
    return state >> (2 * FIELD_BITS);
}

void release_times(platform::Semaphore* gate, std::uint64_t times) {
    for (std::uint64_t at = 0; at < times; ++at) {
        platform::semaphore_release(gate);
    }
}

} // namespace

vqRWLock::vqRWLock()
    : state(0), readerGate(platform::semaphore_create(0, INT_MAX)),
      writerGate(platform::semaphore_create(0, INT_MAX)) {}

vqRWLock::~vqRWLock() {
    if (readerGate != nullptr) {
        platform::semaphore_close(readerGate);
    }
    if (writerGate != nullptr) {
        platform::semaphore_close(writerGate);
    }
}

bool vqRWLock::lockReady() const {
    return readerGate != nullptr && writerGate != nullptr;
}

// A writer inside or waiting holds a new reader back; the writer that leaves lets it in.
void vqRWLock::lockShared() {
    std::uint64_t seen = state.load(std::memory_order_relaxed);
    std::uint64_t next = 0;
    do {
        next = seen + (writers_of(seen) != 0 ? WAITING_READER : READER);
    } while (!state.compare_exchange_weak(seen, next, std::memory_order_acquire,
                                          std::memory_order_relaxed));
    if (writers_of(seen) != 0) {
        platform::semaphore_wait(readerGate);
    }
}

// A writer that finds anyone inside or waiting ahead of it sleeps until a holder hands it the lock.
void vqRWLock::lockExclusive() {
    const std::uint64_t seen = state.fetch_add(WRITER, std::memory_order_acquire);
    if (readers_of(seen) != 0 || writers_of(seen) != 0) {
        platform::semaphore_wait(writerGate);
    }
}

// While a writer holds the lock no reader is inside, and while a reader holds it the readers
// cannot reach 0, so the caller's own kind shows in the state.
void vqRWLock::unlock() {
    const std::uint64_t seen = state.load(std::memory_order_relaxed);
    if (readers_of(seen) != 0) {
        unlockShared();
    } else {
        unlockExclusive(seen);
    }
}

// The writer that waits learns through the last reader's semaphore release what every reader
// saw, since each reader's leaving is in the chain of changes that the last one read.
void vqRWLock::unlockShared() {
    const std::uint64_t left = state.fetch_sub(READER, std::memory_order_acq_rel);
    if (readers_of(left) == 1 && writers_of(left) != 0) {
        platform::semaphore_release(writerGate);
    }
}

// The waiting readers become the holders in the same change that takes the writer out.
void vqRWLock::unlockExclusive(std::uint64_t seen) {
    std::uint64_t next = 0;
    std::uint64_t woken = 0;
    do {
        woken = waiting_readers_of(seen);
        next = seen - WRITER - woken * WAITING_READER + woken * READER;
    } while (!state.compare_exchange_weak(seen, next, std::memory_order_release,
                                          std::memory_order_relaxed));
    if (woken != 0) {
        release_times(readerGate, woken);
    } else if (writers_of(seen) > 1) {
        platform::semaphore_release(writerGate);
    }
}

void vqRWLock::renew() {
    platform::semaphore_renew(readerGate, 0);
    platform::semaphore_renew(writerGate, 0);
    state.store(0, std::memory_order_relaxed);
}

} // namespace vidiv
