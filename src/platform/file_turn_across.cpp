// The owner of a file's turn across processes (platform.h). Waiting for it is a lock like the
// others, between the process's own turn and the held file, checked in the lock order. The
// record of the turns is shared memory that other processes write, so each of its fields is only
// ever read and written whole, atomically.
#include "base/lock_order.h"
#include "platform/platform.h"

#include <atomic>

namespace vidiv::platform {
namespace {

std::atomic_ref<std::int64_t> shared(std::int64_t& field) {
    return std::atomic_ref<std::int64_t>(field);
}

void end_rotation(FileTurnRecord& record) {
    shared(record.lastRotationEnd).store(performance_counter());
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
        if (natives_.record != nullptr) {
            shared(natives_.record->turnsTaken).fetch_add(1);
            if (shared(natives_.record->rotating).load() != 0) {
                end_rotation(*natives_.record);
            }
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
        end_rotation(*natives_.record);
        rotationMarked_ = false;
    }
}

void FileTurnAcross::markRotation() {
    if (natives_.record != nullptr) {
        shared(natives_.record->rotating).store(1);
        rotationMarked_ = true;
    }
}

std::int64_t FileTurnAcross::turnsTaken() const {
    return natives_.record != nullptr ? shared(natives_.record->turnsTaken).load() : 0;
}

bool FileTurnAcross::rotatedSince(std::int64_t ticks) const {
    return natives_.record != nullptr && (shared(natives_.record->rotating).load() != 0 ||
                                          shared(natives_.record->lastRotationEnd).load() >= ticks);
}

} // namespace vidiv::platform
