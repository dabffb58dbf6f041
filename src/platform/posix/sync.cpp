// POSIX stand-ins for the Windows synchronisation primitives of sync.h: events and counting
// semaphores made of a mutex and a condition variable (the semaphore's count an atomic beside
// them), and a recursive mutex as the critical section. Each lives in a small block taken from
// the module's allocation hook.
#include "platform/sync.h"

#include "base/owned_object.h"

#include <atomic>
#include <chrono>
#include <thread>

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

// The count is taken without the mutex while it is above 0; a taker that finds it at 0 looks again
// for a while, then sleeps on the condition, and a release signals only while someone sleeps. A
// gate of a contended object's lock (module/rw_lock.cpp), whose holders keep it for a few
// microseconds while a line is built, or the console's line semaphore, then passes among
// threads without a sleep and a wake for each hand-over.
struct Semaphore : Monitor {
    Semaphore(int initialCount, int maximumCount) : count(initialCount), maximum(maximumCount) {}

    bool tryTake() {
        int seen = count.load();
        while (seen > 0) {
            if (count.compare_exchange_weak(seen, seen - 1)) {
                return true;
            }
        }
        return false;
    }

    std::atomic<int> count;
    int maximum;
    // Under the mutex: the takers that sleep, or are about to.
    std::atomic<int> sleepers{0};
};

// How long a taker that finds the count at 0 looks again before it sleeps.
constexpr auto SEMAPHORE_LOOK = std::chrono::microseconds(200);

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
    if (semaphore->tryTake()) {
        return;
    }
    const auto until = std::chrono::steady_clock::now() + SEMAPHORE_LOOK;
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
        if (semaphore->tryTake()) {
            return;
        }
    }
    pthread_mutex_lock(&semaphore->mutex);
    semaphore->sleepers.fetch_add(1);
    while (!semaphore->tryTake()) {
        pthread_cond_wait(&semaphore->changed, &semaphore->mutex);
    }
    semaphore->sleepers.fetch_sub(1);
    pthread_mutex_unlock(&semaphore->mutex);
}

// Like ReleaseSemaphore, a release beyond the maximum leaves the count as it is. A sleeper counts
// itself before it looks at the count, and the release counts up before it looks for sleepers, so
// one of the two sees the other.
void semaphore_release(Semaphore* semaphore) {
    int seen = semaphore->count.load(std::memory_order_relaxed);
    do {
        if (seen >= semaphore->maximum) {
            return;
        }
    } while (!semaphore->count.compare_exchange_weak(seen, seen + 1));
    if (semaphore->sleepers.load() > 0) {
        pthread_mutex_lock(&semaphore->mutex);
        pthread_cond_signal(&semaphore->changed);
        pthread_mutex_unlock(&semaphore->mutex);
    }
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
    semaphore->count.store(count);
    semaphore->sleepers.store(0);
}

void critical_section_renew(CriticalSection* section) {
    init_recursive_mutex(section->mutex);
}

} // namespace vidiv::platform
