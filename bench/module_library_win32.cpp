// Benchmarks: the module loaded by LoadLibrary; see module_library.h. The program lives beside
// vidiv.dll in bin/, which the loader searches first for a plain file name.
#include "module_library.h"

#include <windows.h>

namespace bench {

const ModuleInfo* load_module(std::string& error) {
    static HMODULE library = LoadLibraryA("vidiv.dll");
    if (library == nullptr) {
        error = "cannot load the module: Windows error " + std::to_string(GetLastError());
        return nullptr;
    }
    auto* info = reinterpret_cast<const ModuleInfo*>(GetProcAddress(library, "vqmoduleinfo"));
    if (info == nullptr) {
        error = "the module exports no vqmoduleinfo";
    }
    return info;
}

} // namespace bench
