// Record writing: the stream that a file sink keeps open across its records when its file is a
// FIFO, a pipe or a character device. Opening one for each record would tell a FIFO's reader
// that the input ended as soon as the record's close leaves the FIFO without a writer.
#pragma once

#include "platform/log_file.h"

#include <atomic>
#include <cstddef>
#include <mutex>

namespace vidiv {

// One open stream, or none. Its lock keeps a line's write whole against the other lines of its
// file's writers in this process, and the close out of a write; each use counts as a held log
// file, so that a fork never finds the lock taken. It is never locked against other writers,
// nor rotated.
class KeptStream {
public:
    KeptStream() = default;
    KeptStream(const KeptStream&) = delete;
    KeptStream& operator=(const KeptStream&) = delete;
    ~KeptStream() { close(); }

    // Keeps `file`, a stream that took the sink's line, in place of the one kept.
    void keep(platform::LogFile file);
    // False when no stream is kept: the line is for an open of its own. Otherwise the line went
    // to the stream, with `error` 0 when it was written and the errno of the failure otherwise;
    // a stream that failed for another reason than a full pipe (EAGAIN) is closed, so the next
    // line opens the file again.
    // A line for a regular file finds no stream with one relaxed load: a stream kept just now
    // that it misses is one it would have opened itself.
    bool write(const char* bytes, std::size_t length, int& error) {
        return open_.load(std::memory_order_relaxed) && writeKept(bytes, length, error);
    }
    void close();

private:
    bool writeKept(const char* bytes, std::size_t length, int& error);

    std::mutex lock_;
    platform::LogFile file_{};
    // Changed under the lock; read before it too, so that a line for a regular file, which finds
    // no stream, takes no lock.
    std::atomic<bool> open_ = false;
};

} // namespace vidiv
