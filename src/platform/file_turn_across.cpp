// The owner of a file's turn across processes (file_turn.h). Waiting for it is a lock like the
// others, between the process's own turn and the held file, checked in the lock order. The
// ledger of the turns is shared memory that other processes write, so each of its fields is only
// ever read and written whole, atomically.
#include "base/lock_order.h"
#include "platform/file_turn.h"
#include "platform/waiting.h"

#include <atomic>

namespace vidiv::platform {
namespace {

std::atomic_ref<std::int64_t> shared(std::int64_t& field) {
    return std::atomic_ref<std::int64_t>(field);
}

void end_rotation(FileTurnLedger& ledger) {
    shared(ledger.lastRotationEnd).store(performance_counter());
    shared(ledger.rotating).store(0);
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
        if (natives_.ledger != nullptr) {
            shared(natives_.ledger->turnsTaken).fetch_add(1);
            if (shared(natives_.ledger->rotating).load() != 0) {
                end_rotation(*natives_.ledger);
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
        end_rotation(*natives_.ledger);
        rotationMarked_ = false;
    }
}

void FileTurnAcross::markRotation() {
    if (natives_.ledger != nullptr) {
        shared(natives_.ledger->rotating).store(1);
        rotationMarked_ = true;
    }
}

std::int64_t FileTurnAcross::turnsTaken() const {
    return natives_.ledger != nullptr ? shared(natives_.ledger->turnsTaken).load() : 0;
}

bool FileTurnAcross::rotatedSince(std::int64_t ticks) const {
    return natives_.ledger != nullptr && (shared(natives_.ledger->rotating).load() != 0 ||
                                          shared(natives_.ledger->lastRotationEnd).load() >= ticks);
}

} // namespace vidiv::platform
