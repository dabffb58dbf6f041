// Black-box tests of the file sink at files that could keep an open or a write waiting, through
// the loaded module: a device takes every line and is never rotated; on POSIX a FIFO without a
// reader is reported at once, one with a reader gets each line whole, one whose reader does not
// read keeps a record waiting a bounded time only, and a file under another program's lease is
// busy rather than waited for until the lease breaks.
#include "blackbox/file_sink_fixture.h"
#include "support/bounded_call.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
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

#if !defined(_WIN32)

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
