// Unit tests' writers that wait at a file the test holds: the performance counter moves only when
// the test moves it, and the test learns that a writer waits when it reads the counter; loggers
// of the module at one file, called through the entry.
#pragma once

#include "base/seams.h"
#include "entry/entry.h"
#include "platform/platform.h"
#include "support/host_fixture.h"
#include "support/module_reports.h"
#include "support/open_log_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace vidiv::test {

inline std::atomic<std::int64_t> counterMicroseconds{0};
inline std::atomic<int> waitingThreads{0};

// Each thread that reads the counter counts once: a file sink reads it when its line begins to
// wait, in the queue or at the file.
inline std::int64_t set_counter() {
    thread_local bool counted = false;
    if (!counted) {
        counted = true;
        ++waitingThreads;
    }
    return counterMicroseconds.load() * platform::performance_frequency() / 1000000;
}

class SetCounter {
public:
    SetCounter() {
        counterMicroseconds = 0;
        waitingThreads = 0;
        EXPECT_TRUE(seam_set("performance_counter", &set_counter));
    }
    ~SetCounter() { EXPECT_TRUE(seam_set("performance_counter", nullptr)); }
    SetCounter(const SetCounter&) = delete;
    SetCounter& operator=(const SetCounter&) = delete;
};

// The file held as another process holds it, until the hold goes.
class FileHold {
public:
    explicit FileHold(const std::u16string& path) { held_ = test::open_log_file(path, file_); }
    ~FileHold() { release(); }
    FileHold(const FileHold&) = delete;
    FileHold& operator=(const FileHold&) = delete;

    bool held() const { return held_; }
    void release() {
        if (held_) {
            platform::log_file_close(file_);
            held_ = false;
        }
    }

private:
    platform::LogFile file_{};
    bool held_ = false;
};

// The limit only turns a writer that never waits into a failure.
inline bool becomes_at_least(const std::atomic<int>& count, int wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (count.load() < wanted) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

class LoggersAtOneFile : public HostTest {
public:
    void TearDown() override {
        for (ObjectHandle& handle : loggers) {
            EXPECT_EQ(ModuleEntry(0, CALL_OBJ_DESTROY, &handle, 0), 1);
        }
        HostTest::TearDown();
    }

    ObjectHandle create(const char16_t* name) {
        ObjCreateArgs args{};
        args.name = name;
        EXPECT_EQ(ModuleEntry(0, CALL_OBJ_CREATE, &args, 0), 1);
        EXPECT_EQ(set(args.handle, u"format", u"$M"), 1);
        EXPECT_EQ(set(args.handle, u"filter", u"9"), 1);
        EXPECT_EQ(set(args.handle, u"file", directory.join(u"app.log")), 1);
        loggers.push_back(args.handle);
        return args.handle;
    }
    static std::int32_t set(ObjectHandle logger, const char16_t* name,
                            const std::u16string& value) {
        ValueAssign assignment{name, value.c_str()};
        return ModuleEntry(logger, CALL_OBJ_SET, &assignment, 0);
    }
    static std::int32_t log(ObjectHandle logger, const char16_t* text) {
        LogRecord record{};
        record.level = 5;
        record.format = text;
        return ModuleEntry(logger, CALL_LOG, &record, 0);
    }
    std::vector<std::string> lines(const std::string& name) const {
        std::istringstream content(directory.files()[name]);
        std::vector<std::string> found;
        for (std::string line; std::getline(content, line);) {
            found.push_back(line);
        }
        return found;
    }

    TempDir directory;
    std::vector<ObjectHandle> loggers;
};

} // namespace vidiv::test
