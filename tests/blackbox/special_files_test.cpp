// Black-box tests of the file sink at files that could keep an open or a write waiting, through
// the loaded module: a device takes every line and is never rotated; on POSIX a FIFO without a
// reader is reported at once, one with a reader gets each line whole, one whose reader does not
// read keeps a record waiting a bounded time only, and a file under another program's lease is
// busy rather than waited for until the lease breaks. A FIFO stays open across a logger's
// records, so an ordinary reader (cat) gets every line of several processes, until its reader
// goes, the settings change or the logger goes.
#include "blackbox/file_sink_fixture.h"
#include "support/bounded_call.h"

#include "support/child_process.h"
#include "support/forked_child.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#else
#include <windows.h>
#endif

namespace {

using namespace vidiv::test;
namespace fs = std::filesystem;

using SpecialFiles = FileSinkTest;

#if defined(_WIN32)
const std::u16string NULL_DEVICE = u"NUL";
#else
const std::u16string NULL_DEVICE = u"/dev/null";
#endif

// The size limit applies to regular files only: the device stays where it is, and no backup of
// it appears.
TEST_F(SpecialFiles, NullDeviceTakesEveryLineAndIsNeverRotated) {
    ASSERT_TRUE(useFile(NULL_DEVICE));
    ASSERT_TRUE(set(logger, u"maxfilesize", u"1"));
    ASSERT_TRUE(set(logger, u"maxfilenum", u"3"));
    for (const char16_t* line : {u"one", u"two", u"three"}) {
        EXPECT_EQ(log(line), 1);
    }
    EXPECT_EQ(sent_reports(), SentReports{});
    EXPECT_FALSE(fs::exists(fs::path(NULL_DEVICE + u".1")));
#if !defined(_WIN32)
    EXPECT_TRUE(fs::is_character_file(fs::path(NULL_DEVICE)));
#endif
}

#if defined(_WIN32)

// A pipe of one instance that the test serves. The open asks for the right to append, which a
// pipe does not take as a right to write: the record is refused, and the pipe is closed again
// rather than kept, so the server finds its client gone.
TEST_F(SpecialFiles, NamedPipeRefusesTheRecordAndIsNotKept) {
    const std::string id = std::to_string(GetCurrentProcessId());
    const std::u16string name = u"\\\\.\\pipe\\vidiv-test-" + std::u16string(id.begin(), id.end());
    const HANDLE server = CreateNamedPipeW(
        reinterpret_cast<const wchar_t*>(name.c_str()), PIPE_ACCESS_INBOUND,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(useFile(name));
    EXPECT_EQ(log(u"refused"), 0);
    EXPECT_EQ(sent_reports(), SentReports{named(EACCES, name)});
    DWORD available = 0;
    EXPECT_FALSE(PeekNamedPipe(server, nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
    CloseHandle(server);
    expectWritesOn();
}

#else

// A descriptor that the test holds and closes when it goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    ~Descriptor() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return descriptor_; }

private:
    int descriptor_;
};

class Fifos : public FileSinkTest {
protected:
    void SetUp() override {
        FileSinkTest::SetUp();
        fifo = dir.join(u"app.log");
        ASSERT_EQ(mkfifo(u8(fifo).c_str(), 0644), 0);
    }

    // The reader's end, opened without waiting for a writer.
    int openReader() const { return open(u8(fifo).c_str(), O_RDONLY | O_NONBLOCK); }

    // The log call on a thread of its own: a call that hung would not return here.
    std::int32_t logBounded(const char16_t* text) {
        std::int32_t result = -1;
        EXPECT_TRUE(returns_in_time([&] { result = log(text); }));
        return result;
    }

    void writeRecordsAsChild();

    std::u16string fifo;
};

// Everything that is in the pipe now.
std::string drain(int reader) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t got; (got = read(reader, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

TEST_F(Fifos, WithoutAReaderIsReportedAtOnce) {
    EXPECT_TRUE(useFile(fifo));
    EXPECT_EQ(logBounded(u"nobody reads"), 0);
    EXPECT_EQ(sent_reports(), SentReports{named(ENXIO, fifo)});
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"app.log"}));
    expectWritesOn();
}

// The reader gets each line whole, the longest one too (1023 units of three UTF-8 bytes). Another
// process that locks the FIFO does not keep the logger out, and the size limit renames nothing.
TEST_F(Fifos, WithAReaderGetsEachLineWhole) {
    const Descriptor reader(openReader());
    ASSERT_GE(reader.get(), 0);
    const Descriptor locker(open(u8(fifo).c_str(), O_WRONLY | O_NONBLOCK));
    ASSERT_GE(locker.get(), 0);
    ASSERT_EQ(flock(locker.get(), LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(useFile(fifo));
    ASSERT_TRUE(set(logger, u"maxfilesize", u"1"));
    ASSERT_TRUE(set(logger, u"maxfilenum", u"3"));
    const std::u16string longest(1023, u'\u20AC');
    EXPECT_EQ(logBounded(u"first"), 1);
    EXPECT_EQ(logBounded(longest.c_str()), 1);
    EXPECT_EQ(sent_reports(), SentReports{});
    EXPECT_EQ(drain(reader.get()), "first\n" + u8(longest) + "\n");
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"app.log"}));
}

// The logger keeps the FIFO open from its first line on: when the reader goes, the next record
// meets the gone reader (EPIPE) rather than a FIFO without one (ENXIO), and once a reader is
// back the record after opens the FIFO again.
TEST_F(Fifos, ReaderThatGoesIsReportedOnceAndTheFifoOpenedAgain) {
    {
        const Descriptor reader(openReader());
        ASSERT_GE(reader.get(), 0);
        ASSERT_TRUE(useFile(fifo));
        EXPECT_EQ(logBounded(u"read"), 1);
        EXPECT_EQ(drain(reader.get()), "read\n");
    }
    EXPECT_EQ(logBounded(u"reader gone"), 0);
    EXPECT_EQ(logBounded(u"no reader"), 0);
    EXPECT_EQ(sent_reports(), (SentReports{named(EPIPE, fifo), named(ENXIO, fifo)}));
    host_reset();
    const Descriptor reader(openReader());
    ASSERT_GE(reader.get(), 0);
    EXPECT_EQ(logBounded(u"new reader"), 1);
    EXPECT_EQ(logBounded(u"kept again"), 1);
    EXPECT_EQ(drain(reader.get()), "new reader\nkept again\n");
    EXPECT_EQ(sent_reports(), SentReports{});
}

// A fork while the logger keeps the FIFO does not wait for it, and the child writes to the FIFO
// through the same logger: the kept stream is no held file by the time the line is written.
TEST_F(Fifos, ForkWhileKeptNeitherWaitsNorLeavesTheStreamLocked) {
    const Descriptor reader(openReader());
    ASSERT_GE(reader.get(), 0);
    ASSERT_TRUE(useFile(fifo));
    EXPECT_EQ(logBounded(u"parent"), 1);
    const pid_t child = fork();
    if (child == 0) {
        _exit(log(u"child") == 1 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    EXPECT_EQ(bounded_exit_status(child), 0);
    EXPECT_EQ(logBounded(u"parent again"), 1);
    EXPECT_EQ(drain(reader.get()), "parent\nchild\nparent again\n");
}

// A reader sees the end of the FIFO (read() gives 0) only once no writer holds it: the logger
// holds it after its record and lets go when its file changes, when its sinks are reset for
// another setting that chooses them, or when it is destroyed.
TEST_F(Fifos, KeptUntilTheSettingsChangeOrTheLoggerGoes) {
    const std::u16string other = dir.join(u"other.log");
    const struct {
        const char* event;
        std::function<void()> letGo;
    } cases[] = {
        {"file changed", [&] { EXPECT_TRUE(useFile(other)); }},
        {"sinks reset", [&] { EXPECT_TRUE(set(logger, u"ident", u"renamed")); }},
        {"logger destroyed",
         [&] {
             EXPECT_EQ(module.call(0, CALL_OBJ_DESTROY, &logger), 1);
             std::erase(loggers, logger);
         }},
    };
    for (const auto& c : cases) {
        logger = create(u"kept");
        ASSERT_TRUE(set(logger, u"format", u"$M"));
        const Descriptor reader(openReader());
        ASSERT_GE(reader.get(), 0);
        ASSERT_TRUE(useFile(fifo));
        EXPECT_EQ(logBounded(u"kept"), 1) << c.event;
        EXPECT_EQ(drain(reader.get()), "kept\n") << c.event;
        char byte = 0;
        EXPECT_EQ(read(reader.get(), &byte, 1), -1) << c.event;
        EXPECT_EQ(errno, EAGAIN) << c.event;
        c.letGo();
        EXPECT_EQ(read(reader.get(), &byte, 1), 0) << c.event;
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

// `cat FIFO > OUTPUT`, ended (if it has not ended yet) and waited for when the owner goes.
class Cat {
public:
    Cat(const std::string& fifo, const std::string& output) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string program = "cat";
        std::string argument = fifo;
        char* arguments[] = {program.data(), argument.data(), nullptr};
        started_ = posix_spawnp(&process_, "cat", &actions, nullptr, arguments, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Cat() {
        if (started_ && !waited_) {
            kill(process_, SIGTERM);
            wait();
        }
    }
    Cat(const Cat&) = delete;
    Cat& operator=(const Cat&) = delete;

    bool started() const { return started_; }
    // cat's exit status, once it has read the FIFO to its end.
    int wait() {
        int status = -1;
        waited_ = waitpid(process_, &status, 0) == process_;
        return waited_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t process_ = -1;
    bool started_ = false;
    bool waited_ = false;
};

constexpr int WRITERS = 4;
constexpr int RECORDS_EACH = 2500;

// 64 bytes with the line feed, enough to show lines written in pieces; the pipe can hold them all.
constexpr int PIPE_BYTES = 1 << 20;

std::string record_of(int writer, int index) {
    std::ostringstream line;
    line << "writer " << writer << " record " << std::setw(4) << std::setfill('0') << index << ' '
         << std::string(42, static_cast<char>('a' + writer));
    return line.str();
}

// A writer process: its first record, then a byte into the FIFO "ready" beside the log FIFO to say
// that its logger holds the log FIFO, then the other records. The argument is the writer's number
// and the log FIFO's path.
void Fifos::writeRecordsAsChild() {
    const std::u16string argument = child_argument();
    const int writer = argument[0] - u'0';
    const std::u16string logFifo = argument.substr(1);
    ASSERT_TRUE(useFile(logFifo));
    for (int index = 0; index < RECORDS_EACH; ++index) {
        const std::string line = record_of(writer, index);
        ASSERT_EQ(log(std::u16string(line.begin(), line.end()).c_str()), 1) << index;
        if (index == 0) {
            const Descriptor ready(open((u8(logFifo) + ".ready").c_str(), O_WRONLY | O_CLOEXEC));
            ASSERT_EQ(write(ready.get(), "r", 1), 1);
        }
    }
}

// cat reads until no process holds the FIFO: the test holds it (the gate) until every writer's
// logger does, so that no writer can end before the others began; none holds it afterwards. The
// pipe is made large enough for every record, so that a reader which a busy machine runs late
// cannot keep a record waiting for room beyond its budget (another test shows that wait).
TEST_F(Fifos, CatGetsEveryRecordOfFourWriterProcesses) {
    if (child_role() == "fifo writer") {
        return writeRecordsAsChild();
    }
    const std::string output = u8(dir.join(u"out.txt"));
    const std::string ready = u8(fifo) + ".ready";
    ASSERT_EQ(mkfifo(ready.c_str(), 0644), 0);
    const Descriptor readyReader(open(ready.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_GE(readyReader.get(), 0);
    Cat cat(u8(fifo), output);
    ASSERT_TRUE(cat.started());
    int gateDescriptor = -1;
    ASSERT_TRUE(
        returns_in_time([&] { gateDescriptor = open(u8(fifo).c_str(), O_WRONLY | O_CLOEXEC); }));
    auto gate = std::make_unique<Descriptor>(gateDescriptor);
    ASSERT_GE(gate->get(), 0);
    ASSERT_GE(fcntl(gate->get(), F_SETPIPE_SZ, PIPE_BYTES), WRITERS * RECORDS_EACH * 64)
        << std::strerror(errno);
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int writer = 0; writer < WRITERS; ++writer) {
        writers.push_back(std::make_unique<ChildProcess>(ChildSetup{
            "fifo writer", std::u16string(1, static_cast<char16_t>(u'0' + writer)) + fifo}));
        ASSERT_TRUE(writers.back()->started());
    }
    for (int signalled = 0; signalled < WRITERS; ++signalled) {
        pollfd watched{readyReader.get(), POLLIN, 0};
        ASSERT_EQ(poll(&watched, 1, 30000), 1) << signalled << " writers began";
        char byte = 0;
        ASSERT_EQ(read(readyReader.get(), &byte, 1), 1);
    }
    gate.reset();
    for (auto& writer : writers) {
        EXPECT_EQ(writer->wait(), 0);
    }
    EXPECT_EQ(cat.wait(), 0);
    std::istringstream lines(read_file(dir.join(u"out.txt")));
    std::vector<std::vector<std::string>> got(WRITERS);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        const int writer = line.size() > 7 ? line[7] - '0' : -1;
        if (writer >= 0 && writer < WRITERS) {
            got[static_cast<std::size_t>(writer)].push_back(line);
        }
    }
    EXPECT_EQ(count, WRITERS * RECORDS_EACH);
    for (int writer = 0; writer < WRITERS; ++writer) {
        std::vector<std::string> expected;
        for (int index = 0; index < RECORDS_EACH; ++index) {
            expected.push_back(record_of(writer, index));
        }
        const auto& lines = got[static_cast<std::size_t>(writer)];
        EXPECT_TRUE(lines == expected)
            << "writer " << writer << ": " << lines.size() << " lines, not all of them in order";
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

// The test fills the pipe itself, so that it is full when the record comes: the record waits its
// budget, is reported and lost; once the reader has read, the next line arrives whole.
TEST_F(Fifos, ReaderThatDoesNotReadIsReportedAfterTheWait) {
    const Descriptor reader(openReader());
    ASSERT_GE(reader.get(), 0);
    {
        const Descriptor filler(open(u8(fifo).c_str(), O_WRONLY | O_NONBLOCK));
        ASSERT_GE(filler.get(), 0);
        while (write(filler.get(), "f", 1) == 1) {
        }
        ASSERT_EQ(errno, EAGAIN);
    }
    ASSERT_TRUE(useFile(fifo));
    EXPECT_EQ(logBounded(u"no room"), 0);
    EXPECT_EQ(sent_reports(), SentReports{named(EAGAIN, fifo)});
    const std::string filled = drain(reader.get());
    EXPECT_EQ(filled.find_first_not_of('f'), std::string::npos);
    host_reset();
    EXPECT_EQ(logBounded(u"room again"), 1);
    EXPECT_EQ(drain(reader.get()), "room again\n");
    EXPECT_EQ(sent_reports(), SentReports{});
}

// The lease holder is told of the break with SIGIO, which would end the test program.
class SigioIgnored {
public:
    SigioIgnored() : previous_(std::signal(SIGIO, SIG_IGN)) {}
    ~SigioIgnored() { std::signal(SIGIO, previous_); }
    SigioIgnored(const SigioIgnored&) = delete;
    SigioIgnored& operator=(const SigioIgnored&) = delete;

private:
    void (*previous_)(int);
};

// An open for writing waits for a read lease to break (45 s by default) unless it asks not to.
// The file counts as busy: reported after the budget like a held file, and written again once the
// lease is gone.
TEST_F(SpecialFiles, FileUnderALeaseIsBusyNotWaitedFor) {
    const std::u16string file = dir.join(u"app.log");
    dir.writeFile(u"app.log", "kept\n");
    const SigioIgnored ignored;
    const Descriptor holder(open(u8(file).c_str(), O_RDONLY));
    ASSERT_GE(holder.get(), 0);
    if (fcntl(holder.get(), F_SETLEASE, F_RDLCK) != 0) {
        GTEST_SKIP() << "no lease on this file system: " << std::strerror(errno);
    }
    ASSERT_TRUE(useFile(file));
    std::int32_t result = -1;
    ASSERT_TRUE(returns_in_time([&] { result = log(u"leased"); }));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sent_reports(), SentReports{named(EACCES, file)});
    ASSERT_EQ(fcntl(holder.get(), F_SETLEASE, F_UNLCK), 0);
    host_reset();
    EXPECT_EQ(log(u"free again"), 1);
    EXPECT_EQ(read_file(file), "kept\nfree again\n");
    EXPECT_EQ(sent_reports(), SentReports{});
}

#endif

} // namespace
