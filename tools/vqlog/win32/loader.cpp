// vqlog on Windows: the module through LoadLibraryW (see ../system.h).
#include "system.h"
#include "win32_text.h"

namespace vqlog::sys {

void* load_library(const std::string& path, std::string& error) {
    HMODULE library = LoadLibraryW(wide(path).c_str());
    if (library == nullptr) {
        error = error_text(GetLastError());
    }
    return library;
}

void* find_symbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void unload_library(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace vqlog::sys
