// Record writing: the file turns of one process (file_turns.h).
//
// With many writers in each of several processes, the file is held nearly all the time, and a
// writer that comes out of a pause loses the file again and again to fresh arrivals of its own
// process until its budget runs out. Taking turns inside the process first leaves one contender
// per process at the file, which the budget serves. Files whose names share a turn wait for each
// other a little; a fixed table that is never destroyed keeps the turns free of the allocation
// hook and of any teardown.
#include "writer/file_turns.h"

#include "base/lasting.h"
#include "base/lock_order.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace vidiv {
namespace {

constexpr std::size_t TURN_COUNT = 64;

Lasting<std::array<std::mutex, TURN_COUNT>> turns;

} // namespace

std::mutex& file_turn_of(const char16_t* path) {
    std::uint32_t hash = 2166136261u;
    for (; *path != u'\0'; ++path) {
        hash = (hash ^ *path) * 16777619u;
    }
    return turns.get()[hash % TURN_COUNT];
}

FileTurn::FileTurn(std::mutex& turn) : turn_(turn) {
    lock_rank_enter(LockRank::FILE_TURN);
    turn_.lock();
}

FileTurn::~FileTurn() {
    turn_.unlock();
    lock_rank_leave(LockRank::FILE_TURN);
}

} // namespace vidiv
