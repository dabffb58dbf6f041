// Owners of single objects built in a block from the allocation hook: when the owner goes, the
// object's destructor runs and the block goes back to the hook. For objects that are handed out
// by address and closed later, the closing call destroys them through the same deleter.
#pragma once

#include "base/memory.h"

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace vidiv {

struct ObjectDestroy {
    template <typename Object> void operator()(Object* object) const {
        if (object != nullptr) {
            object->~Object();
            vq_free(object);
        }
    }
};

template <typename Object> using OwnedObject = std::unique_ptr<Object, ObjectDestroy>;

// The object built from `arguments`, or an empty owner (errno ENOMEM) with nothing built.
template <typename Object, typename... Arguments>
OwnedObject<Object> make_owned_object(Arguments&&... arguments) {
    static_assert(alignof(Object) <= alignof(std::max_align_t));
    void* block = vq_alloc(sizeof(Object));
    if (block == nullptr) {
        return nullptr;
    }
    return OwnedObject<Object>(new (block) Object(std::forward<Arguments>(arguments)...));
}

// What an owner that was released gives up at last: the object destroyed, its block freed.
template <typename Object> void destroy_owned_object(Object* object) {
    ObjectDestroy{}(object);
}

} // namespace vidiv
