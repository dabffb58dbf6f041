// Record writing: the turns that the writers of one process take at a log file before they ask
// the file system for it, one turn for each normalised path. Writers of other processes still
// meet at the file.
#pragma once

#include "base/lock_order.h"
#include "base/owned.h"
#include "writer/file_wait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>

namespace vidiv {

// A record's line at its file's turn, with what its write needs, from the moment its writer asks
// for the turn until the writer has it or the line is answered.
struct WaitingLine {
    enum class State { QUEUED, TAKEN, TURN, ANSWERED };

    WaitingLine(const char* lineBytes, std::size_t lineLength, std::int32_t limit,
                std::int32_t backups)
        : bytes(lineBytes), length(lineLength), sizeLimit(limit), backupCount(backups) {}

    // The encoded line, which stays in place until it is answered, and its writer's limits.
    const char* bytes;
    std::size_t length;
    std::int32_t sizeLimit;
    std::int32_t backupCount;
    // The answer: written, or the errno of the failure; whether the writer that wrote it waited
    // for the file.
    bool written = false;
    int error = 0;
    bool waited = false;

    // Changed under the turn's lock, and read without it by a writer that looks for its change.
    std::atomic<State> state{State::QUEUED};
    // The queue's links; the holder's line is not in the queue, and its `next` is the first line
    // it took.
    WaitingLine* previous = nullptr;
    WaitingLine* next = nullptr;
    // Under the turn's lock: what the writer sleeps on while it sleeps, signalled when the state
    // changes; null while it does not. A line that never sleeps makes none.
    std::condition_variable* sleeper = nullptr;
};

// The turn of the writers of this process at one file. Whoever holds it holds the file for one
// turn, writing its own line and the lines queued behind it, and at most the wait budget, once for
// the open and once for a pipe that is slow to take the lines, and waits for its turn among the
// other processes' writers for at most TURN_WAIT_LIMIT_MICROSECONDS. The others queue in the
// order they came, and each queued writer's time there counts in its own wait: a queue that does
// not move refuses it after its budget.
class FileTurn {
public:
    // Room for the lines that one write call takes together.
    static constexpr std::size_t BATCH_BYTES = 64 * 1024;

    // Only the table makes turns (KeptFileTurn::keep), one for each path.
    explicit FileTurn(OwnedText path) : path_(std::move(path)) {}
    FileTurn(const FileTurn&) = delete;
    FileTurn& operator=(const FileTurn&) = delete;

    // True when this thread holds the turn, at once or after queueing within the budget of
    // `wait` (whose clock then runs from the moment the line queued).
    // False when the line was answered: written by the holder, or refused with EACCES once that
    // budget ran out in the queue while the holder waited for a busy file, which counts as a wait
    // for the file like a wait of the holder that wrote it.
    bool take(WaitingLine& line, FileWait& wait) {
        std::uint32_t free = 0;
        // A writer alone at the file takes the turn without the queue's lock.
        if (word_.compare_exchange_strong(free, HELD, std::memory_order_acquire,
                                          std::memory_order_relaxed)) {
            lock_rank_enter(LockRank::FILE_TURN);
            return true;
        }
        return takeQueued(line, wait);
    }
    // By the holder once it has the file: its own line and every line queued now, in order from
    // `own.next`, are taken for its write; their count.
    std::size_t gather(WaitingLine& own) {
        // Nobody queued, as far as the holder can know now: a line that queues meanwhile waits
        // for the turn that finish hands it.
        return (word_.load(std::memory_order_relaxed) & QUEUE) == 0 ? 1 : gatherQueued(own);
    }
    // By the holder, after closing the file: the first `answered` lines of those it took (its own
    // first) have their answer, the others queue again where they were, and the turn goes to the
    // writer queued first. `hadFile` when the holder got the file, which starts the budgets of the
    // queued writers again; `waited` when it had to wait for it.
    void finish(std::size_t answered, bool hadFile, bool waited) {
        std::uint32_t held = HELD;
        // Nobody queued and the holder did not wait: nothing to answer, no budget starts again.
        if (!word_.compare_exchange_strong(held, 0, std::memory_order_release,
                                           std::memory_order_relaxed)) {
            finishQueued(answered, hadFile, waited);
        }
        lock_rank_leave(LockRank::FILE_TURN);
    }
    // By the holder, as it begins to wait for a busy file (or its turn across processes): from
    // now on the budgets of the lines queued behind it run out.
    void noteHolderWaits();
    // By the holder, when it sees writers of other processes take their turns or rotate the file
    // while it waits: the budgets of the writers queued behind it start again, as its own does.
    void noteProgress();
    // The holder's room for the lines of one write call.
    char* batchBuffer() { return batch_; }

private:
    friend class KeptFileTurn;
    friend void file_turns_hold_all();
    friend void file_turns_release_all();
    friend void file_turns_renew_all();

    // How long a queued writer looks for its change before it sleeps: longer than a holder's turn
    // at a free file, shorter than a wait worth a sleep.
    static constexpr std::chrono::microseconds LOOK_MICROSECONDS{400};

    // What a queued line saw of the turn when it queued: the progress, and the waits of holders
    // for a busy file that had begun before it (not the one going on).
    struct Seen {
        std::uint64_t progress;
        std::uint64_t holderWaits;
    };

    // The bits of `word_`: the turn is held; the turn's lock must be taken to hand it on, because
    // lines queue behind the holder or the holder waits for a busy file.
    static constexpr std::uint32_t HELD = 1;
    static constexpr std::uint32_t QUEUE = 2;

    bool takeQueued(WaitingLine& line, FileWait& wait);
    std::size_t gatherQueued(WaitingLine& own);
    void finishQueued(std::size_t answered, bool hadFile, bool waited);
    static WaitingLine::State lookForChange(const WaitingLine& line);
    WaitingLine::State sleepForChange(WaitingLine& line, FileWait& wait, Seen seen);
    static void change(WaitingLine& line, WaitingLine::State state);
    void unlink(WaitingLine& line);

    // HELD and QUEUE. A writer alone at the turn takes it and gives it back with one
    // compare-and-swap each, without the lock; QUEUE is set only under the lock, and cleared
    // only there when the turn goes free, so a holder that finds it clear has nobody to hand on
    // to.
    std::atomic<std::uint32_t> word_{0};
    // Guards the queue and the state of its lines, `holderWaits` and `progress`.
    std::mutex lock_;
    WaitingLine* first_ = nullptr;
    WaitingLine* last_ = nullptr;
    // Whether the holder waits for a busy file, and how many holders began to. While none did
    // since a line queued, the line waits for writers that open and write, not for the file, and
    // its budget starts again when it runs out (up to the limit of all waits), however slowly a
    // busy machine runs them.
    bool holderWaits_ = false;
    std::uint64_t holderWaitsBegun_ = 0;
    // How many holders got the file, or saw others get it: the queue moves while it grows.
    std::uint64_t progress_ = 0;

    // Under the table's lock: the path, the sinks that keep this turn, the next turn of the table.
    OwnedText path_;
    std::size_t keepers_ = 0;
    FileTurn* nextInTable_ = nullptr;

    char batch_[BATCH_BYTES];
};

// For fork(), after the held log files stopped: takes the lock of the table of turns and of every
// turn's queue; releases them in the parent; in the child, which has only the forking thread,
// empties every queue and frees every turn, then releases them.
void file_turns_hold_all();
void file_turns_release_all();
void file_turns_renew_all();

// A sink's hold of the turn of the file it writes, kept while the sink's path stays the same;
// the turn goes when the last sink that keeps it lets go.
class KeptFileTurn {
public:
    KeptFileTurn() = default;
    KeptFileTurn(const KeptFileTurn&) = delete;
    KeptFileTurn& operator=(const KeptFileTurn&) = delete;
    ~KeptFileTurn() { leave(); }

    // The turn of the file at `path` (normalised) in place of the one kept; false with errno
    // ENOMEM, keeping the old one, when a new turn cannot be had.
    bool keep(const char16_t* path);
    void leave();
    FileTurn& turn() const { return *turn_; }

private:
    FileTurn* turn_ = nullptr;
};

} // namespace vidiv
