// POSIX stand-ins for the Windows synchronisation primitives of sync.h: events and counting
// semaphores made of a mutex and a
// condition variable, and a recursive mutex as the critical section. Each lives in a small
// block taken from the module's allocation hook.
#include "platform/sync.h"

#include "base/memory.h"

#include <new>
#include <pthread.h>

namespace vidiv::platform {

struct Event {
    pthread_mutex_t mutex;
    pthread_cond_t changed;
    bool manualReset;
    bool signalled;
};

struct Semaphore {
    pthread_mutex_t mutex;
    pthread_cond_t released;
    int count;
    int maximum;
};

struct CriticalSection {
    pthread_mutex_t mutex;
};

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

} // namespace

Event* event_create(bool manualReset, bool signalled) {
    void* memory = vq_alloc(sizeof(Event));
    if (memory == nullptr) {
        return nullptr;
    }
    auto* event = new (memory) Event;
    if (!init_mutex_and_condition(event->mutex, event->changed)) {
        vq_free(memory);
        return nullptr;
    }
    event->manualReset = manualReset;
    event->signalled = signalled;
    return event;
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
    pthread_cond_destroy(&event->changed);
    pthread_mutex_destroy(&event->mutex);
    vq_free(event);
}

Semaphore* semaphore_create(int initialCount, int maximumCount) {
    void* memory = vq_alloc(sizeof(Semaphore));
    if (memory == nullptr) {
        return nullptr;
    }
    auto* semaphore = new (memory) Semaphore;
    if (!init_mutex_and_condition(semaphore->mutex, semaphore->released)) {
        vq_free(memory);
        return nullptr;
    }
    semaphore->count = initialCount;
    semaphore->maximum = maximumCount;
    return semaphore;
}

void semaphore_wait(Semaphore* semaphore) {
    pthread_mutex_lock(&semaphore->mutex);
    while (semaphore->count == 0) {
        pthread_cond_wait(&semaphore->released, &semaphore->mutex);
    }
    --semaphore->count;
    pthread_mutex_unlock(&semaphore->mutex);
}

// Like ReleaseSemaphore, a release beyond the maximum leaves the count as it is.
void semaphore_release(Semaphore* semaphore) {
    pthread_mutex_lock(&semaphore->mutex);
    if (semaphore->count < semaphore->maximum) {
        ++semaphore->count;
        pthread_cond_signal(&semaphore->released);
    }
    pthread_mutex_unlock(&semaphore->mutex);
}

void semaphore_close(Semaphore* semaphore) {
    pthread_cond_destroy(&semaphore->released);
    pthread_mutex_destroy(&semaphore->mutex);
    vq_free(semaphore);
}

// Recursive, as a Windows critical section is.
CriticalSection* critical_section_create() {
    void* memory = vq_alloc(sizeof(CriticalSection));
    if (memory == nullptr) {
        return nullptr;
    }
    auto* section = new (memory) CriticalSection;
    if (!init_recursive_mutex(section->mutex)) {
        vq_free(memory);
        return nullptr;
    }
    return section;
}

void critical_section_enter(CriticalSection* section) {
    pthread_mutex_lock(&section->mutex);
}

void critical_section_leave(CriticalSection* section) {
    pthread_mutex_unlock(&section->mutex);
}

void critical_section_close(CriticalSection* section) {
    pthread_mutex_destroy(&section->mutex);
    vq_free(section);
}

// The old mutexes and conditions may be held or waited on by threads that the child does not have:
// they are initialised afresh, not destroyed.
void event_renew(Event* event, bool signalled) {
    init_mutex_and_condition(event->mutex, event->changed);
    event->signalled = signalled;
}

void semaphore_renew(Semaphore* semaphore, int count) {
    init_mutex_and_condition(semaphore->mutex, semaphore->released);
    semaphore->count = count;
}

void critical_section_renew(CriticalSection* section) {
    init_recursive_mutex(section->mutex);
}

} // namespace vidiv::platform
