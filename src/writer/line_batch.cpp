// Record writing: the writing of a holder's batch (line_batch.h). Lines go out in groups: a group
// ends where a line reaches its own size limit, where the next line does not fit the buffer, or
// after each line into a pipe, which takes a line whole only by itself. A group of one line is
// written from its writer's own buffer, without a copy. A group whose write fails leaves nothing
// of it in a regular file, so each of its lines is answered with that failure.
#include "writer/line_batch.h"

#include "platform/platform.h"
#include "writer/file_wait.h"

#include <cerrno>
#include <cstring>

namespace vidiv {
namespace {

class Groups {
public:
    Groups(platform::LogFile& file, std::int64_t size, char* buffer)
        : file_(file), size_(size), buffer_(buffer) {}

    std::int64_t size() const { return size_; }
    void setSize(std::int64_t size) { size_ = size; }
    std::size_t bytes() const { return bytes_; }
    bool empty() const { return count_ == 0; }

    void add(WaitingLine& line) {
        if (count_ == 0) {
            first_ = &line;
        }
        ++count_;
        bytes_ += line.length;
    }

    // Writes the group and answers its lines; true when it was written.
    bool write() {
        const char* bytes = first_->bytes;
        if (count_ > 1) {
            char* at = buffer_;
            WaitingLine* line = first_;
            for (std::size_t index = 0; index < count_; ++index) {
                std::memcpy(at, line->bytes, line->length);
                at += line->length;
                line = index + 1 < count_ ? line->next : line;
            }
            bytes = buffer_;
        }
        std::int64_t roomWait = FILE_WAIT_BUDGET_MICROSECONDS;
        if (!file_.regular) {
            room_.startClock();
            roomWait = room_.microsecondsLeft();
        }
        const bool written = platform::log_file_write(file_, bytes, bytes_, roomWait);
        const int error = errno;
        WaitingLine* line = first_;
        for (std::size_t index = 0; index < count_; ++index) {
            line->written = written;
            line->error = written ? 0 : error;
            line = index + 1 < count_ ? line->next : line;
        }
        if (written && size_ >= 0) {
            size_ += static_cast<std::int64_t>(bytes_);
        }
        count_ = 0;
        bytes_ = 0;
        return written;
    }

private:
    platform::LogFile& file_;
    std::int64_t size_;
    char* buffer_;
    WaitingLine* first_ = nullptr;
    std::size_t count_ = 0;
    std::size_t bytes_ = 0;
    // The pipe's wait for room, one budget for the batch.
    FileWait room_;
};

} // namespace

BatchEnd write_groups(platform::LogFile& file, const char16_t* path, OpenedFile opened,
                      WaitingLine& first, std::size_t count, char* buffer) {
    Groups groups(file, opened.size, buffer);
    BatchEnd end;
    WaitingLine* line = &first;
    for (std::size_t index = 0; index < count; ++index) {
        if (index > 0) {
            line = line->next;
        }
        const bool limited = file.regular && line->sizeLimit > 0;
        if (limited && groups.size() < 0) {
            groups.setSize(platform::log_file_size(file));
        }
        if (limited && !opened.checked && groups.size() >= 0 &&
            (opened.waited || groups.size() >= line->sizeLimit)) {
            if (!platform::log_file_is_at(file, path)) {
                break;
            }
            opened.checked = true;
        }
        if (!groups.empty() &&
            (!file.regular || groups.bytes() + line->length > FileTurn::BATCH_BYTES)) {
            groups.write();
        }
        groups.add(*line);
        end.answered = index + 1;
        if (limited && groups.size() >= 0 &&
            groups.size() + static_cast<std::int64_t>(groups.bytes()) >= line->sizeLimit) {
            end.rotate = groups.write();
            end.backupCount = line->backupCount;
            return end;
        }
    }
    if (!groups.empty()) {
        groups.write();
    }
    return end;
}

} // namespace vidiv
