// The shared module's attach and detach hook on Windows (DllMain), and the unload notice that
// the detach sends (at_module_unload). Built into vidiv.dll only. The hook reports success for
// every notification, so it never makes the loading fail.
#include "platform/platform.h"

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

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        vidiv::platform::on_module_load();
    } else if (reason == DLL_PROCESS_DETACH) {
        if (void (*notice)() = unloadNotice.exchange(nullptr)) {
            notice();
        }
        vidiv::platform::on_module_unload();
    }
    return TRUE;
}
