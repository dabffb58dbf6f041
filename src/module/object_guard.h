// Scoped holds of a module object's lock. Nothing calls into the host while the lock is held: the
// reports made under a hold are collected (hostlink/due_report.h), and the guard sends them once it
// has released the lock.
#pragma once

#include "base/lock_order.h"
#include "hostlink/due_report.h"
#include "module/module_handle.h"

namespace vidiv {

// A hold of the object's lock: shared for reads, exclusive for everything else.
template <bool EXCLUSIVE> class ObjectGuard {
public:
    explicit ObjectGuard(vqModuleHandle& object) : object_(object) {
        lock_rank_enter(LockRank::OBJECT);
        if constexpr (EXCLUSIVE) {
            object_.lockExclusive();
        } else {
            object_.lockShared();
        }
    }
    ObjectGuard(const ObjectGuard&) = delete;
    ObjectGuard& operator=(const ObjectGuard&) = delete;
    ~ObjectGuard() {
        object_.unlock();
        lock_rank_leave(LockRank::OBJECT);
        reports_.send();
    }

private:
    DueReports reports_;
    vqModuleHandle& object_;
};

using SharedGuard = ObjectGuard<false>;
using ExclusiveGuard = ObjectGuard<true>;

} // namespace vidiv
