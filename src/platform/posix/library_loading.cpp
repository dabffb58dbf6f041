// Dynamic loading on POSIX: dlopen, dlsym and dlclose.
#include "platform/library_loading.h"

#include <dlfcn.h>

namespace vidiv::platform {

// glibc's dlopen of a plain name also finds an object already loaded under this SONAME.
const char* host_library_file_name() {
    return "libvqsd7.so";
}

LibraryHandle library_load(const char* fileName) {
    return dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

void* library_symbol(LibraryHandle library, const char* name) {
    return dlsym(library, name);
}

void library_release(LibraryHandle library) {
    dlclose(library);
}

} // namespace vidiv::platform
