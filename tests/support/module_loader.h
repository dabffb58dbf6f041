// Test support: the built module (vidiv.dll / vidiv.so in the bin directory) loaded through the
// platform's own loader and driven through its descriptor, and the reference host preloaded by
// full path so that the module's own load by plain file name gets that instance.
#pragma once

#include "vqlog/vqlog.h"

#include <cstdint>
#include <string>

namespace vidiv::test {

// Loads bin/<host file> (variant null) or bin/variants/<variant>/<host file> by full path and
// checks that a load by plain file name now gets this instance. False (with a test failure
// naming why) otherwise, also when another instance is preloaded. Calling it again for the same
// variant does nothing. The host fixture's calls go to the preloaded instance.
bool preload_host(const char* variant = nullptr);
// Releases the preloaded instance (the library goes when nothing else holds it), so that another
// variant can be preloaded.
void release_preloaded_host();
// The preloaded instance's handle, or null.
void* preloaded_host();
// How many times a host was preloaded: a new preload may get the handle of one released before
// (the loader reuses it), with its functions at other addresses.
unsigned preload_count();

class LoadedModule {
public:
    // Loads the module and reads its descriptor; a failure is a test failure and leaves
    // loaded() false.
    LoadedModule();
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool loaded() const { return library_ != nullptr; }
    const ModuleInfo& info() const { return *info_; }
    // The module's entry; 0 when the module is not loaded.
    std::int32_t call(ObjectHandle target, std::uint32_t code, void* args,
                      std::uintptr_t extra = 0);
    // CALL_LOG of a record with no source position, the values for the format following it.
    std::int32_t log(ObjectHandle logger, LogLevel level, const char16_t* format, ...);
    // CALL_LOG_A alike.
    std::int32_t log(ObjectHandle logger, LogLevel level, const char* format, ...);
    // Releases the module: the platform runs its unload hook when this was the last reference.
    void unload();

private:
    void* library_ = nullptr;
    const ModuleInfo* info_ = nullptr;
};

} // namespace vidiv::test
