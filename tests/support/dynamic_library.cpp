// Test support: the platform's own dynamic loader; see dynamic_library.h.
#include "support/dynamic_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace vidiv::test {

#if defined(_WIN32)
// Wraps the platform's loader in one set of functions, with a Windows and a POSIX definition of
// each, and holds the matching file names. bin_path() puts the build's directory in front of such
// a name to make a path for open_library().
const char* const HOST_FILE_NAME = "vqsd7.dll";
const char* const MODULE_FILE_NAME = "vidiv.dll";
const char PATH_SEPARATOR = '\\';

void* open_library(const std::string& path) {
    return LoadLibraryA(path.c_str());
}

void* find_symbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void close_library(void* library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

std::string last_error() {
    return "Windows error " + std::to_string(GetLastError());
}
#else
const char* const HOST_FILE_NAME = "libvqsd7.so";
const char* const MODULE_FILE_NAME = "vidiv.so";
const char PATH_SEPARATOR = '/';

void* open_library(const std::string& path) {
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the library's symbols from resolving those of libraries loaded later.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* find_symbol(void* library, const char* name) {
    return dlsym(library, name);
}

void close_library(void* library) {
    dlclose(library);
}

std::string last_error() {
    // dlerror() clears the error it returns, so a second call gives the fallback text.
    const char* error = dlerror();
    return error != nullptr ? error : "no loader error";
}
#endif

std::string bin_path(const std::string& relative) {
    return std::string(VIDIV_TEST_BIN_DIR) + PATH_SEPARATOR + relative;
}

} // namespace vidiv::test
