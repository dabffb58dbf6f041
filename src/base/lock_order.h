// The order in which a thread may take the module's locks, checked where a lock is taken in
// builds with assertions (and where VIDIV_CHECK_LOCK_ORDER is defined). A thread takes a lock only
// of a rank above every rank it holds, so no two threads can wait for each other.
#pragma once

namespace vidiv {

// Outermost first.
enum class LockRank : int {
    REGISTRY,         // the registry of live objects: taken alone, but for fork()
    OBJECT,           // a module object's reader-writer lock
    FILE_TURN,        // the turn of this process's writers at a log file, held while writing; under
                      // an object's lock only for a statistics line
    FILE_TURN_ACROSS, // the turn of every process's writers at a log file (Windows)
    FILE,             // a held log file (the unshared open), or all of them stopped for a fork
    FILE_QUEUE,       // the queue at one file's turn, or the table of those turns: held briefly
                      // (all of them at once by the fork)
    CONSOLE,          // the console's line semaphore: nothing is taken while it is held
};

#if !defined(NDEBUG) || defined(VIDIV_CHECK_LOCK_ORDER)
inline constexpr bool LOCK_ORDER_CHECKED = true;
#else
inline constexpr bool LOCK_ORDER_CHECKED = false;
#endif

// The checks; they abort with a message naming both ranks when the order is broken.
void lock_rank_check_enter(LockRank rank);
void lock_rank_check_leave(LockRank rank);

// Call before taking and after releasing a lock of `rank`.
inline void lock_rank_enter(LockRank rank) {
    if constexpr (LOCK_ORDER_CHECKED) {
        lock_rank_check_enter(rank);
    }
}
inline void lock_rank_leave(LockRank rank) {
    if constexpr (LOCK_ORDER_CHECKED) {
        lock_rank_check_leave(rank);
    }
}

} // namespace vidiv
