/* Example host: the platform's dynamic loader, the only part of the example that differs
 * between Windows (library_win32.c) and POSIX (library_posix.c). Caller: example_host.c. */
#ifndef EXAMPLE_LIBRARY_H
#define EXAMPLE_LIBRARY_H

/* Null when the library cannot be loaded. */
void* example_load_library(const char* path);
void* example_find_symbol(void* library, const char* name);
void example_unload_library(void* library);

#endif
