// What the open of a log file finds out about it (src/platform/posix/log_file.cpp): a regular file
// is held alone with the size it has once held, empty or not; a FIFO, a terminal and a device are
// neither held against another open, of the module or of any other program, nor given a size,
// and are streams that the sink keeps open; a regular file is not. A device that the open takes for
// a regular file (one with a size) is never rotated. An open that need not look looks all the same
// when the lock fails.
#include "platform/platform.h"
#include "util/rotation.h"

#include "support/host_fixture.h"
#include "support/open_log_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace vidiv {
namespace {

using platform::LogFile;

// The descriptors a case keeps open while it runs (a FIFO's reader, a terminal's master end).
class Kept {
public:
    Kept() = default;
    Kept(const Kept&) = delete;
    Kept& operator=(const Kept&) = delete;
    ~Kept() {
        for (const int descriptor : descriptors_) {
            close(descriptor);
        }
    }
    bool add(int descriptor) {
        if (descriptor >= 0) {
            descriptors_.push_back(descriptor);
        }
        return descriptor >= 0;
    }

private:
    std::vector<int> descriptors_;
};

TEST(LogFileKinds, RegularFileIsHeldWithItsSize) {
    for (const std::string content : {"", "abc"}) {
        test::TempDir dir;
        dir.writeFile(u"app.log", content);
        const std::u16string path = dir.join(u"app.log");
        LogFile file{};
        ASSERT_TRUE(test::open_log_file(path, file)) << content;
        EXPECT_TRUE(file.regular) << content;
        EXPECT_FALSE(file.stream) << content;
        EXPECT_EQ(file.size, static_cast<std::int64_t>(content.size())) << content;
        EXPECT_TRUE(platform::log_file_is_regular(file)) << content;
        LogFile second{};
        errno = 0;
        EXPECT_FALSE(test::open_log_file(path, second)) << content;
        EXPECT_EQ(errno, EBUSY) << content;
        platform::log_file_close(file);
    }
}

// Each kind under a name of the test's own, so that no other program's lock on a shared node can
// meet the test's. A device node needs the right to make one; without it that case is left out.
TEST(LogFileKinds, PipesTerminalsAndDevicesAreNeverHeld) {
    struct Case {
        const char* kind;
        bool (*make)(const std::string& path, Kept& kept);
    };
    const Case cases[] = {
        {"FIFO with a reader",
         [](const std::string& path, Kept& kept) {
             return mkfifo(path.c_str(), 0644) == 0 &&
                    kept.add(open(path.c_str(), O_RDONLY | O_NONBLOCK));
         }},
        {"terminal",
         [](const std::string& path, Kept& kept) {
             const int master = posix_openpt(O_RDWR | O_NOCTTY);
             return kept.add(master) && grantpt(master) == 0 && unlockpt(master) == 0 &&
                    symlink(ptsname(master), path.c_str()) == 0;
         }},
        {"null device",
         [](const std::string& path, Kept&) {
             return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         }},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::u16string path = dir.join(u"app.log");
        const std::string native = test::u8(path);
        Kept kept;
        if (!c.make(native, kept)) {
            ASSERT_EQ(errno, EPERM) << c.kind;
            continue;
        }
        LogFile file{};
        ASSERT_TRUE(test::open_log_file(path, file)) << c.kind;
        EXPECT_FALSE(file.regular) << c.kind;
        EXPECT_TRUE(file.stream) << c.kind;
        EXPECT_EQ(file.size, -1) << c.kind;
        EXPECT_FALSE(platform::log_file_is_regular(file)) << c.kind;
        LogFile second{};
        EXPECT_TRUE(test::open_log_file(path, second)) << c.kind;
        const int other = open(native.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
        EXPECT_TRUE(kept.add(other)) << c.kind;
        EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0) << c.kind;
        platform::log_file_close(second);
        platform::log_file_close(file);
    }
}

// An open told that the path was a regular file lately looks at nothing once it has the lock:
// a regular file is held alone, its size unknown. Where another open has the lock, it looks as
// any open does, so a FIFO whose lock another writer has is a stream, and a file is busy.
TEST(LogFileKinds, OpenOfAPathRegularLatelyLooksOnlyWhenTheLockFails) {
    const auto lately = platform::LogFileLook::REGULAR_LATELY;
    test::TempDir dir;
    dir.writeFile(u"app.log", "abc");
    const std::u16string path = dir.join(u"app.log");
    LogFile file{};
    ASSERT_TRUE(test::open_log_file(path, file, lately));
    EXPECT_TRUE(file.regular);
    EXPECT_FALSE(file.stream);
    EXPECT_EQ(file.size, -1);
    LogFile second{};
    errno = 0;
    EXPECT_FALSE(test::open_log_file(path, second, lately));
    EXPECT_EQ(errno, EBUSY);
    platform::log_file_close(file);

    const std::u16string fifo = dir.join(u"fifo");
    const std::string native = test::u8(fifo);
    Kept kept;
    ASSERT_EQ(mkfifo(native.c_str(), 0644), 0);
    ASSERT_TRUE(kept.add(open(native.c_str(), O_RDONLY | O_NONBLOCK)));
    const int locker = open(native.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_TRUE(kept.add(locker));
    ASSERT_EQ(flock(locker, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(test::open_log_file(fifo, file, lately));
    EXPECT_FALSE(file.regular);
    EXPECT_TRUE(file.stream);
    platform::log_file_close(file);
}

// A block device would be opened so; the test makes a null device node and tells the rotation
// that the open found it with content.
TEST(LogFileKinds, DeviceTakenForARegularFileIsNeverRotated) {
    test::TempDir dir;
    const std::u16string path = dir.join(u"app.log");
    if (mknod(test::u8(path).c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        ASSERT_EQ(errno, EPERM);
        GTEST_SKIP() << "no right to make a device node";
    }
    dir.writeFile(u"app.log.1", "backup");
    LogFile file{};
    ASSERT_TRUE(test::open_log_file(path, file));
    LogFile takenForRegular = file;
    takenForRegular.regular = true;
    takenForRegular.size = 100;
    EXPECT_TRUE(rotate_backups(path.c_str(), 3, &takenForRegular));
    platform::log_file_close(file);
    struct stat status;
    ASSERT_EQ(lstat(test::u8(path).c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(dir.entries(), (std::set<std::string>{"app.log", "app.log.1"}));
}

} // namespace
} // namespace vidiv
