// Dynamic loading on Windows: LoadLibraryA, GetProcAddress and FreeLibrary.
#include "platform/library_loading.h"

#include "platform/win32/win32_support.h"

namespace vidiv::platform {

// LoadLibraryA of a plain name returns a module of that name that the process already loaded.
const char* host_library_file_name() {
    return "vqsd7.dll";
}

LibraryHandle library_load(const char* fileName) {
    return LoadLibraryA(fileName);
}

void* library_symbol(LibraryHandle library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void library_release(LibraryHandle library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace vidiv::platform
