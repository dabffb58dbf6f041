// The platform layer: events, semaphores and critical sections (<os>/sync.cpp). Opaque objects;
// each create returns null when the system cannot provide one. Waits have no time limit.
#pragma once

namespace vidiv::platform {

struct Event;
struct Semaphore;
struct CriticalSection;

Event* event_create(bool manualReset, bool signalled);
void event_set(Event* event);
void event_reset(Event* event);
void event_wait(Event* event);
void event_close(Event* event);

Semaphore* semaphore_create(int initialCount, int maximumCount);
void semaphore_wait(Semaphore* semaphore);
void semaphore_release(Semaphore* semaphore);
void semaphore_close(Semaphore* semaphore);

CriticalSection* critical_section_create();
void critical_section_enter(CriticalSection* section);
void critical_section_leave(CriticalSection* section);
void critical_section_close(CriticalSection* section);

// For the child of a fork(), which has only the forking thread: the object gets new system
// objects in the state given, whatever a thread of the parent left the old ones in. Windows has no
// fork and keeps its objects.
void event_renew(Event* event, bool signalled);
void semaphore_renew(Semaphore* semaphore, int count);
void critical_section_renew(CriticalSection* section);

} // namespace vidiv::platform
