// The portable side of the platform's load and unload hooks (src/platform/<os>/load_hooks.cpp):
// what the module does when a process loads and unloads it.
#include "hostlink/host_link.h"
#include "platform/platform.h"

namespace vidiv::platform {

// Nothing to prepare: the host is linked on first need, not at load.
void on_module_load() {}

void on_module_unload() {
    send_unload_notice();
}

} // namespace vidiv::platform
