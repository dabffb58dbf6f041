// vqlog on POSIX: the module through dlopen (see ../system.h).
#include "system.h"

#include <dlfcn.h>

namespace vqlog::sys {

void* load_library(const std::string& path, std::string& error) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "unknown reason";
    }
    return library;
}

void* find_symbol(void* library, const char* name) {
    return dlsym(library, name);
}

void unload_library(void* library) {
    dlclose(library);
}

} // namespace vqlog::sys
