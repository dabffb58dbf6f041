// Windows synchronisation primitives: manual- or auto-reset events, counting semaphores and
// critical sections, each in a small block taken from the module's allocation hook.
#include "platform/sync.h"

#include "base/owned_object.h"

#include "platform/win32/win32_support.h"

namespace vidiv::platform {
namespace {

// An object that holds a kernel handle. It takes the handle over from its maker only once it is
// built, so a block that cannot be had leaves the maker to close the handle.
struct HandleObject {
    explicit HandleObject(OwnedHandle& made) : handle(made.release()) {}

    OwnedHandle handle;
};

// The object holding the handle made, or null (and nothing kept) when either cannot be had.
template <typename Object> Object* object_holding(HANDLE made) {
    OwnedHandle handle(made);
    if (!handle) {
        return nullptr;
    }
    return make_owned_object<Object>(handle).release();
}

} // namespace

struct Event : HandleObject {
    using HandleObject::HandleObject;
};

struct Semaphore : HandleObject {
    using HandleObject::HandleObject;
};

struct CriticalSection {
    CriticalSection() { InitializeCriticalSection(&section); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    ~CriticalSection() { DeleteCriticalSection(&section); }

    CRITICAL_SECTION section;
};

Event* event_create(bool manualReset, bool signalled) {
    return object_holding<Event>(CreateEventW(nullptr, manualReset, signalled, nullptr));
}

void event_set(Event* event) {
    SetEvent(event->handle.get());
}

void event_reset(Event* event) {
    ResetEvent(event->handle.get());
}

void event_wait(Event* event) {
    WaitForSingleObject(event->handle.get(), INFINITE);
}

void event_close(Event* event) {
    destroy_owned_object(event);
}

Semaphore* semaphore_create(int initialCount, int maximumCount) {
    return object_holding<Semaphore>(
        CreateSemaphoreW(nullptr, initialCount, maximumCount, nullptr));
}

void semaphore_wait(Semaphore* semaphore) {
    WaitForSingleObject(semaphore->handle.get(), INFINITE);
}

void semaphore_release(Semaphore* semaphore) {
    ReleaseSemaphore(semaphore->handle.get(), 1, nullptr);
}

void semaphore_close(Semaphore* semaphore) {
    destroy_owned_object(semaphore);
}

CriticalSection* critical_section_create() {
    return make_owned_object<CriticalSection>().release();
}

// The owning thread may enter again without blocking, and must leave once for each enter.
void critical_section_enter(CriticalSection* section) {
    EnterCriticalSection(&section->section);
}

void critical_section_leave(CriticalSection* section) {
    LeaveCriticalSection(&section->section);
}

void critical_section_close(CriticalSection* section) {
    destroy_owned_object(section);
}

// Events keep their state here, as at_fork on Windows registers no handlers.
void event_renew(Event*, bool) {}

void semaphore_renew(Semaphore*, int) {}

void critical_section_renew(CriticalSection*) {}

} // namespace vidiv::platform
