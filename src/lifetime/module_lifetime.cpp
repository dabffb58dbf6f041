// The module's life cycle: what it does when a process loads and unloads it, handed to the
// platform's loader hooks (platform/load_hooks.h) while the module is being loaded. It stands
// above every other layer, since it may reach any of them.
#include "hostlink/host_link.h"
#include "module/object_registry.h"
#include "platform/event_log.h"
#include "platform/fork.h"
#include "platform/load_hooks.h"
#include "writer/console_sink.h"

namespace vidiv {
namespace {

// A child of a fork has only the forking thread: every lock that another thread held would stay
// held in it for ever. So the link, the registry and every live object are held across the fork
// (the file turns and the console are taken only under an object's lock and are free then); the
// parent releases them, the child renews the objects' locks.
void before_fork() {
    host_link_hold();
    registry_lock_all();
}

void after_fork_in_parent() {
    registry_unlock_all();
    host_link_release();
}

void after_fork_in_child() {
    registry_renew_all();
    host_link_release();
}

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
