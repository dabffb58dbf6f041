// Record writing: the turns that the writers of one process take at a log file before they ask
// the file system for it, one turn for each normalised path. Writers of other processes still
// meet at the file.
#pragma once

#include "base/owned.h"
#include "writer/file_wait.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace vidiv {

// A record's line at its file's turn, from the moment its writer asks for the turn until the
// writer has it or the line's wait is over.
struct WaitingLine {
    enum class State { QUEUED, TURN, REFUSED };

    State state = State::QUEUED;
    WaitingLine* previous = nullptr;
    WaitingLine* next = nullptr;
    // Signalled under the turn's lock when the state changes.
    std::condition_variable changed;
};

// The turn of the writers of this process at one file. Whoever holds it holds the file for one
// write and at most the wait budget, once for the open and once for a pipe that is slow to take
// the line, and waits for its turn among the other processes' writers for at most
// TURN_WAIT_LIMIT_MICROSECONDS. The others queue in the order they came, and each queued writer's
// time there counts in its own wait: a queue that does not move refuses it after its budget.
class FileTurn {
public:
    FileTurn(const FileTurn&) = delete;
    FileTurn& operator=(const FileTurn&) = delete;

    // True when this thread holds the turn, at once or after queueing within the budget of
    // `wait` (whose clock then runs from the moment the line queued); false when that budget ran
    // out in the queue, which counts as a wait for the file.
    bool take(WaitingLine& line, FileWait& wait);
    // By the holder, after closing the file: the turn goes to the writer queued first. `hadFile`
    // when the holder got the file, which starts the budgets of the queued writers again.
    void pass(WaitingLine& line, bool hadFile);

private:
    friend class KeptFileTurn;
    FileTurn() = default;

    void unlink(WaitingLine& line);

    // Guards the queue and the state of its lines, `held` and `progress`.
    std::mutex lock_;
    WaitingLine* first_ = nullptr;
    WaitingLine* last_ = nullptr;
    bool held_ = false;
    // How many holders got the file: the queue moves while it grows.
    std::uint64_t progress_ = 0;

    // Under the table's lock: the path, the sinks that keep this turn, the next turn of the table.
    OwnedText path_;
    std::size_t keepers_ = 0;
    FileTurn* nextInTable_ = nullptr;
};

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
