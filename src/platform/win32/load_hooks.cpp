// The shared module's attach and detach hook on Windows (DllMain), and the unload notice that
// the detach by FreeLibrary sends (at_module_unload). Built into vidiv.dll only. The hook reports
// success for every notification, so it never makes the loading fail.
#include "platform/load_hooks.h"

#include "platform/win32/win32_support.h"

#include <atomic>

namespace {

// Set by at_module_unload, on any thread; read by the detach.
std::atomic<void (*)()> unloadNotice{nullptr};

} // namespace

namespace vidiv::platform {

void at_module_unload(void (*notice)()) {
    unloadNotice.store(notice);
}

} // namespace vidiv::platform

// A detach with `reserved` set is the end of the process. The loader detaches libraries in the
// reverse order of their attach, so a library that the module loaded after its own attach is gone
// already; no other library may be called then, and the other threads have been ended wherever
// they stood, perhaps holding a lock. So that detach does nothing: the system takes back what the
// module holds. A detach by FreeLibrary (`reserved` null) comes while the libraries that the
// module holds are still loaded, and takes leave.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        vidiv::platform::module_mapped();
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        if (void (*notice)() = unloadNotice.exchange(nullptr)) {
            notice();
        }
        vidiv::platform::module_unmapping();
    }
    return TRUE;
}
