// The held log file's owner (log_file.h). Holding a file is the innermost wait-free lock but the
// console's: it is checked in the lock order like the others.
#include "base/lock_order.h"
#include "platform/log_file.h"

#include <cerrno>
#include <utility>

namespace vidiv::platform {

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

bool HeldLogFile::open(const char16_t* path) {
    close();
    lock_rank_enter(LockRank::FILE);
    open_ = log_file_open(path, file_);
    if (!open_) {
        lock_rank_leave(LockRank::FILE);
    }
    return open_;
}

LogFile HeldLogFile::release() {
    if (open_) {
        open_ = false;
        lock_rank_leave(LockRank::FILE);
    }
    return file_;
}

void HeldLogFile::close() {
    if (!open_) {
        return;
    }
    const int error = errno;
    log_file_close(file_);
    open_ = false;
    lock_rank_leave(LockRank::FILE);
    errno = error;
}

} // namespace vidiv::platform
