// Test support: waits of the file sink of the lengths a test chooses, made as a file that another
// writer holds makes them. While a HeldFileWaits lives, the test holds the file, so each record to
// it waits out its budget and is lost (reported EACCES); the performance counter stands at the
// start of the wait for its first reading after arm() and at the chosen length after it. A file
// that the hold made goes with it.
#pragma once

#include "base/seams.h"
#include "platform/platform.h"
#include "support/open_log_file.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vidiv::test {

class HeldFileWaits {
public:
    explicit HeldFileWaits(const std::u16string& path)
        : path_(path), existed_(std::filesystem::exists(path_)) {
        held_ = test::open_log_file(path, holder_);
        static_cast<void>(seam_set("performance_counter", &reading));
    }
    ~HeldFileWaits() {
        static_cast<void>(seam_set("performance_counter", nullptr));
        if (held_) {
            platform::log_file_close(holder_);
        }
        if (!existed_) {
            std::filesystem::remove(path_);
        }
    }
    HeldFileWaits(const HeldFileWaits&) = delete;
    HeldFileWaits& operator=(const HeldFileWaits&) = delete;

    bool held() const { return held_; }
    // The next record to the file waits `milliseconds`: at least the budget of 10, which it then
    // spends at its first look at the clock.
    void arm(std::int64_t milliseconds) const {
        later.store(milliseconds * platform::performance_frequency() / 1000);
        started.store(false);
    }

private:
    static std::int64_t reading() { return started.exchange(true) ? later.load() : 0; }

    static inline std::atomic<bool> started{false};
    static inline std::atomic<std::int64_t> later{0};
    std::filesystem::path path_;
    bool existed_;
    platform::LogFile holder_{};
    bool held_ = false;
};

} // namespace vidiv::test
