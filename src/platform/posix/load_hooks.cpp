// The shared module's load and unload hooks on POSIX: a constructor and destructor pair that
// the dynamic loader runs when it maps and unmaps vidiv.so, which run the module's life cycle,
// and the exit handler that sends the unload notice (at_module_unload). Built into the shared
// module only.
#include "platform/load_hooks.h"

#include <atomic>

// The Itanium C++ ABI's registration of a handler that runs at exit() or when the object with
// the given DSO handle is unloaded, whichever comes first; __dso_handle is this object's own.
extern "C" int __cxa_atexit(void (*handler)(void*), void* argument, void* dsoHandle);
extern "C" void* __dso_handle;

namespace {

// Set by at_module_unload, on any thread; taken by the exit handler.
std::atomic<void (*)()> unloadNotice{nullptr};

__attribute__((constructor)) void module_loaded() {
    vidiv::platform::module_mapped();
}

// Sends nothing: at exit() the notice has gone out from its handler already, and at dlclose() it
// goes out from it just after this.
__attribute__((destructor)) void module_unloading() {
    vidiv::platform::module_unmapping();
}

void run_unload_notice(void*) {
    if (void (*notice)() = unloadNotice.exchange(nullptr)) {
        notice();
    }
}

} // namespace

namespace vidiv::platform {

// A registration that fails (no memory for the handler) leaves the notice out rather than have
// the destructor send it to a host that may be gone.
void at_module_unload(void (*notice)()) {
    unloadNotice.store(notice);
    __cxa_atexit(run_unload_notice, nullptr, &__dso_handle);
}

} // namespace vidiv::platform
