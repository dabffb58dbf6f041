// The lines of vqlog's standard input: LF or CR LF ends a line, a last line without an end still
// counts, and a line of any length is one line. Caller: main.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vqlog {

// Reads up to size bytes: the count, 0 at the end of the input, -1 on an error (with a reason).
using ReadFunction = std::function<long(char* buffer, std::size_t size, std::string& error)>;

class LineReader {
public:
    // The bytes of a line beyond LINE_KEEP are read and dropped: the module's line holds far
    // fewer characters, and memory stays bounded whatever the input.
    static constexpr std::size_t LINE_KEEP = 1 << 20;

    explicit LineReader(ReadFunction read, std::size_t chunkSize = 1 << 16);

    // The next line without its end, valid until the next call; false at the end of the input
    // or on a read error (then failed()).
    bool next(std::string_view& line);
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }

private:
    bool refill();
    std::string_view finish(std::string_view line, std::size_t fullLength);

    ReadFunction read_;
    std::string chunk_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
    std::string error_;
    // A line that runs past the chunk, kept up to LINE_KEEP bytes.
    std::string long_;
};

} // namespace vqlog
