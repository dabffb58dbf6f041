// The reader-writer lock of each module object: writers preferred, readers together, no
// re-entry, waits without a time limit. Taken through the guards of object_guard.h, which check
// its place in the lock order (base/lock_order.h).
#pragma once

#include "platform/platform.h"

#include <atomic>
#include <cstdint>

namespace vidiv {

class vqRWLock {
public:
    vqRWLock();
    ~vqRWLock();
    vqRWLock(const vqRWLock&) = delete;
    vqRWLock& operator=(const vqRWLock&) = delete;

    // False when the system could not provide the lock's semaphores.
    bool lockReady() const;

    void lockShared();
    void lockExclusive();
    void unlock();
    // In the child of a fork(): the lock free again, with new system objects.
    void renew();

private:
    void unlockShared();
    void unlockExclusive(std::uint64_t seen);

    // The readers inside, the readers waiting for a writer, and the writers inside or waiting,
    // one field each (rw_lock.cpp).
    std::atomic<std::uint64_t> state;
    // Where waiting readers and waiting writers sleep until a leaving holder lets them in.
    platform::Semaphore* readerGate;
    platform::Semaphore* writerGate;
};

} // namespace vidiv
