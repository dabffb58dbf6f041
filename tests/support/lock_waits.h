// Test support for the lock suites (unit and black-box): waiting for a thread's or a process's
// observable state without making the outcome depend on timing.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace vidiv::test {

// Waits for `flag`; the limit only turns a hang into a failure, a working lock passes at once.
inline bool becomes_true(const std::atomic<bool>& flag) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!flag.load()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Waits for a file that another process creates; the limit only turns a hang into a failure.
inline bool file_appears(const std::u16string& path) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!std::filesystem::exists(std::filesystem::path(path))) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A short look that a thread which has asked for the lock is still held back.
inline bool stays_false(const std::atomic<bool>& flag) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 100ms;
    while (std::chrono::steady_clock::now() < deadline) {
        if (flag.load()) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return !flag.load();
}

} // namespace vidiv::test
