// Splits vqlog's standard input into lines (see line_reader.h).
#include "line_reader.h"

#include <algorithm>
#include <cstring>

namespace vqlog {

LineReader::LineReader(ReadFunction read, std::size_t chunkSize)
    : read_(std::move(read)), chunk_(chunkSize, '\0') {}

bool LineReader::refill() {
    start_ = 0;
    end_ = 0;
    if (atEnd_) {
        return false;
    }
    const long got = read_(chunk_.data(), chunk_.size(), error_);
    if (got <= 0) {
        atEnd_ = true;
        failed_ = got < 0;
        return false;
    }
    end_ = static_cast<std::size_t>(got);
    return true;
}

// A line that was cut keeps its last kept byte: its end lies beyond the cut.
std::string_view LineReader::finish(std::string_view line, std::size_t fullLength) {
    if (fullLength == line.size() && !line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

bool LineReader::next(std::string_view& line) {
    long_.clear();
    bool pending = false;       // bytes of this line have been seen
    std::size_t fullLength = 0; // before the cut
    for (;;) {
        if (start_ == end_ && !refill()) {
            if (failed_ || !pending) {
                return false;
            }
            line = finish(long_, fullLength);
            return true;
        }
        const char* from = chunk_.data() + start_;
        const std::size_t available = end_ - start_;
        const auto* newline = static_cast<const char*>(std::memchr(from, '\n', available));
        const std::size_t length =
            newline != nullptr ? static_cast<std::size_t>(newline - from) : available;
        if (newline != nullptr && !pending) {
            // The whole line lies in the chunk: no copy.
            start_ += length + 1;
            line = finish(std::string_view(from, std::min(length, LINE_KEEP)), length);
            return true;
        }
        const std::size_t room = LINE_KEEP - std::min(long_.size(), LINE_KEEP);
        long_.append(from, std::min(length, room));
        fullLength += length;
        pending = true;
        if (newline != nullptr) {
            start_ += length + 1;
            line = finish(long_, fullLength);
            return true;
        }
        start_ = end_;
    }
}

} // namespace vqlog
