// The file sink's look at what its path is (src/writer/file_target.h, file_sink.cpp): a path that
// was a regular file is opened without a look at its kind for up to a second. A FIFO that
// replaces the file meanwhile is found by the first line written into it, which refuses the
// file's write, or by the look after a failed open, and the sink keeps it open from there on. The
// look's counter moves only when the test moves it.
#include "base/seams.h"
#include "base/text.h"
#include "platform/platform.h"
#include "settings/logger_settings.h"
#include "support/host_fixture.h"
#include "support/temp_dir.h"
#include "unit/sink_line.h"
#include "writer/file_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vidiv {
namespace {

std::atomic<std::int64_t> counterNow{0};

std::int64_t test_counter() {
    return counterNow;
}

class TestCounter {
public:
    TestCounter() {
        counterNow = 0;
        EXPECT_TRUE(seam_set("look_counter", &test_counter));
    }
    ~TestCounter() { EXPECT_TRUE(seam_set("look_counter", nullptr)); }
    TestCounter(const TestCounter&) = delete;
    TestCounter& operator=(const TestCounter&) = delete;
};

std::string read_available(int reader) {
    std::string bytes;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(reader, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Whether a writer holds the FIFO open: a reader that finds no bytes sees the end (0) only when
// none does.
bool writer_holds(int reader) {
    char byte = 0;
    return read(reader, &byte, 1) < 0 && errno == EAGAIN;
}

TEST(FileSinkPathLook, FifoThatReplacedTheFileIsKeptOnceLookedAt) {
    struct Case {
        const char* lookComesBack;
        bool secondPasses;
    };
    const Case cases[] = {{"at the first write", true}, {"after a failed open", false}};
    for (const Case& c : cases) {
        TestCounter counter;
        test::TempDir dir;
        const std::u16string path = dir.join(u"app.log");
        const std::string native = test::u8(path);
        LoggerSettings settings;
        settings.file = owned_copy(path.c_str());
        FileSink sink(settings);
        ASSERT_TRUE(test::write_line(sink, path.c_str(), u"to the file")) << c.lookComesBack;

        ASSERT_EQ(unlink(native.c_str()), 0);
        ASSERT_EQ(mkfifo(native.c_str(), 0644), 0);
        if (!c.secondPasses) {
            EXPECT_FALSE(test::write_line(sink, path.c_str(), u"no reader")) << c.lookComesBack;
        }
        const int reader = open(native.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
        if (c.secondPasses) {
            ASSERT_TRUE(test::write_line(sink, path.c_str(), u"within the second"));
            EXPECT_EQ(read_available(reader), "within the second\n");
            EXPECT_TRUE(writer_holds(reader));
            counterNow += platform::performance_frequency();
        }
        ASSERT_TRUE(test::write_line(sink, path.c_str(), u"looked at")) << c.lookComesBack;
        ASSERT_TRUE(test::write_line(sink, path.c_str(), u"kept")) << c.lookComesBack;
        EXPECT_EQ(read_available(reader), "looked at\nkept\n") << c.lookComesBack;
        EXPECT_TRUE(writer_holds(reader)) << c.lookComesBack;
        sink.close();
        EXPECT_FALSE(writer_holds(reader)) << c.lookComesBack;
        close(reader);
    }
}

} // namespace
} // namespace vidiv
