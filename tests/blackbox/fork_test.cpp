// Black-box tests of fork() without exec (POSIX): while threads of the host log through a logger,
// the host forks again and again; each child logs through that logger and through a new one, and
// exits. No child hangs on a lock that a thread of its parent held at the fork, none inherits a
// log file that a thread of its parent held open, and the parent loses nothing that it was
// answered 1 for. Each process writes a file of its own ("$p"), so that
// no writer waits for another process and no report reaches the host, whose own locks are not the
// module's to keep across a fork.
#include "support/forked_child.h"
#include "support/host_fixture.h"
#include "support/message_logger.h"
#include "support/module_loader.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace vidiv::test;
using namespace std::chrono_literals;

constexpr int FORKS = 10;
constexpr int THREADS = 4;

// Whether none of this process's descriptors names a file in the directory (Linux; elsewhere
// nothing is known and none is found).
bool no_descriptor_in(const std::u16string& directory) {
    const std::filesystem::path prefix = std::filesystem::path(directory);
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", failed)) {
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), failed);
        if (!failed && target.parent_path() == prefix) {
            return false;
        }
    }
    return true;
}

// Every line of every file in the directory.
std::vector<std::string> lines_in(const std::u16string& directory) {
    std::vector<std::string> lines;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(directory))) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(HostTest, ChildrenOfALoggingHostLogThroughOldAndNewLoggers) {
    LoadedModule module;
    ASSERT_TRUE(module.loaded());
    const TempDir directory;
    const std::u16string file = directory.join(u"forked-$p.log");
    ObjectHandle logger = create_message_logger(module, file);
    ASSERT_NE(logger, 0u);

    std::atomic<bool> stop{false};
    std::atomic<long> accepted{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < THREADS; ++thread) {
        threads.emplace_back([&] {
            while (!stop) {
                accepted += module.log(logger, 5, u"parent") == 1 ? 1 : 0;
            }
        });
    }
    std::vector<int> statuses;
    for (int fork = 0; fork < FORKS; ++fork) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A file held by a writer of the parent at the fork would stay locked in the child.
            const bool inherited = !no_descriptor_in(directory.path());
            const bool old = module.log(logger, 5, u"child through the old logger") == 1;
            const ObjectHandle fresh = create_message_logger(module, file);
            const bool made = fresh != 0 && module.log(fresh, 5, u"child through a new one") == 1;
            _exit(inherited ? 2 : old && made ? 0 : 1);
        }
        statuses.push_back(bounded_exit_status(child));
    }
    stop = true;
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(statuses, std::vector<int>(FORKS, 0))
        << "-1: a child hung or died; 2: it inherited an open log file";
    long parentLines = 0;
    long oldLines = 0;
    long newLines = 0;
    for (const std::string& line : lines_in(directory.path())) {
        parentLines += line == "parent" ? 1 : 0;
        oldLines += line == "child through the old logger" ? 1 : 0;
        newLines += line == "child through a new one" ? 1 : 0;
    }
    EXPECT_EQ(parentLines, accepted.load());
    EXPECT_EQ(oldLines, FORKS);
    EXPECT_EQ(newLines, FORKS);
    module.call(0, CALL_OBJ_DESTROY, &logger);
}

} // namespace

#endif
