// The module's life cycle: the fork handlers (fork_handlers.h).
#include "lifetime/fork_handlers.h"

#include "hostlink/host_link.h"
#include "module/object_registry.h"
#include "platform/platform.h"
#include "writer/console_sink.h"
#include "writer/file_turns.h"
#include "writer/lines_in_flight.h"

namespace vidiv {

// The link's lock comes first, so no link attempt is under way while the others are taken.
void before_fork() {
    host_link_hold();
    registry_lock_all();
    platform::held_log_files_stop();
    file_turns_hold_all();
}

// Undoes before_fork() in exact reverse order.
void after_fork_in_parent() {
    file_turns_release_all();
    platform::held_log_files_resume();
    registry_unlock_all();
    host_link_release();
}

void after_fork_in_child() {
    file_turns_renew_all();
    platform::held_log_files_resume();
    lines_in_flight_forget_all();
    // Renewed, not released: before_fork() never took it.
    console_semaphore_renew();
    registry_renew_all();
    // A plain unlock works here, since the surviving thread itself locked it in before_fork().
    host_link_release();
}

} // namespace vidiv
