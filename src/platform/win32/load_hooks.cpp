// The shared module's attach and detach hook on Windows (DllMain). Built into vidiv.dll only.
// It reports success for every notification, so it never makes the loading fail.
#include "platform/platform.h"

#include "platform/win32/win32_support.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        vidiv::platform::on_module_load();
    } else if (reason == DLL_PROCESS_DETACH) {
        vidiv::platform::on_module_unload();
    }
    return TRUE;
}
