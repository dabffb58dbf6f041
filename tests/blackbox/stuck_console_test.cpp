// Black-box tests of a console that does not drain (Linux): standard output a full pipe that
// nobody reads, and a thread's console record blocked in its write. That record holds up only the
// calls that write to the console: another logger's file record, a create and a destroy, a
// property read and a settings change of the stuck logger itself, and a fork, whose child logs
// through the surviving logger and a new one, all complete. The scenario runs in a child of the
// test, so that the test's own standard output stays as it is; the child's bound is every step's.
#include "support/forked_child.h"
#include "support/host_fixture.h"
#include "support/message_logger.h"
#include "support/module_loader.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#if defined(__linux__)

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

using namespace vidiv::test;
using namespace std::chrono_literals;

constexpr int SKIPPED = 77;

// The kernel's word of what the thread waits in: its system call and the call's first argument.
bool in_console_write(long thread) {
    std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    std::string descriptor;
    in >> number >> descriptor;
    return number == SYS_write && descriptor == "0x1";
}

// Standard output a pipe that takes nothing more, its reader kept open and never read.
bool make_stdout_full() {
    int ends[2];
    if (pipe(ends) != 0 || fcntl(ends[1], F_SETFL, O_NONBLOCK) != 0) {
        return false;
    }
    const char block[4096] = {};
    while (write(ends[1], block, sizeof block) > 0) {
    }
    return fcntl(ends[1], F_SETFL, 0) == 0 && dup2(ends[1], STDOUT_FILENO) == STDOUT_FILENO;
}

// The exit code: 0, SKIPPED, or the step that failed. A step that hangs is the bound's.
int stuck_console_scenario(LoadedModule& module, const std::u16string& directory) {
    if (!make_stdout_full()) {
        return SKIPPED;
    }
    const ObjectHandle console = create_message_logger(module, u"con");
    std::atomic<long> writer{0};
    std::thread([&module, &writer, console] {
        writer = syscall(SYS_gettid);
        module.log(console, 5, u"stuck");
    }).detach();
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (writer.load() == 0 || !in_console_write(writer.load())) {
        if (std::chrono::steady_clock::now() > deadline) {
            return SKIPPED;
        }
        std::this_thread::yield();
    }

    const ObjectHandle other = create_message_logger(module, directory + u"/other.log");
    if (module.log(other, 5, u"other logger") != 1) {
        return 1;
    }
    ObjectHandle passing = create_message_logger(module, directory + u"/passing.log");
    if (passing == 0 || module.call(0, CALL_OBJ_DESTROY, &passing) != 1) {
        return 2;
    }
    char16_t file[8] = {};
    ValueQuery query{u"file", file, 8, 0};
    ValueAssign format{u"format", u"$L $M"};
    if (module.call(console, CALL_OBJ_GET, &query) != 1 || std::u16string(file) != u"con" ||
        module.call(console, CALL_OBJ_SET, &format) != 1) {
        return 3;
    }
    const pid_t child = fork();
    if (child == 0) {
        const ObjectHandle fresh = create_message_logger(module, directory + u"/fresh.log");
        const bool logged = module.log(other, 5, u"child, surviving") == 1 &&
                            module.log(fresh, 5, u"child, new") == 1;
        _exit(logged ? 0 : 1);
    }
    return child > 0 && bounded_exit_status(child) == 0 ? 0 : 4;
}

std::string content_of(const std::u16string& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(HostTest, ConsoleThatDoesNotDrainHoldsUpOnlyItsOwnWrites) {
    LoadedModule module;
    ASSERT_TRUE(module.loaded());
    const TempDir directory;
    const pid_t scenario = fork();
    ASSERT_GE(scenario, 0);
    if (scenario == 0) {
        _exit(stuck_console_scenario(module, directory.path()));
    }
    const int status = bounded_exit_status(scenario);
    if (status == SKIPPED) {
        GTEST_SKIP() << "no full standard output, or no word of the writer's system call";
    }
    EXPECT_EQ(status, 0) << "-1: a step hung; 1: another logger's record, 2: a create or "
                            "destroy, 3: a property of the stuck logger, 4: the fork";
    EXPECT_EQ(content_of(directory.join(u"other.log")), "other logger\nchild, surviving\n");
    EXPECT_EQ(content_of(directory.join(u"fresh.log")), "child, new\n");
}

} // namespace

#endif
