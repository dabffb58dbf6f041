// The platform layer: turns at a file across processes (<os>/file_turn.cpp), and their owner
// (file_turn_across.cpp).
//
// Under load a polled open is unfair: a writer that waits for a file held alone loses it again and
// again to writers of other processes that reopen it at once. Windows: the writers of every
// process first wait for a named mutex of the file in the session's namespace, which hands the
// turn to a waiter when it is released and to the next one when its holder dies. POSIX: nothing
// to take; writers that wait for flock() lose nothing under the same load. Programs that take no
// turn still meet the writers at the open.
//
// A writer's wait is meant for one holder that keeps the file, not for the queue of holders that
// take their turns before it, nor for a holder's rotation, which lasts as long as the renames of
// every backup take (under Wine half a millisecond each). The writers of all processes share a
// ledger of the file's turns, so that a waiter can tell that others got their turns or that one
// rotated while it waited.
#pragma once

#include <cstdint>

namespace vidiv::platform {

// Shared by every process that takes turns at the file. The times are performance_counter()
// readings, which every process of the system shares.
struct FileTurnLedger {
    // How many turns were taken, ever.
    std::int64_t turnsTaken;
    // 1 from before the holder's first rename until after it released the turn.
    std::int64_t rotating;
    // When the last rotation ended.
    std::int64_t lastRotationEnd;
};

// The system's objects of one file's turn.
struct FileTurnNatives {
    std::intptr_t turn = 0;
    std::intptr_t ledgerStore = 0;
    // Null when the system gives no shared ledger: waiters then learn nothing of the others.
    FileTurnLedger* ledger = nullptr;
};

// The turn of one file, taken before its open and released after its close, for as long as the
// path stays the same. Neither copied nor moved: it stays with its file's writer.
class FileTurnAcross {
public:
    FileTurnAcross() = default;
    FileTurnAcross(const FileTurnAcross&) = delete;
    FileTurnAcross& operator=(const FileTurnAcross&) = delete;
    ~FileTurnAcross() { close(); }

    // The turn of the file at `path` (normalised, full); an open one is closed first. False with
    // errno when the system gives none: the writer then meets the others at the open alone.
    bool open(const char16_t* path);
    void close();
    bool isOpen() const { return open_; }
    // Waits at most `waitMicroseconds` for the open turn (0 only looks). True when this thread has
    // it, also when its last holder ended without releasing it (a rotation it marked is over then);
    // false when the time ran out.
    bool take(std::int64_t waitMicroseconds);
    // Only by the thread that took it. A rotation marked during the turn ends after the turn has
    // gone to the next writer.
    void release();
    // Only by the holder, before it rotates the file.
    void markRotation();
    // How many turns writers of all processes took so far (0 without a shared ledger).
    std::int64_t turnsTaken() const;
    // Whether a writer of any process is rotating the file now, or ended a rotation at or after
    // the counter reading `ticks`.
    bool rotatedSince(std::int64_t ticks) const;

private:
    FileTurnNatives natives_;
    bool open_ = false;
    bool rotationMarked_ = false;
};

// What each system provides for it.
bool file_turn_open(const char16_t* path, FileTurnNatives& natives);
bool file_turn_take(const FileTurnNatives& natives, std::int64_t waitMicroseconds);
void file_turn_release(const FileTurnNatives& natives);
void file_turn_close(const FileTurnNatives& natives);

} // namespace vidiv::platform
