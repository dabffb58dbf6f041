// vqlog on POSIX: the standard streams through read(2) and write(2) (see ../system.h).
#include "closed_streams.h"
#include "system.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vqlog::sys {

namespace {

// Moves bytes through bare descriptors without a buffer of its own and turns errno into a reason
// for the caller. Calls interrupted by a signal are repeated. Standard input and output are first
// checked for having been closed at the start: their descriptors then hold /dev/null, which would
// pass for empty input or swallow the output without an error.
bool write_all(int descriptor, std::string_view text, std::string& error) {
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = std::strerror(errno);
            return false;
        }
        // write may take only a part: after 4096 of 10000 bytes, the loop goes on with the other
        // 5904.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

long read_input(char* buffer, std::size_t size, std::string& error) {
    if (stream_closed_at_start(0)) {
        error = "it is closed";
        return -1;
    }
    return read_stream(0, buffer, size, error);
}

long read_stream(Stream stream, char* buffer, std::size_t size, std::string& error) {
    for (;;) {
        const ssize_t got = read(static_cast<int>(stream), buffer, size);
        if (got >= 0) {
            return static_cast<long>(got);
        }
        if (errno != EINTR) {
            error = std::strerror(errno);
            return -1;
        }
    }
}

bool open_file(const std::string& path, Stream& stream, std::string& error) {
    // Close-on-exec keeps this file out of a command that vqlog starts.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor == -1) {
        error = std::strerror(errno);
        return false;
    }
    stream = descriptor;
    return true;
}

void close_stream(Stream stream) {
    close(static_cast<int>(stream));
}

bool write_output(std::string_view text, std::string& error) {
    if (stream_closed_at_start(1)) {
        error = "it is closed";
        return false;
    }
    return write_all(1, text, error);
}

void write_diagnostic(std::string_view text) {
    std::string ignored;
    // The result is dropped, so callers cannot tell when the text was cut short.
    write_all(2, text, ignored);
}

} // namespace vqlog::sys
