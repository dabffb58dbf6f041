// Log files of the platform layer that are pipes (src/platform/posix/log_file.cpp): a FIFO whose
// reader has gone after the open fails the write with EPIPE, also when the open took it for a
// regular file, and the SIGPIPE that the write raises neither ends the process nor stays pending
// or blocked on the thread.
#include "platform/platform.h"

#include "support/host_fixture.h"
#include "support/open_log_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vidiv {
namespace {

bool pipe_signal_in(const sigset_t& set) {
    return sigismember(&set, SIGPIPE) == 1;
}

// The test program keeps SIGPIPE's default action, which ends it: a signal that got through
// would fail the test by ending the program. An open told that the path was a regular file lately
// takes the FIFO for one (its lock is had), and its write still goes to the reader as a stream's.
TEST(LogFilePipe, ReaderThatWentAwayFailsTheWriteWithEPIPE) {
    for (const platform::LogFileLook look :
         {platform::LogFileLook::KIND_AND_SIZE, platform::LogFileLook::REGULAR_LATELY}) {
        const int lookIndex = static_cast<int>(look);
        test::TempDir dir;
        const std::u16string path = dir.join(u"app.log");
        const std::string native = test::u8(path);
        ASSERT_EQ(mkfifo(native.c_str(), 0644), 0);
        const int reader = open(native.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        platform::LogFile file{};
        ASSERT_TRUE(test::open_log_file(path, file, look)) << lookIndex;
        EXPECT_EQ(file.regular, look == platform::LogFileLook::REGULAR_LATELY) << lookIndex;
        ASSERT_TRUE(platform::log_file_write(file, "read\n", 5, 10000)) << lookIndex;
        char bytes[8] = {};
        EXPECT_EQ(read(reader, bytes, sizeof bytes), 5) << lookIndex;
        EXPECT_EQ(std::string(bytes, 5), "read\n") << lookIndex;
        close(reader);

        errno = 0;
        EXPECT_FALSE(platform::log_file_write(file, "lost\n", 5, 10000)) << lookIndex;
        EXPECT_EQ(errno, EPIPE) << lookIndex;
        platform::log_file_close(file);

        sigset_t pending;
        ASSERT_EQ(sigpending(&pending), 0);
        EXPECT_FALSE(pipe_signal_in(pending)) << lookIndex;
        sigset_t blocked;
        ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &blocked), 0);
        EXPECT_FALSE(pipe_signal_in(blocked)) << lookIndex;
    }
}

} // namespace
} // namespace vidiv
