// Benchmarks: the module loaded by dlopen from the build's bin/; see module_library.h.
#include "module_library.h"

#include <dlfcn.h>

namespace bench {

const ModuleInfo* load_module(std::string& error) {
    static void* library = dlopen(VIDIV_BENCH_BIN_DIR "/vidiv.so", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        error = std::string("cannot load the module: ") + dlerror();
        return nullptr;
    }
    auto* info = static_cast<const ModuleInfo*>(dlsym(library, "vqmoduleinfo"));
    if (info == nullptr) {
        error = "the module exports no vqmoduleinfo";
    }
    return info;
}

} // namespace bench
