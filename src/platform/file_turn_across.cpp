// The owner of a file's turn across processes (platform.h). Waiting for it is a lock like the
// others, between the process's own turn and the held file, checked in the lock order. The
// rotation record is shared memory that other processes write, so it is only ever read and
// written whole, atomically.
#include "base/lock_order.h"
#include "platform/platform.h"

#include <atomic>

namespace vidiv::platform {
namespace {

std::atomic_ref<std::int64_t> shared(std::int64_t& field) {
    return std::atomic_ref<std::int64_t>(field);
}

void end_rotation(FileRotationRecord& record) {
    shared(record.lastEnd).store(performance_counter());
    shared(record.rotating).store(0);
}

} // namespace

bool FileTurnAcross::open(const char16_t* path) {
    close();
    open_ = file_turn_open(path, natives_);
    return open_;
}

void FileTurnAcross::close() {
    if (open_) {
        file_turn_close(natives_);
        natives_ = FileTurnNatives{};
        open_ = false;
    }
}

// A holder that died while it rotated left the mark behind; its turn has just come here.
bool FileTurnAcross::take(std::int64_t waitMicroseconds) {
    lock_rank_enter(LockRank::FILE_TURN_ACROSS);
    if (file_turn_take(natives_, waitMicroseconds)) {
        if (natives_.rotation != nullptr && shared(natives_.rotation->rotating).load() != 0) {
            end_rotation(*natives_.rotation);
        }
        return true;
    }
    lock_rank_leave(LockRank::FILE_TURN_ACROSS);
    return false;
}

void FileTurnAcross::release() {
    file_turn_release(natives_);
    lock_rank_leave(LockRank::FILE_TURN_ACROSS);
    if (rotationMarked_) {
        end_rotation(*natives_.rotation);
        rotationMarked_ = false;
    }
}

void FileTurnAcross::markRotation() {
    if (natives_.rotation != nullptr) {
        shared(natives_.rotation->rotating).store(1);
        rotationMarked_ = true;
    }
}

bool FileTurnAcross::rotatedSince(std::int64_t ticks) const {
    return natives_.rotation != nullptr && (shared(natives_.rotation->rotating).load() != 0 ||
                                            shared(natives_.rotation->lastEnd).load() >= ticks);
}

} // namespace vidiv::platform
