// The live objects of the module. The call entry looks a target up here before it touches it, so
// a stray, stale or forged handle reaches nothing; a found object stays alive until the call that
// found it lets go of it. A destroy takes the object out, and it goes when the last call in flight
// has left. The registry's own lock is held only for a change of the table (and by a lookup that
// meets one) and is the outermost of the module's locks (base/lock_order.h).
#pragma once

#include "module/module_handle.h"
#include "vqlog/vqlog.h"

#include <memory>

namespace vidiv {

// The handle that the host is given for an object: its address.
ObjectHandle handle_of(const vqModuleHandle* object);

// Makes the object live, the registry its owner. False (errno ENOMEM) when the table could not
// grow: the object is then deleted, after the registry's lock is released.
bool registry_add(std::unique_ptr<vqModuleHandle> object);
// False when the target is no live object. Otherwise the object is no longer found, and it is
// deleted now or when its last call in flight lets go of it.
bool registry_remove(ObjectHandle target);

// One call's hold of a live object.
class ObjectCall {
public:
    explicit ObjectCall(ObjectHandle target);
    ObjectCall(const ObjectCall&) = delete;
    ObjectCall& operator=(const ObjectCall&) = delete;
    ~ObjectCall();

    // Null when the target is no live object.
    vqModuleHandle* object() const { return object_; }

private:
    vqModuleHandle* object_;
};

// For fork(): takes the registry's lock and every live object's lock exclusively; releases them in
// the parent; in the child, which has only the forking thread, renews the objects' locks (their
// system objects may be held by threads that the child does not have) and releases the registry.
void registry_lock_all();
void registry_unlock_all();
void registry_renew_all();

} // namespace vidiv
