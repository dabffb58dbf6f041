/* Example host: loading the module with LoadLibraryA (see example_library.h). */
#include "example_library.h"

#include <windows.h>

void* example_load_library(const char* path) {
    return (void*)LoadLibraryA(path);
}

void* example_find_symbol(void* library, const char* name) {
    return (void*)GetProcAddress((HMODULE)library, name);
}

void example_unload_library(void* library) {
    FreeLibrary((HMODULE)library);
}
