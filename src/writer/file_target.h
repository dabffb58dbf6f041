// Record writing: the file a file sink writes, as the sink keeps it: the normalised path of the
// expanded name, with that file's turn in this process, its turn across processes and, when it is
// a stream, the stream kept open. Each line
// on its way to the file holds it as the sink does, so a sink that moves to another file while
// its lines are still being written lets go of it, and the last holder frees it.
#pragma once

#include "base/owned.h"
#include "platform/platform.h"
#include "writer/file_turns.h"
#include "writer/kept_stream.h"

#include <atomic>

namespace vidiv {

class FileTarget {
public:
    // The target of `path` (normalised) with one hold, the caller's; null with errno ENOMEM when
    // it or its turn cannot be had.
    static FileTarget* make(OwnedText path);

    explicit FileTarget(OwnedText path) : path_(std::move(path)) {}
    FileTarget(const FileTarget&) = delete;
    FileTarget& operator=(const FileTarget&) = delete;

    const char16_t* path() const { return path_.get(); }
    FileTurn& turn() const { return turn_.turn(); }
    // Used only by the holder of turn(), which is what keeps its writers apart.
    platform::FileTurnAcross& turnAcross() { return turnAcross_; }
    KeptStream& kept() { return kept_; }

    void hold() { holds_.fetch_add(1, std::memory_order_relaxed); }
    // The last release frees the target.
    void release();

private:
    OwnedText path_;
    KeptFileTurn turn_;
    platform::FileTurnAcross turnAcross_;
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
