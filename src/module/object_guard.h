// Scoped holds of a module object's lock. Nothing calls into the host while the lock is held: the
// reports made under a guard are collected (hostlink/due_report.h), and the guard sends them once
// it has released the lock.
#pragma once

#include "base/lock_order.h"
#include "hostlink/due_report.h"
#include "module/module_handle.h"

namespace vidiv {

// A hold of the object's lock alone, for a caller whose own collection of reports spans it and
// sends them after its release: shared for reads, exclusive for everything else.
template <bool EXCLUSIVE> class ObjectHold {
public:
    explicit ObjectHold(vqModuleHandle& object) : object_(object) {
        lock_rank_enter(LockRank::OBJECT);
        if constexpr (EXCLUSIVE) {
            object_.lockExclusive();
        } else {
            object_.lockShared();
        }
    }
    ObjectHold(const ObjectHold&) = delete;
    ObjectHold& operator=(const ObjectHold&) = delete;
    ~ObjectHold() {
        object_.unlock();
        lock_rank_leave(LockRank::OBJECT);
    }

private:
    vqModuleHandle& object_;
};

// A hold of the object's lock with the collection of its reports.
template <bool EXCLUSIVE> class ObjectGuard {
public:
    explicit ObjectGuard(vqModuleHandle& object) : hold_(object) {}

private:
    // Made before the hold and gone after it: it sends once the lock is released.
    DueReports reports_;
    ObjectHold<EXCLUSIVE> hold_;
};

using ExclusiveHold = ObjectHold<true>;
using SharedGuard = ObjectGuard<false>;
using ExclusiveGuard = ObjectGuard<true>;

} // namespace vidiv
