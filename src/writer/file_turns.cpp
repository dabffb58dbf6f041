// Record writing: the file turns of one process (file_turns.h).
//
// With many writers in each of several processes, the file is held nearly all the time, and a
// writer that comes out of a pause loses the file again and again to fresh arrivals of its own
// process until its budget runs out. Taking turns inside the process first leaves one contender
// per process at the file, which the budget serves. A turn is the file's own, found by its exact
// path, so a writer of one file never waits for the writers of another; the queue is in the order
// of arrival, so no writer is passed over while it waits. The table of turns lasts, free of any
// teardown; each turn takes its memory from the allocation hook while a sink keeps it.
#include "writer/file_turns.h"

#include "base/lasting.h"
#include "base/lock_order.h"
#include "base/owned_object.h"
#include "base/text.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace vidiv {
namespace {

struct TurnTable {
    std::mutex lock;
    FileTurn* first = nullptr;
};

Lasting<TurnTable> table;

// A lock of the queue rank: a turn's own or the table's, never both at once.
class QueueHold {
public:
    explicit QueueHold(std::mutex& lock) {
        lock_rank_enter(LockRank::FILE_QUEUE);
        hold_ = std::unique_lock<std::mutex>(lock);
    }
    QueueHold(const QueueHold&) = delete;
    QueueHold& operator=(const QueueHold&) = delete;
    ~QueueHold() { release(); }

    std::unique_lock<std::mutex>& hold() { return hold_; }
    void release() {
        if (hold_.owns_lock()) {
            hold_.unlock();
            lock_rank_leave(LockRank::FILE_QUEUE);
        }
    }

private:
    std::unique_lock<std::mutex> hold_;
};

} // namespace

// Under the lock a writer takes a turn gone free meanwhile, or marks the turn QUEUE, so that the
// holder cannot give it back without the lock, and queues. A line that the holder took waits for
// its answer, which comes as soon as the holder's write is done. The writer looks for its answer or
// its turn without the queue's lock for a while before it sleeps: a holder's turn is shorter than a
// sleeper's wake, and a line answered while its writer looks is left without a wake-up, so the
// holder wakes only those that sleep and the writers do not queue again at the lock to leave.
bool FileTurn::takeQueued(WaitingLine& line, FileWait& wait) {
    QueueHold hold(lock_);
    std::uint32_t word = word_.load(std::memory_order_relaxed);
    for (;;) {
        if ((word & HELD) == 0) {
            if (word_.compare_exchange_weak(word, HELD, std::memory_order_acquire,
                                            std::memory_order_relaxed)) {
                hold.release();
                lock_rank_enter(LockRank::FILE_TURN);
                return true;
            }
        } else if ((word & QUEUE) != 0 ||
                   word_.compare_exchange_weak(word, word | QUEUE, std::memory_order_relaxed)) {
            break;
        }
    }
    line.previous = last_;
    line.next = nullptr;
    (last_ != nullptr ? last_->next : first_) = &line;
    last_ = &line;
    line.state.store(WaitingLine::State::QUEUED, std::memory_order_relaxed);
    wait.startClock();
    const Seen seen{progress_, holderWaits_ ? holderWaitsBegun_ - 1 : holderWaitsBegun_};
    hold.release();
    WaitingLine::State state = lookForChange(line);
    if (state != WaitingLine::State::TURN && state != WaitingLine::State::ANSWERED) {
        state = sleepForChange(line, wait, seen);
    }
    if (state == WaitingLine::State::TURN) {
        lock_rank_enter(LockRank::FILE_TURN);
        return true;
    }
    if (line.waited) {
        wait.begin();
    }
    return false;
}

WaitingLine::State FileTurn::lookForChange(const WaitingLine& line) {
    const auto until = std::chrono::steady_clock::now() + LOOK_MICROSECONDS;
    for (;;) {
        const WaitingLine::State state = line.state.load(std::memory_order_acquire);
        if (state == WaitingLine::State::TURN || state == WaitingLine::State::ANSWERED ||
            std::chrono::steady_clock::now() >= until) {
            return state;
        }
        std::this_thread::yield();
    }
}

// Under the queue's lock, which the holder takes to change the line's state, so no change is
// missed between the look and the sleep. The holder signals `changed` only under the lock, while
// the line names it, so it goes only after the line no longer does and the lock is released.
WaitingLine::State FileTurn::sleepForChange(WaitingLine& line, FileWait& wait, Seen seen) {
    std::condition_variable changed;
    QueueHold hold(lock_);
    for (;;) {
        const WaitingLine::State state = line.state.load(std::memory_order_relaxed);
        if (state == WaitingLine::State::TURN || state == WaitingLine::State::ANSWERED) {
            return state;
        }
        if (state == WaitingLine::State::TAKEN) {
            line.sleeper = &changed;
            changed.wait(hold.hold());
            line.sleeper = nullptr;
            continue;
        }
        if (progress_ != seen.progress) {
            seen.progress = progress_;
            wait.startBudgetAgain();
        }
        std::int64_t left = wait.microsecondsLeft();
        if (left == 0 && !holderWaits_ && holderWaitsBegun_ == seen.holderWaits &&
            wait.startBudgetAgain()) {
            left = wait.microsecondsLeft();
        }
        if (left == 0) {
            unlink(line);
            line.written = false;
            line.error = EACCES;
            line.waited = true;
            return WaitingLine::State::ANSWERED;
        }
        line.sleeper = &changed;
        changed.wait_for(hold.hold(), std::chrono::microseconds(left));
        line.sleeper = nullptr;
    }
}

std::size_t FileTurn::gatherQueued(WaitingLine& own) {
    const QueueHold hold(lock_);
    own.next = first_;
    std::size_t count = 1;
    for (WaitingLine* line = first_; line != nullptr; line = line->next) {
        line->state.store(WaitingLine::State::TAKEN, std::memory_order_relaxed);
        ++count;
    }
    return count;
}

// Under the queue's lock. A writer that sleeps cannot leave before the lock is released, so its
// line may be woken after the change; one that looks may leave at once, so nothing of its line is
// touched after the change.
void FileTurn::change(WaitingLine& line, WaitingLine::State state) {
    std::condition_variable* const sleeper = line.sleeper;
    line.state.store(state, std::memory_order_release);
    if (sleeper != nullptr) {
        sleeper->notify_one();
    }
}

// The lines the holder took stand first in the queue, in order; the first line still queued
// leaves the queue with the turn.
void FileTurn::finishQueued(std::size_t answered, bool hadFile, bool waited) {
    const QueueHold hold(lock_);
    WaitingLine* line = first_;
    for (std::size_t done = 1; done < answered; ++done) {
        WaitingLine* next = line->next;
        unlink(*line);
        line->waited = waited;
        change(*line, WaitingLine::State::ANSWERED);
        line = next;
    }
    for (; line != nullptr &&
           line->state.load(std::memory_order_relaxed) == WaitingLine::State::TAKEN;
         line = line->next) {
        change(*line, WaitingLine::State::QUEUED);
    }
    holderWaits_ = false;
    if (hadFile) {
        ++progress_;
    }
    if (first_ != nullptr) {
        WaitingLine& next = *first_;
        unlink(next);
        change(next, WaitingLine::State::TURN);
    } else {
        word_.store(0, std::memory_order_release);
    }
}

// The holder's finish then takes the lock, which clears the mark once nobody is queued.
void FileTurn::noteHolderWaits() {
    const QueueHold hold(lock_);
    word_.fetch_or(QUEUE, std::memory_order_relaxed);
    if (!holderWaits_) {
        holderWaits_ = true;
        ++holderWaitsBegun_;
    }
}

void FileTurn::noteProgress() {
    const QueueHold hold(lock_);
    ++progress_;
}

void FileTurn::unlink(WaitingLine& line) {
    (line.previous != nullptr ? line.previous->next : first_) = line.next;
    (line.next != nullptr ? line.next->previous : last_) = line.previous;
    line.previous = nullptr;
    line.next = nullptr;
}

// The fork holds the table's lock and every turn's as one hold of the queue rank, taken after the
// held files, so no turn's queue is half changed in the child.
void file_turns_hold_all() {
    TurnTable& turns = table.get();
    lock_rank_enter(LockRank::FILE_QUEUE);
    turns.lock.lock();
    for (FileTurn* turn = turns.first; turn != nullptr; turn = turn->nextInTable_) {
        turn->lock_.lock();
    }
}

void file_turns_release_all() {
    TurnTable& turns = table.get();
    for (FileTurn* turn = turns.first; turn != nullptr; turn = turn->nextInTable_) {
        turn->lock_.unlock();
    }
    turns.lock.unlock();
    lock_rank_leave(LockRank::FILE_QUEUE);
}

// The lines queued in the child belong to threads that it does not have, and so may the turn.
void file_turns_renew_all() {
    TurnTable& turns = table.get();
    for (FileTurn* turn = turns.first; turn != nullptr; turn = turn->nextInTable_) {
        turn->first_ = nullptr;
        turn->last_ = nullptr;
        turn->word_.store(0, std::memory_order_relaxed);
        turn->holderWaits_ = false;
    }
    file_turns_release_all();
}

// A turn that nobody keeps any more goes at once, so that none outlives the module.
bool KeptFileTurn::keep(const char16_t* path) {
    TurnTable& turns = table.get();
    FileTurn* found = nullptr;
    {
        const QueueHold hold(turns.lock);
        for (FileTurn* turn = turns.first; turn != nullptr; turn = turn->nextInTable_) {
            if (text_equal(turn->path_.get(), path)) {
                found = turn;
                break;
            }
        }
        if (found == nullptr) {
            OwnedText copy(owned_copy(path));
            OwnedObject<FileTurn> made =
                copy ? make_owned_object<FileTurn>(std::move(copy)) : OwnedObject<FileTurn>();
            if (!made) {
                errno = ENOMEM;
                return false;
            }
            found = made.release();
            found->nextInTable_ = turns.first;
            turns.first = found;
        }
        ++found->keepers_;
    }
    leave();
    turn_ = found;
    return true;
}

void KeptFileTurn::leave() {
    if (turn_ == nullptr) {
        return;
    }
    TurnTable& turns = table.get();
    FileTurn* gone = nullptr;
    {
        const QueueHold hold(turns.lock);
        if (--turn_->keepers_ == 0) {
            FileTurn** link = &turns.first;
            while (*link != turn_) {
                link = &(*link)->nextInTable_;
            }
            *link = turn_->nextInTable_;
            gone = turn_;
        }
    }
    turn_ = nullptr;
    destroy_owned_object(gone);
}

} // namespace vidiv
