// The system log's one socket for the process (src/platform/posix/event_log.cpp) under loggers
// without a file, against a socket of the test in place of the system log's: an entry that finds
// the reader's queue full waits a bounded time and is reported, a restarted daemon gets the next
// entry, and many loggers under a low limit of descriptors share one socket.
#include "logger/logger.h"

#include "support/bounded_call.h"
#include "support/child_process.h"
#include "support/host_fixture.h"
#include "support/module_reports.h"
#include "support/system_log_socket.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace vidiv {
namespace {

using namespace vidiv::test;

std::string socket_path(const TempDir& dir) {
    return std::filesystem::path(dir.join(u"log.sock")).string();
}

// A logger without a file that sends the bare message.
std::unique_ptr<libvqLog> system_logger() {
    std::unique_ptr<libvqLog> logger = libvqLog::create();
    if (logger != nullptr) {
        for (ValueAssign assignment : {ValueAssign{u"format", u"$M"}, ValueAssign{u"file", u""}}) {
            EXPECT_TRUE(logger->setProperty(&assignment));
        }
    }
    return logger;
}

bool log(libvqLog& logger, const char16_t* text) {
    LogRecord record{};
    record.level = 5;
    record.format = text;
    return logger.writeRecord(&record);
}

// What a datagram of log() carries after its header.
std::string entry_text(const std::string& datagram) {
    const std::size_t header = datagram.find("]: Information: ");
    return header == std::string::npos ? "<not an entry: " + datagram + ">"
                                       : datagram.substr(header + 16);
}

// A logger without a file whose first record reached the daemon, the test's socket.
class SystemLogSocketTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(daemon.bound());
        logger = system_logger();
        ASSERT_NE(logger, nullptr);
        ASSERT_TRUE(log(*logger, u"first"));
        ASSERT_EQ(entry_text(daemon.receive()), "first");
    }
    void TearDown() override {
        logger.reset();
        HostTest::TearDown();
    }

    TempDir dir;
    SystemLogSocket daemon{socket_path(dir)};
    std::unique_ptr<libvqLog> logger;
};

// The test fills the reader's queue itself, from a socket of its own, so that it is full when the
// record comes: the record waits its budget, is reported with the socket's path and lost; once
// the reader has read, the next record arrives.
TEST_F(SystemLogSocketTest, EntryThatFindsTheQueueFullIsReportedAfterTheWait) {
    const int filler = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(filler, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    daemon.path().copy(address.sun_path, sizeof address.sun_path - 1);
    int filled = 0;
    while (filled < 100000 &&
           sendto(filler, "f", 1, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address),
                  sizeof address) == 1) {
        ++filled;
    }
    ASSERT_EQ(errno, EAGAIN);
    close(filler);

    host_reset();
    bool sent = true;
    ASSERT_TRUE(returns_in_time([&] { sent = log(*logger, u"no room"); }));
    EXPECT_FALSE(sent);
    const std::u16string path = std::filesystem::path(daemon.path()).u16string();
    EXPECT_EQ(sent_reports(), (SentReports{{EAGAIN, u"[vqlog] ('" + path + u"')"}}));
    EXPECT_EQ(daemon.drain(), std::vector<std::string>(static_cast<std::size_t>(filled), "f"));

    host_reset();
    EXPECT_TRUE(log(*logger, u"room again"));
    EXPECT_EQ(entry_text(daemon.receive()), "room again");
    EXPECT_EQ(sent_reports(), SentReports{});
}

// The daemon's socket goes and a new one is bound at its path: the record after it arrives there,
// and while no daemon listens a record is lost without a report, as the system log's are.
TEST_F(SystemLogSocketTest, RestartedDaemonGetsTheNextEntry) {
    daemon.stop();
    EXPECT_TRUE(log(*logger, u"while it is down"));
    daemon.start();
    ASSERT_TRUE(daemon.bound());
    EXPECT_TRUE(log(*logger, u"after the restart"));
    EXPECT_TRUE(log(*logger, u"and on"));
    EXPECT_EQ(daemon.drain().size(), 2u);
    EXPECT_EQ(sent_reports(), SentReports{});
}

// The child's part: loggers far more than the descriptors it may have, opened from several
// threads at once, each logging one record that the child's own socket reads in turn.
void many_loggers_under_a_low_limit() {
    constexpr int LOGGERS = 200;
    constexpr int THREADS = 4;
    const rlimit limit{64, 64};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    TempDir dir;
    SystemLogSocket reader(socket_path(dir));
    ASSERT_TRUE(reader.bound());
    std::vector<std::unique_ptr<libvqLog>> loggers(LOGGERS);
    {
        std::vector<std::jthread> openers;
        for (int thread = 0; thread < THREADS; ++thread) {
            openers.emplace_back([&loggers, thread] {
                for (int at = thread; at < LOGGERS; at += THREADS) {
                    loggers[static_cast<std::size_t>(at)] = system_logger();
                }
            });
        }
    }
    for (int at = 0; at < LOGGERS; ++at) {
        ASSERT_NE(loggers[static_cast<std::size_t>(at)], nullptr) << at;
        const std::string digits = std::to_string(at);
        const std::u16string text = u"logger " + std::u16string(digits.begin(), digits.end());
        EXPECT_TRUE(log(*loggers[static_cast<std::size_t>(at)], text.c_str())) << at;
        EXPECT_EQ(entry_text(reader.receive()), u8(text)) << at;
    }
    EXPECT_EQ(sent_reports(), SentReports{});
    const std::string file = std::filesystem::path(dir.join(u"still.txt")).string();
    const int opened = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(opened, 0) << "no descriptor left for a file";
    close(opened);
}

using SystemLogDescriptors = HostTest;

TEST_F(SystemLogDescriptors, ManyLoggersUnderALowDescriptorLimitAllLog) {
    if (child_role() == "limited") {
        return many_loggers_under_a_low_limit();
    }
    ChildProcess child(ChildSetup{"limited", u"", ChildOutput::PIPE, u""});
    ASSERT_TRUE(child.started());
    const std::string output = child.readOutput();
    EXPECT_EQ(child.wait(), 0) << output;
}

} // namespace
} // namespace vidiv
