/* The platform's loader for the host helpers (vqlog_host.h): a shared library opened by a UTF-8
 * path (LoadLibraryW on Windows, dlopen elsewhere), its symbols, and why an open failed. The one
 * helper header that knows the operating system. C (gnu99 and later) and C++, header-only. */
#ifndef VQLOG_VQLOG_LIBRARY_H
#define VQLOG_VQLOG_LIBRARY_H

#include "vqlog_text.h"

#include <stdio.h>

#if defined(_WIN32)
#include <windows.h>

/* The host library's file, which the module links by this name. */
#define VQLOG_HOST_LIBRARY_FILE "vqsd7.dll"
#define VQLOG_IS_SEPARATOR(c) ((c) == '/' || (c) == '\\')

/* Null when the library cannot be loaded, or memory ran out. */
static inline void* vqlog_library_open(const char* pathUtf8) {
    vq_wchar* path = vqlog_widen(pathUtf8);
    HMODULE library = path != NULL ? LoadLibraryW((const wchar_t*)path) : NULL;
    free(path);
    return (void*)library;
}

/* The symbol's address as a data pointer: a caller that wants a function copies its bytes. */
static inline void* vqlog_library_symbol(void* library, const char* name) {
    FARPROC symbol = GetProcAddress((HMODULE)library, name);
    void* address;
    memcpy(&address, &symbol, sizeof address);
    return address;
}

static inline void vqlog_library_close(void* library) {
    FreeLibrary((HMODULE)library);
}

/* Why the last open on this thread failed, into `out`. */
static inline void vqlog_library_why(char* out, size_t capacity) {
    snprintf(out, capacity, "Windows error %lu", (unsigned long)GetLastError());
}

#else
#include <dlfcn.h>

#define VQLOG_HOST_LIBRARY_FILE "libvqsd7.so"
#define VQLOG_IS_SEPARATOR(c) ((c) == '/')

static inline void* vqlog_library_open(const char* pathUtf8) {
    return dlopen(pathUtf8, RTLD_NOW | RTLD_LOCAL);
}

static inline void* vqlog_library_symbol(void* library, const char* name) {
    return dlsym(library, name);
}

static inline void vqlog_library_close(void* library) {
    dlclose(library);
}

static inline void vqlog_library_why(char* out, size_t capacity) {
    const char* why = dlerror();
    snprintf(out, capacity, "%s", why != NULL ? why : "no reason given");
}

#endif

#endif /* VQLOG_VQLOG_LIBRARY_H */
