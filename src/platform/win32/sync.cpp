// Windows synchronisation primitives: manual- or
// auto-reset events, counting semaphores and critical sections, each in a small block taken
// from the module's allocation hook.
#include "platform/sync.h"

#include "base/memory.h"

#include "platform/win32/win32_support.h"

#include <new>

namespace vidiv::platform {

struct Event {
    HANDLE handle;
};

struct Semaphore {
    HANDLE handle;
};

struct CriticalSection {
    CRITICAL_SECTION section;
};

Event* event_create(bool manualReset, bool signalled) {
    OwnedHandle handle(CreateEventW(nullptr, manualReset, signalled, nullptr));
    if (!handle) {
        return nullptr;
    }
    void* memory = vq_alloc(sizeof(Event));
    if (memory == nullptr) {
        return nullptr;
    }
    return new (memory) Event{handle.release()};
}

void event_set(Event* event) {
    SetEvent(event->handle);
}

void event_reset(Event* event) {
    ResetEvent(event->handle);
}

void event_wait(Event* event) {
    WaitForSingleObject(event->handle, INFINITE);
}

void event_close(Event* event) {
    CloseHandle(event->handle);
    vq_free(event);
}

Semaphore* semaphore_create(int initialCount, int maximumCount) {
    OwnedHandle handle(CreateSemaphoreW(nullptr, initialCount, maximumCount, nullptr));
    if (!handle) {
        return nullptr;
    }
    void* memory = vq_alloc(sizeof(Semaphore));
    if (memory == nullptr) {
        return nullptr;
    }
    return new (memory) Semaphore{handle.release()};
}

void semaphore_wait(Semaphore* semaphore) {
    WaitForSingleObject(semaphore->handle, INFINITE);
}

void semaphore_release(Semaphore* semaphore) {
    ReleaseSemaphore(semaphore->handle, 1, nullptr);
}

void semaphore_close(Semaphore* semaphore) {
    CloseHandle(semaphore->handle);
    vq_free(semaphore);
}

CriticalSection* critical_section_create() {
    void* memory = vq_alloc(sizeof(CriticalSection));
    if (memory == nullptr) {
        return nullptr;
    }
    auto* section = new (memory) CriticalSection;
    InitializeCriticalSection(&section->section);
    return section;
}

void critical_section_enter(CriticalSection* section) {
    EnterCriticalSection(&section->section);
}

void critical_section_leave(CriticalSection* section) {
    LeaveCriticalSection(&section->section);
}

void critical_section_close(CriticalSection* section) {
    DeleteCriticalSection(&section->section);
    vq_free(section);
}

void event_renew(Event*, bool) {}

void semaphore_renew(Semaphore*, int) {}

void critical_section_renew(CriticalSection*) {}

} // namespace vidiv::platform
