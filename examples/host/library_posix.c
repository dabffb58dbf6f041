/* Example host: loading the module with dlopen (see example_library.h). */
#include "example_library.h"

#include <dlfcn.h>

void* example_load_library(const char* path) {
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* example_find_symbol(void* library, const char* name) {
    return dlsym(library, name);
}

void example_unload_library(void* library) {
    dlclose(library);
}
