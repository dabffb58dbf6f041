// Turns at a log file across processes on POSIX: there are none to take. Writers that poll a file
// held with flock() lose nothing even under the load of many processes, so the open alone
// decides who writes, and a rotation is a few renames of microseconds each: no ledger of it.
#include "platform/file_turn.h"

namespace vidiv::platform {

bool file_turn_open(const char16_t*, FileTurnNatives& natives) {
    natives = FileTurnNatives{};
    return true;
}

bool file_turn_take(const FileTurnNatives&, std::int64_t) {
    return true;
}

void file_turn_release(const FileTurnNatives&) {}

void file_turn_close(const FileTurnNatives&) {}

} // namespace vidiv::platform
