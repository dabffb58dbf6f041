// POSIX stand-ins for the Windows synchronisation primitives of sync.h: events and counting
// semaphores made of a mutex and a condition variable, and a recursive mutex as the critical
// section. Each lives in a small block taken from the module's allocation hook.
#include "platform/sync.h"

#include "base/owned_object.h"

#include <pthread.h>

namespace vidiv::platform {
namespace {

bool init_recursive_mutex(pthread_mutex_t& mutex) {
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0) {
        return false;
    }
    const bool made = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                      pthread_mutex_init(&mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    return made;
}

// A mutex and its condition variable, both initialised, or neither.
bool init_mutex_and_condition(pthread_mutex_t& mutex, pthread_cond_t& condition) {
    if (pthread_mutex_init(&mutex, nullptr) != 0) {
        return false;
    }
    if (pthread_cond_init(&condition, nullptr) != 0) {
        pthread_mutex_destroy(&mutex);
        return false;
    }
    return true;
}

// A mutex with the condition that the state it guards changed; `made` once both are initialised,
// and only then are they destroyed.
struct Monitor {
    Monitor() : made(init_mutex_and_condition(mutex, changed)) {}
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;
    ~Monitor() {
        if (made) {
            pthread_cond_destroy(&changed);
            pthread_mutex_destroy(&mutex);
        }
    }

    pthread_mutex_t mutex;
    pthread_cond_t changed;
    bool made;
};

// The object built from `arguments`, or null (and nothing kept) when its block or its system
// objects could not be had.
template <typename Object, typename... Arguments> Object* made_object(Arguments... arguments) {
    OwnedObject<Object> object = make_owned_object<Object>(arguments...);
    return object && object->made ? object.release() : nullptr;
}

} // namespace

struct Event : Monitor {
    Event(bool manualResetting, bool signalledAtFirst)
        : manualReset(manualResetting), signalled(signalledAtFirst) {}

    bool manualReset;
    bool signalled;
};

struct Semaphore : Monitor {
    Semaphore(int initialCount, int maximumCount) : count(initialCount), maximum(maximumCount) {}

    int count;
    int maximum;
};

// Recursive, as a Windows critical section is.
struct CriticalSection {
    CriticalSection() : made(init_recursive_mutex(mutex)) {}
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    ~CriticalSection() {
        if (made) {
            pthread_mutex_destroy(&mutex);
        }
    }

    pthread_mutex_t mutex;
    bool made;
};

Event* event_create(bool manualReset, bool signalled) {
    return made_object<Event>(manualReset, signalled);
}

void event_set(Event* event) {
    pthread_mutex_lock(&event->mutex);
    event->signalled = true;
    if (event->manualReset) {
        pthread_cond_broadcast(&event->changed);
    } else {
        pthread_cond_signal(&event->changed);
    }
    pthread_mutex_unlock(&event->mutex);
}

void event_reset(Event* event) {
    pthread_mutex_lock(&event->mutex);
    event->signalled = false;
    pthread_mutex_unlock(&event->mutex);
}

void event_wait(Event* event) {
    pthread_mutex_lock(&event->mutex);
    while (!event->signalled) {
        pthread_cond_wait(&event->changed, &event->mutex);
    }
    if (!event->manualReset) {
        event->signalled = false;
    }
    pthread_mutex_unlock(&event->mutex);
}

void event_close(Event* event) {
    destroy_owned_object(event);
}

Semaphore* semaphore_create(int initialCount, int maximumCount) {
    return made_object<Semaphore>(initialCount, maximumCount);
}

void semaphore_wait(Semaphore* semaphore) {
    pthread_mutex_lock(&semaphore->mutex);
    while (semaphore->count == 0) {
        pthread_cond_wait(&semaphore->changed, &semaphore->mutex);
    }
    --semaphore->count;
    pthread_mutex_unlock(&semaphore->mutex);
}

// Like ReleaseSemaphore, a release beyond the maximum leaves the count as it is.
void semaphore_release(Semaphore* semaphore) {
    pthread_mutex_lock(&semaphore->mutex);
    if (semaphore->count < semaphore->maximum) {
        ++semaphore->count;
        pthread_cond_signal(&semaphore->changed);
    }
    pthread_mutex_unlock(&semaphore->mutex);
}

void semaphore_close(Semaphore* semaphore) {
    destroy_owned_object(semaphore);
}

CriticalSection* critical_section_create() {
    return made_object<CriticalSection>();
}

void critical_section_enter(CriticalSection* section) {
    pthread_mutex_lock(&section->mutex);
}

void critical_section_leave(CriticalSection* section) {
    pthread_mutex_unlock(&section->mutex);
}

void critical_section_close(CriticalSection* section) {
    destroy_owned_object(section);
}

// The old mutexes and conditions may be held or waited on by threads that the child does not have:
// they are initialised afresh, not destroyed.
void event_renew(Event* event, bool signalled) {
    init_mutex_and_condition(event->mutex, event->changed);
    event->signalled = signalled;
}

void semaphore_renew(Semaphore* semaphore, int count) {
    init_mutex_and_condition(semaphore->mutex, semaphore->changed);
    semaphore->count = count;
}

void critical_section_renew(CriticalSection* section) {
    init_recursive_mutex(section->mutex);
}

} // namespace vidiv::platform
