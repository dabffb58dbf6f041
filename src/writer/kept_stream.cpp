// Record writing: the kept stream (kept_stream.h). A line is one write of the stream, waiting for
// room within the same budget as a line of a stream that was opened for it.
#include "writer/kept_stream.h"

#include "writer/file_wait.h"

#include <cerrno>

namespace vidiv {

void KeptStream::keep(platform::LogFile file) {
    const platform::KeptFileUse use;
    const std::lock_guard<std::mutex> held(lock_);
    if (open_) {
        platform::log_file_close(file_);
    }
    file_ = file;
    open_ = true;
}

bool KeptStream::writeKept(const char* bytes, std::size_t length, int& error) {
    const platform::KeptFileUse use;
    const std::lock_guard<std::mutex> held(lock_);
    if (!open_) {
        return false;
    }
    if (platform::log_file_write(file_, bytes, length, FILE_WAIT_BUDGET_MICROSECONDS)) {
        error = 0;
        return true;
    }
    error = errno;
    if (error != EAGAIN) {
        platform::log_file_close(file_);
        open_ = false;
    }
    return true;
}

void KeptStream::close() {
    if (!open_.load(std::memory_order_acquire)) {
        return;
    }
    const platform::KeptFileUse use;
    const std::lock_guard<std::mutex> held(lock_);
    if (open_) {
        platform::log_file_close(file_);
        open_ = false;
    }
}

} // namespace vidiv
