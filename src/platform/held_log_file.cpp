// The held log file's owner (log_file.h). Holding a file is the innermost wait-free lock but the
// console's: it is checked in the lock order like the others. The owners count their held files,
// so that a fork can wait for them to close.
#include "base/lock_order.h"
#include "platform/log_file.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace vidiv::platform {
namespace {

// The count of held log files, with a flag while a fork waits for them.
constexpr std::uint32_t STOPPED = 0x80000000u;
std::atomic<std::uint32_t> held{0};

void enter_hold() {
    std::uint32_t state = held.load(std::memory_order_relaxed);
    for (;;) {
        if ((state & STOPPED) != 0) {
            held.wait(state, std::memory_order_relaxed);
            state = held.load(std::memory_order_relaxed);
        } else if (held.compare_exchange_weak(state, state + 1, std::memory_order_acquire)) {
            return;
        }
    }
}

void leave_hold() {
    if (held.fetch_sub(1, std::memory_order_release) == (STOPPED | 1u)) {
        held.notify_all();
    }
}

} // namespace

// The fork holds the files' rank from here until the resume.
void held_log_files_stop() {
    lock_rank_enter(LockRank::FILE);
    std::uint32_t state = held.fetch_or(STOPPED, std::memory_order_acquire) | STOPPED;
    while (state != STOPPED) {
        held.wait(state, std::memory_order_acquire);
        state = held.load(std::memory_order_acquire);
    }
}

void held_log_files_resume() {
    held.fetch_and(~STOPPED, std::memory_order_release);
    held.notify_all();
    lock_rank_leave(LockRank::FILE);
}

HeldLogFile::HeldLogFile(HeldLogFile&& other) noexcept
    : file_(other.file_), open_(std::exchange(other.open_, false)) {}

HeldLogFile& HeldLogFile::operator=(HeldLogFile&& other) noexcept {
    if (this != &other) {
        close();
        file_ = other.file_;
        open_ = std::exchange(other.open_, false);
    }
    return *this;
}

bool HeldLogFile::open(const LogFilePath& path, LogFileLook look) {
    close();
    lock_rank_enter(LockRank::FILE);
    enter_hold();
    open_ = log_file_open(path, look, file_);
    if (!open_) {
        const int error = errno;
        leave_hold();
        lock_rank_leave(LockRank::FILE);
        errno = error;
    }
    return open_;
}

LogFile HeldLogFile::release() {
    if (open_) {
        open_ = false;
        leave_hold();
        lock_rank_leave(LockRank::FILE);
    }
    return file_;
}

KeptFileUse::KeptFileUse() {
    lock_rank_enter(LockRank::FILE);
    enter_hold();
}

KeptFileUse::~KeptFileUse() {
    leave_hold();
    lock_rank_leave(LockRank::FILE);
}

void HeldLogFile::close() {
    if (!open_) {
        return;
    }
    const int error = errno;
    log_file_close(file_);
    open_ = false;
    leave_hold();
    lock_rank_leave(LockRank::FILE);
    errno = error;
}

} // namespace vidiv::platform
