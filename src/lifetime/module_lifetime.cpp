// The module's life cycle: what it does when a process loads and unloads it, handed to the
// platform's loader hooks (platform/load_hooks.h) while the module is being loaded. It stands
// above every other layer, since it may reach any of them.
#include "hostlink/host_link.h"
#include "lifetime/fork_handlers.h"
#include "platform/event_log.h"
#include "platform/fork.h"
#include "platform/load_hooks.h"
#include "writer/console_sink.h"

namespace vidiv {
namespace {

// The host is linked on first need, not at load; the unload notice is arranged then, so that a
// module that never reached the host never calls it, and one that did takes leave only while the
// host is still whole (where the platform cannot promise that, it sends no notice).
void on_load() {
    console_semaphore_create();
    set_link_action([] { platform::at_module_unload(&send_unload_notice); });
    platform::at_fork(&before_fork, &after_fork_in_parent, &after_fork_in_child);
}

void on_unload() {
    console_semaphore_close();
    platform::event_log_release();
}

// Only the shared module has the loader's hooks that run it; a program that links this object
// hands it over to nobody who calls it.
[[maybe_unused]] const bool HANDED_OVER =
    (platform::set_module_life_cycle({&on_load, &on_unload}), true);

} // namespace
} // namespace vidiv
