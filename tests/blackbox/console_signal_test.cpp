// Black-box tests of the console sink at a standard output whose reader has gone (POSIX): a host
// that logs there, a child process of this program, keeps its SIGPIPE disposition, its signal mask
// and a SIGPIPE of its own that was pending, receives none from the module, and exits 0.
#include "blackbox/file_sink_fixture.h"
#include "support/child_process.h"

#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>
#endif

namespace {

using namespace vidiv::test;

#if !defined(_WIN32)

bool pipe_signal_in(const sigset_t& set) {
    return sigismember(&set, SIGPIPE) == 1;
}

bool pipe_signal_blocked() {
    sigset_t blocked;
    return pthread_sigmask(SIG_BLOCK, nullptr, &blocked) == 0 && pipe_signal_in(blocked);
}

bool pipe_signal_pending() {
    sigset_t pending;
    return sigpending(&pending) == 0 && pipe_signal_in(pending);
}

// What the host does with SIGPIPE before it logs. Its disposition stays the default, which ends
// the process: a signal that reached it unblocked would end the child with 141.
struct HostSignals {
    const char* name;
    bool blocked;
    bool pendingOfItsOwn;
};

const HostSignals HOST_SIGNALS[] = {
    {"neither blocked nor pending", false, false},
    {"blocked, none pending", true, false},
    {"blocked, one of its own pending", true, true},
};

// Standard output, for the time of the owner, a pipe whose reader has gone.
class ClosedStandardOutput {
public:
    ClosedStandardOutput() : saved_(dup(STDOUT_FILENO)) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            close(ends[0]);
            dup2(ends[1], STDOUT_FILENO);
            close(ends[1]);
        }
    }
    ~ClosedStandardOutput() {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
    ClosedStandardOutput(const ClosedStandardOutput&) = delete;
    ClosedStandardOutput& operator=(const ClosedStandardOutput&) = delete;

private:
    int saved_;
};

class ConsoleSignals : public FileSinkTest {
protected:
    // The child's part: each case in turn, checked once standard output is back.
    void logToClosedOutput();
};

void ConsoleSignals::logToClosedOutput() {
    ASSERT_TRUE(useFile(u"con"));
    for (const HostSignals& host : HOST_SIGNALS) {
        SCOPED_TRACE(host.name);
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        if (host.blocked) {
            ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr), 0);
        }
        if (host.pendingOfItsOwn) {
            ASSERT_EQ(pthread_kill(pthread_self(), SIGPIPE), 0);
        }
        std::int32_t results[2] = {-1, -1};
        {
            const ClosedStandardOutput closed;
            results[0] = log(u"nobody reads this\n");
            results[1] = log(u"nor this\n");
        }
        EXPECT_EQ(results[0], 1);
        EXPECT_EQ(results[1], 1);
        EXPECT_EQ(sent_reports(), SentReports{});
        EXPECT_EQ(pipe_signal_blocked(), host.blocked);
        EXPECT_EQ(pipe_signal_pending(), host.pendingOfItsOwn);
        struct sigaction action {};
        ASSERT_EQ(sigaction(SIGPIPE, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL);
        if (pipe_signal_pending()) {
            const timespec none{};
            EXPECT_EQ(sigtimedwait(&pipeSignal, nullptr, &none), SIGPIPE);
        }
        ASSERT_EQ(pthread_sigmask(SIG_UNBLOCK, &pipeSignal, nullptr), 0);
    }
}

TEST_F(ConsoleSignals, HostWhoseOutputHasNoReaderLogsOnAndKeepsItsSignals) {
    if (child_role() == "closed") {
        return logToClosedOutput();
    }
    ChildProcess child(ChildSetup{"closed", u"", ChildOutput::PIPE, u""});
    ASSERT_TRUE(child.started());
    const std::string output = child.readOutput();
    EXPECT_EQ(child.wait(), 0) << output;
}

#endif

} // namespace
