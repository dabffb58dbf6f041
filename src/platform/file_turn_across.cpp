// The owner of a file's turn across processes (platform.h). Waiting for it is a lock like the
// others, between the process's own turn and the held file, checked in the lock order.
#include "base/lock_order.h"
#include "platform/platform.h"

namespace vidiv::platform {

bool FileTurnAcross::open(const char16_t* path) {
    close();
    open_ = file_turn_open(path, native_);
    return open_;
}

void FileTurnAcross::close() {
    if (open_) {
        file_turn_close(native_);
        open_ = false;
    }
}

bool FileTurnAcross::take(std::int64_t waitMicroseconds) {
    lock_rank_enter(LockRank::FILE_TURN_ACROSS);
    if (file_turn_take(native_, waitMicroseconds)) {
        return true;
    }
    lock_rank_leave(LockRank::FILE_TURN_ACROSS);
    return false;
}

void FileTurnAcross::release() {
    file_turn_release(native_);
    lock_rank_leave(LockRank::FILE_TURN_ACROSS);
}

} // namespace vidiv::platform
