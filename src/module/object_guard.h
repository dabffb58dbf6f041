// Scoped holds of a module object's lock. Nothing calls into the host while the lock is held: a
// report that becomes due under an exclusive hold waits in the object's due report, and the guard
// sends it once it has released the lock.
#pragma once

#include "module/module_handle.h"

namespace vidiv {

class SharedGuard {
public:
    explicit SharedGuard(vqModuleHandle& object) : object_(object) { object_.lockShared(); }
    SharedGuard(const SharedGuard&) = delete;
    SharedGuard& operator=(const SharedGuard&) = delete;
    ~SharedGuard() { object_.unlock(); }

private:
    vqModuleHandle& object_;
};

class ExclusiveGuard {
public:
    explicit ExclusiveGuard(vqModuleHandle& object) : object_(object) { object_.lockExclusive(); }
    ExclusiveGuard(const ExclusiveGuard&) = delete;
    ExclusiveGuard& operator=(const ExclusiveGuard&) = delete;
    ~ExclusiveGuard();

private:
    vqModuleHandle& object_;
};

} // namespace vidiv
