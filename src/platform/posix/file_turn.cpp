// Turns at a log file across processes on POSIX: there are none to take. Writers that poll a file
// held with flock() lose nothing even under the load of many processes, so the open alone
// decides who writes.
#include "platform/platform.h"

namespace vidiv::platform {

bool file_turn_open(const char16_t*, std::intptr_t& native) {
    native = 0;
    return true;
}

bool file_turn_take(std::intptr_t, std::int64_t) {
    return true;
}

void file_turn_release(std::intptr_t) {}

void file_turn_close(std::intptr_t) {}

} // namespace vidiv::platform
