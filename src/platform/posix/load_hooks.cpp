// The shared module's load and unload hooks on POSIX: a constructor and destructor pair that
// the dynamic loader runs when it maps and unmaps vidiv.so. Built into the shared module only.
#include "platform/platform.h"

namespace {

__attribute__((constructor)) void module_loaded() {
    vidiv::platform::on_module_load();
}

__attribute__((destructor)) void module_unloading() {
    vidiv::platform::on_module_unload();
}

} // namespace
