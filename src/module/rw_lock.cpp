// The object lock: a gate semaphore that every taker passes and a writer keeps, an event that
// tells a writer when the last reader has left, and a critical section around the reader count.
#include "module/rw_lock.h"

namespace vidiv {

vqRWLock::vqRWLock()
    : idleEvent(platform::event_create(true, true)), gate(platform::semaphore_create(1, 1)),
      readerGuard(platform::critical_section_create()), readerCount(0) {}

vqRWLock::~vqRWLock() {
    if (idleEvent != nullptr) {
        platform::event_close(idleEvent);
    }
    if (gate != nullptr) {
        platform::semaphore_close(gate);
    }
    if (readerGuard != nullptr) {
        platform::critical_section_close(readerGuard);
    }
}

bool vqRWLock::lockReady() const {
    return idleEvent != nullptr && gate != nullptr && readerGuard != nullptr;
}

// A reader holds the gate only for a moment, so readers share the lock, and one that arrives
// while a writer keeps the gate waits for that writer.
void vqRWLock::lockShared() {
    platform::semaphore_wait(gate);
    platform::critical_section_enter(readerGuard);
    ++readerCount;
    platform::event_reset(idleEvent);
    platform::critical_section_leave(readerGuard);
    platform::semaphore_release(gate);
}

// No reader can come in or leave the count at 0 while the writer keeps the gate and the readers
// have gone, so the step to -1 needs no readerGuard.
void vqRWLock::lockExclusive() {
    platform::semaphore_wait(gate);
    platform::event_wait(idleEvent);
    --readerCount;
}

void vqRWLock::renew() {
    platform::critical_section_renew(readerGuard);
    platform::semaphore_renew(gate, 1);
    platform::event_renew(idleEvent, true);
    readerCount = 0;
}

void vqRWLock::unlock() {
    platform::critical_section_enter(readerGuard);
    if (readerCount < 0) {
        readerCount = 0;
        platform::semaphore_release(gate);
    } else {
        --readerCount;
        if (readerCount == 0) {
            platform::event_set(idleEvent);
        }
    }
    platform::critical_section_leave(readerGuard);
}

} // namespace vidiv
