// Record writing: the file a file sink writes, as the sink keeps it: the normalised path of the
// expanded name in its own form and in the form the system's open takes, with that file's turn in
// this process, its turn across processes, what its opens found it to be and, when it is a
// stream, the stream kept open. Each line on its way to the file holds it as the sink does, so a
// sink that moves to another file while its lines are still being written lets go of it, and the
// last holder frees it.
#pragma once

#include "base/owned.h"
#include "platform/platform.h"
#include "writer/file_turns.h"
#include "writer/kept_stream.h"

#include <atomic>
#include <cstdint>

namespace vidiv {

// What the opens of a path found it to be: a path that was a regular file when last looked at
// is opened without a look at its kind and size (platform::LogFileLook::REGULAR_LATELY) while
// its lines have no size limit, for up to a second after the look, so that a device put in its
// place meanwhile is seen within a second (a FIFO refuses the file's write, which tells it at
// once). A failed open other than a busy one, a failed write and a write that found a stream
// look again.
class PathLook {
public:
    // The look of the next open for a line with `sizeLimit`.
    platform::LogFileLook next(std::int32_t sizeLimit) const {
        if (sizeLimit > 0 || !regular_ || platform::look_counter() >= lookAgainAt_) {
            return platform::LogFileLook::KIND_AND_SIZE;
        }
        return platform::LogFileLook::REGULAR_LATELY;
    }
    // After a successful open with `look`, of `file`.
    void opened(platform::LogFileLook look, const platform::LogFile& file) {
        if (look == platform::LogFileLook::KIND_AND_SIZE) {
            regular_ = file.regular;
            lookAgainAt_ = platform::look_counter() + platform::performance_frequency();
        } else if (!file.regular) {
            regular_ = false;
        }
    }
    void lookAgain() { regular_ = false; }

private:
    bool regular_ = false;
    // A look_counter() reading.
    std::int64_t lookAgainAt_ = 0;
};

class FileTarget {
public:
    // The target of `path` (normalised) with one hold, the caller's; null with errno ENOMEM when
    // it or its turn cannot be had.
    static FileTarget* make(OwnedText path);

    explicit FileTarget(OwnedText path) : path_(std::move(path)), logFilePath_(path_.get()) {}
    FileTarget(const FileTarget&) = delete;
    FileTarget& operator=(const FileTarget&) = delete;

    const char16_t* path() const { return path_.get(); }
    // The path in the form the system's open takes, made with the target.
    const platform::LogFilePath& logFilePath() const { return logFilePath_; }
    FileTurn& turn() const { return turn_.turn(); }
    // Used only by the holder of turn(), which is what keeps its writers apart.
    platform::FileTurnAcross& turnAcross() { return turnAcross_; }
    // The same: only the holder of turn() opens the file, so the look needs no lock.
    PathLook& look() { return look_; }
    KeptStream& kept() { return kept_; }

    void hold() { holds_.fetch_add(1, std::memory_order_relaxed); }
    // The last release frees the target.
    void release();

private:
    OwnedText path_;
    platform::LogFilePath logFilePath_;
    KeptFileTurn turn_;
    platform::FileTurnAcross turnAcross_;
    PathLook look_;
    KeptStream kept_;
    std::atomic<int> holds_{1};
};

// A line's hold of its target, from the line's preparation under the logger's lock until it is
// written.
class FileTargetHold {
public:
    FileTargetHold() = default;
    FileTargetHold(const FileTargetHold&) = delete;
    FileTargetHold& operator=(const FileTargetHold&) = delete;
    ~FileTargetHold() { reset(); }

    FileTarget* get() const { return target_; }
    // Holds `target` in place of the one held.
    void take(FileTarget* target) {
        target->hold();
        reset();
        target_ = target;
    }
    void reset() {
        if (target_ != nullptr) {
            target_->release();
            target_ = nullptr;
        }
    }

private:
    FileTarget* target_ = nullptr;
};

} // namespace vidiv
