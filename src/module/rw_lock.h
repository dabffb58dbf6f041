// The reader-writer lock of each module object: writers preferred, readers together, no
// re-entry, waits without a time limit. The outermost lock of the module (base/lock_order.h);
// taken through the guards of object_guard.h.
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

private:
    platform::Event* idleEvent;
    platform::Semaphore* gate;
    platform::CriticalSection* readerGuard;
    std::int32_t readerCount;
};

} // namespace vidiv
