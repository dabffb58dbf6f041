// The module's life cycle: what it does when a process loads and unloads it, called by the
// platform's hooks (src/platform/<os>/load_hooks.cpp). It stands above every other layer, since
// it may reach any of them.
#include "hostlink/host_link.h"
#include "platform/platform.h"
#include "writer/console_sink.h"

namespace vidiv::platform {

// The host is linked on first need, not at load; the unload notice is arranged then, so that a
// module that never reached the host never calls it, and one that did takes leave while the host
// is still whole.
void on_module_load() {
    console_semaphore_create();
    set_link_action([] { at_module_unload(&send_unload_notice); });
}

void on_module_unload() {
    console_semaphore_close();
}

} // namespace vidiv::platform
