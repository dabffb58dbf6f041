// The reader-writer lock of each module object: writers preferred, readers together, no
// re-entry, waits without a time limit. Taken through the guards of object_guard.h, which check
// its place in the lock order (base/lock_order.h).
#pragma once

#include "platform/platform.h"

#include <cstdint>

namespace vidiv {

class vqRWLock {
public:
    vqRWLock();
    ~vqRWLock();
    vqRWLock(const vqRWLock&) = delete;
    vqRWLock& operator=(const vqRWLock&) = delete;

    // False when the system could not provide the lock's event, semaphore or critical section.
    bool lockReady() const;

    void lockShared();
    void lockExclusive();
    void unlock();
    // In the child of a fork(): the lock free again, with new system objects.
    void renew();

private:
    platform::Event* idleEvent;
    platform::Semaphore* gate;
    platform::CriticalSection* readerGuard;
    std::int32_t readerCount;
};

} // namespace vidiv
