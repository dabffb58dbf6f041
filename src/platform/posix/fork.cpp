// Process forks on POSIX (fork.h). Handlers registered from a shared object are dropped again
// when it is unloaded.
#include "platform/fork.h"

#include <pthread.h>

namespace vidiv::platform {

void at_fork(void (*prepare)(), void (*parent)(), void (*child)()) {
    pthread_atfork(prepare, parent, child);
}

} // namespace vidiv::platform
