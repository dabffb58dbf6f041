// The event-log sink on POSIX against a real system-log daemon: rsyslogd in the foreground with a
// configuration of its own in a temporary directory, listening on a socket of its own, which the
// module reaches through the platform layer's test seam. Each level must arrive with the
// severity of its level, the logger's facility, a tag that the daemon parses, and the message
// text.
#include "base/text.h"
#include "logger/logger.h"
#include "platform/platform.h"
#include "support/host_fixture.h"
#include "support/system_log_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Runs a private rsyslogd for the test and compares the lines it writes with the levels sent.
// SetUp writes the configuration, starts the daemon, waits for its socket and then points the
// module at it; TearDown takes the path back first and ends the process after. The daemon works at
// its own pace, so its socket and its output are awaited by polling with within.
extern char** environ;

namespace vidiv {
namespace {

using namespace vidiv::test;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* RSYSLOGD = "/usr/sbin/rsyslogd";

// Tries the condition before looking at the clock, so it runs at least once even with a limit of
// zero. steady_clock keeps the limit right when the system's time is changed.
template <typename Condition> bool within(std::chrono::seconds limit, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// A file that is not there yet gives no lines, so polling can start before the daemon has made it.
std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class SystemLogDaemon : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (access(RSYSLOGD, X_OK) != 0) {
            GTEST_SKIP() << RSYSLOGD << " is not installed (Debian package rsyslog)";
        }
        const fs::path dir(directory.path());
        socket = dir / "log.sock";
        output = dir / "out.log";
        const fs::path config = dir / "rsyslog.conf";
        std::ofstream(config) << "global(workDirectory=\"" << dir.string() << "\")\n"
                              << "module(load=\"imuxsock\" SysSock.Use=\"off\")\n"
                              << "input(type=\"imuxsock\" Socket=\"" << socket.string()
                              << "\" CreatePath=\"on\")\n"
                              << "template(name=\"t\" type=\"string\" string=\""
                              << "%syslogseverity-text%|%syslogfacility-text%|%programname%|%msg%"
                              << "\\n\")\n"
                              << "*.* action(type=\"omfile\" file=\"" << output.string()
                              << "\" template=\"t\")\n";
        const std::string configPath = config.string();
        const std::string pidPath = (dir / "rsyslogd.pid").string();
        std::vector<char*> argv{const_cast<char*>(RSYSLOGD),
                                const_cast<char*>("-n"),
                                const_cast<char*>("-f"),
                                const_cast<char*>(configPath.c_str()),
                                const_cast<char*>("-i"),
                                const_cast<char*>(pidPath.c_str()),
                                nullptr};
        // Its output goes elsewhere than the test's, so that a daemon left behind by a crashed test
        // cannot keep the test runner waiting for the end of that output.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string daemonOutput = (dir / "rsyslogd.out").string();
        posix_spawn_file_actions_addopen(&actions, 1, daemonOutput.c_str(), O_WRONLY | O_CREAT,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int spawned = posix_spawn(&daemon, RSYSLOGD, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        ASSERT_TRUE(within(20s, [&] { return fs::exists(socket); })) << "no socket from rsyslogd";
        set_system_log_path(socket.c_str());
    }

    void TearDown() override {
        set_system_log_path(nullptr);
        if (daemon > 0) {
            kill(daemon, SIGTERM);
            waitpid(daemon, nullptr, 0);
        }
        HostTest::TearDown();
    }

    test::TempDir directory;
    fs::path socket;
    fs::path output;
    pid_t daemon = 0;
};

TEST_F(SystemLogDaemon, EachLevelArrivesWithTheSeverityAndTextOfItsEntry) {
    std::unique_ptr<libvqLog> logger = libvqLog::create();
    ASSERT_NE(logger, nullptr);
    // A write of "file", empty as before, opens the event source.
    const ValueAssign settings[] = {
        {u"format", u"$M \u00e9\r\n"}, {u"filter", u"9"}, {u"file", u""}};
    for (ValueAssign assignment : settings) {
        ASSERT_TRUE(logger->setProperty(&assignment));
    }

    const std::vector<std::pair<LogLevel, std::string>> expected = {
        {-1, "alert|user|VQ_log| Emergency: m-1 \xC3\xA9"},
        {0, "alert|user|VQ_log| Emergency: m0 \xC3\xA9"},
        {1, "alert|user|VQ_log| Emergency: m1 \xC3\xA9"},
        {2, "crit|user|VQ_log| Fatal error: m2 \xC3\xA9"},
        {3, "err|user|VQ_log| Error: m3 \xC3\xA9"},
        {4, "warning|user|VQ_log| Warning: m4 \xC3\xA9"},
        {5, "notice|user|VQ_log| Information: m5 \xC3\xA9"},
        {6, "info|user|VQ_log| Information: m6 \xC3\xA9"},
        {7, "info|user|VQ_log| Information: m7 \xC3\xA9"},
        {8, "debug|user|VQ_log| Debug: m8 \xC3\xA9"},
        {9, "debug|user|VQ_log| Low-level debug: m9 \xC3\xA9"},
    };
    std::vector<std::string> want;
    for (const auto& [level, line] : expected) {
        const std::string digits = std::to_string(level);
        const std::u16string message = u"m" + std::u16string(digits.begin(), digits.end());
        LogRecord record{};
        record.level = level;
        record.format = message.c_str();
        EXPECT_TRUE(logger->writeRecord(&record));
        want.push_back(line);
    }
    logger.reset();

    EXPECT_TRUE(within(20s, [&] { return lines_of(output).size() >= want.size(); }));
    EXPECT_EQ(lines_of(output), want);
}

// The tag follows each write of the identity, the facility each write of its own, from the next
// record on.
TEST_F(SystemLogDaemon, TheTagAndTheFacilityFollowTheirProperties) {
    std::unique_ptr<libvqLog> logger = libvqLog::create();
    ASSERT_NE(logger, nullptr);
    struct Step {
        ValueAssign change;
        std::string arrives;
    };
    const Step steps[] = {
        {{u"format", u"$M"}, "err|user|VQ_log| Error: r"},
        {{u"ident", u"billing"}, "err|user|billing| Error: r"},
        {{u"facility", u"local3"}, "err|local3|billing| Error: r"},
        {{u"ident", u""}, "err|local3|VQ_log| Error: r"},
        {{u"facility", u""}, "err|user|VQ_log| Error: r"},
    };
    // A write of "file", empty as before, opens the event source.
    ValueAssign noFile{u"file", u""};
    ASSERT_TRUE(logger->setProperty(&noFile));
    std::vector<std::string> want;
    for (Step step : steps) {
        ASSERT_TRUE(logger->setProperty(&step.change));
        LogRecord record{};
        record.level = 3;
        record.format = u"r";
        EXPECT_TRUE(logger->writeRecord(&record));
        want.push_back(step.arrives);
    }
    logger.reset();

    EXPECT_TRUE(within(20s, [&] { return lines_of(output).size() >= want.size(); }));
    EXPECT_EQ(lines_of(output), want);
}

} // namespace
} // namespace vidiv
