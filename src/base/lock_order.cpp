// The lock-order check (lock_order.h): each thread counts the locks it holds of each rank.
#include "base/lock_order.h"

#include <cstdio>
#include <cstdlib>

namespace vidiv {
namespace {

// CONSOLE must stay the last rank, since the sizes of both arrays follow from it; RANK_NAMES is
// indexed by rank value.
constexpr int RANK_COUNT = static_cast<int>(LockRank::CONSOLE) + 1;
constexpr const char* RANK_NAMES[RANK_COUNT] = {
    "registry", "object", "file turn", "file turn across", "file", "file queue", "console"};

// Each thread sees only its own counts, so they need no lock.
constinit thread_local int held[RANK_COUNT] = {};

[[noreturn]] void broken(const char* step, LockRank rank, const char* state, const char* other) {
    std::fprintf(stderr, "vidiv: lock order broken: %s a lock of rank %s %s%s\n", step,
                 RANK_NAMES[static_cast<int>(rank)], state, other);
    std::abort();
}

} // namespace

void lock_rank_check_enter(LockRank rank) {
    const int taken = static_cast<int>(rank);
    // The scan starts at the rank itself, so a second lock of the same rank aborts too: holding
    // FILE (4), a thread may take FILE_QUEUE (5) but neither FILE nor OBJECT (1).
    for (int other = taken; other < RANK_COUNT; ++other) {
        if (held[other] != 0) {
            broken("taking", rank, "while holding one of rank ", RANK_NAMES[other]);
        }
    }
    ++held[taken];
}

void lock_rank_check_leave(LockRank rank) {
    const int released = static_cast<int>(rank);
    if (held[released] == 0) {
        broken("releasing", rank, "that is not held", "");
    }
    --held[released];
}

} // namespace vidiv
