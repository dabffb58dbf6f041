// Log files of the platform layer (src/platform/*/log_file.cpp) on a real temporary directory:
// a held file refuses every other open, from this process and from another one, until it is
// closed; bytes arrive exactly; size; renaming and deleting the held file; the errors of a path
// that cannot be opened.
#include "platform/platform.h"

#include "support/child_process.h"
#include "support/lock_waits.h"
#include "support/open_log_file.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

namespace vidiv {
namespace {

using platform::LogFile;
using test::ChildProcess;
using test::TempDir;

namespace fs = std::filesystem;

// Binary mode keeps "\r\n" and other bytes as they are on disk. A file that cannot be opened reads
// as an empty string, so a caller that must tell the two apart has to check that the file exists
// first.
std::string content_of(const std::u16string& path) {
    std::ifstream file{fs::path(path), std::ios::binary};
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Appears at once with its content, for a process that polls for it.
void publish(const std::u16string& path, const std::string& content) {
    // The text goes to a side name first. The unnamed stream is destroyed, and so flushed and
    // closed, at the end of its statement, before the rename shows the finished file to the
    // polling process.
    const fs::path partial = fs::path(path + u".partial");
    std::ofstream{partial, std::ios::binary} << content;
    fs::rename(partial, fs::path(path));
}

// The length comes from the string, not from a terminator, so a text with a NUL inside is written
// whole.
bool write_text(LogFile file, const std::string& text) {
    return platform::log_file_write(file, text.data(), text.size(), 0);
}

TEST(LogFile, HeldFileRefusesASecondOpenUntilClosed) {
    TempDir dir;
    const std::u16string path = dir.join(u"app.log");
    LogFile first{};
    ASSERT_TRUE(test::open_log_file(path, first));
    LogFile second{};
    // Cleared so that the EBUSY below can come only from the second open and not from an earlier
    // call.
    errno = 0;
    EXPECT_FALSE(test::open_log_file(path, second));
    EXPECT_EQ(errno, EBUSY);
    platform::log_file_close(first);
    ASSERT_TRUE(test::open_log_file(path, second));
    platform::log_file_close(second);
}

// The child holds the file until the parent has seen its open refused.
TEST(LogFile, FileHeldByAnotherProcessIsBusy) {
    // Parent and child run this same test body: the child is started with the role "hold" and the
    // directory as its argument, and must return before the parent's part below.
    if (test::child_role() == "hold") {
        const std::u16string dirPath = test::child_argument();
        const std::u16string path = dirPath + platform::PATH_SEPARATOR + u"app.log";
        LogFile file{};
        const bool held = test::open_log_file(path, file);
        // The outcome is published before the assertion, so that a failed open reaches the parent
        // as "0" at once instead of leaving it to wait for a file that never appears.
        publish(dirPath + platform::PATH_SEPARATOR + u"held", held ? "1" : "0");
        ASSERT_TRUE(held);
        // An expectation, not an assertion: if the release never comes, the test fails but the
        // file is still closed.
        EXPECT_TRUE(test::file_appears(dirPath + platform::PATH_SEPARATOR + u"release"));
        platform::log_file_close(file);
        return;
    }
    // Declared before the child, so the directory is destroyed after the ChildProcess object that
    // works in it.
    TempDir dir;
    const std::u16string path = dir.join(u"app.log");
    ChildProcess child({"hold", dir.path()});
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(test::file_appears(dir.join(u"held")));
    ASSERT_EQ(content_of(dir.join(u"held")), "1");
    LogFile file{};
    errno = 0;
    EXPECT_FALSE(test::open_log_file(path, file));
    EXPECT_EQ(errno, EBUSY);
    publish(dir.join(u"release"), "");
    // The wait comes before the next open because only the end of the child makes certain that its
    // close has happened.
    EXPECT_EQ(child.wait(), 0);
    ASSERT_TRUE(test::open_log_file(path, file));
    platform::log_file_close(file);
}

// The range lock must not keep out its own holder; an existing file is appended to.
TEST(LogFile, BytesArriveExactlyAndTheSizeFollows) {
    TempDir dir;
    const std::u16string path = dir.join(u"app.log");
    dir.writeFile(u"app.log", "old\n");
    // The length is given because the text holds a NUL, where the constructor would otherwise
    // stop: 4 letters, "\r\n", the NUL, three high bytes and "\n" make 11.
    const std::string bytes("line\r\n\0\xC3\xA9\xFF\n", 11);
    LogFile file{};
    ASSERT_TRUE(test::open_log_file(path, file));
    EXPECT_TRUE(file.regular);
    EXPECT_FALSE(file.stream);
    platform::log_file_lock_range(file);
    EXPECT_EQ(platform::log_file_size(file), 4);
    EXPECT_TRUE(write_text(file, bytes));
    // The 4 bytes already in the file count too: 4 + 11 = 15, and with the large text 15 + 100000
    // = 100015.
    EXPECT_EQ(platform::log_file_size(file), 15);
    const std::string large(100000, 'x');
    EXPECT_TRUE(write_text(file, large));
    EXPECT_EQ(platform::log_file_size(file), 100015);
    // An empty write succeeds even with a null pointer, and the content check below shows that it
    // adds nothing.
    EXPECT_TRUE(platform::log_file_write(file, nullptr, 0, 0));
    platform::log_file_close(file);
    // Read only after the close, since on Windows a held file cannot be opened a second time to
    // look at it.
    EXPECT_EQ(content_of(path), "old\n" + bytes + large);
}

TEST(LogFile, HeldFileMovesToANewNameAndKeepsTakingWrites) {
    TempDir dir;
    const std::u16string path = dir.join(u"app.log");
    const std::u16string backup = dir.join(u"app.log.1");
    LogFile file{};
    ASSERT_TRUE(test::open_log_file(path, file));
    EXPECT_TRUE(platform::log_file_is_at(file, path.c_str()));
    EXPECT_TRUE(write_text(file, "before\n"));
    // The file is not closed for the rename: the same LogFile goes on taking writes afterwards.
    ASSERT_TRUE(platform::log_file_rename(file, path.c_str(), backup.c_str()));
    EXPECT_EQ(platform::path_status(path.c_str()), platform::PathKind::MISSING);
#ifndef _WIN32
    // Windows keeps everyone else away from a held file, so its name cannot change under it.
    EXPECT_FALSE(platform::log_file_is_at(file, path.c_str()));
    // The check follows the open file and not the name it was opened under, so after the rename it
    // matches only the backup path.
    EXPECT_TRUE(platform::log_file_is_at(file, backup.c_str()));
#endif
    EXPECT_TRUE(write_text(file, "after\n"));
    // Still held under its new name.
    LogFile other{};
    errno = 0;
    EXPECT_FALSE(test::open_log_file(backup, other));
    EXPECT_EQ(errno, EBUSY);
    platform::log_file_close(file);
    // One file with both texts: the write after the rename went to the moved file and did not
    // bring app.log back.
    EXPECT_EQ(dir.files(), (std::map<std::string, std::string>{{"app.log.1", "before\nafter\n"}}));
}

TEST(LogFile, RenameNeverReplacesAnExistingFile) {
    TempDir dir;
    const std::u16string path = dir.join(u"app.log");
    const std::u16string backup = dir.join(u"app.log.1");
    dir.writeFile(u"app.log.1", "backup");
    LogFile file{};
    ASSERT_TRUE(test::open_log_file(path, file));
    EXPECT_TRUE(write_text(file, "live"));
    errno = 0;
    // A plain POSIX rename would silently replace the target, so the refusal has to come from
    // log_file_rename itself. It must leave both files and the held one's name as they were.
    EXPECT_FALSE(platform::log_file_rename(file, path.c_str(), backup.c_str()));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(platform::log_file_is_at(file, path.c_str()));
    platform::log_file_close(file);
    EXPECT_EQ(dir.files(),
              (std::map<std::string, std::string>{{"app.log", "live"}, {"app.log.1", "backup"}}));
}

TEST(LogFile, HeldFileCanBeDeletedAndIsGoneOnceClosed) {
    TempDir dir;
    const std::u16string path = dir.join(u"app.log");
    LogFile file{};
    ASSERT_TRUE(test::open_log_file(path, file));
    EXPECT_TRUE(write_text(file, "gone"));
    EXPECT_TRUE(platform::log_file_delete(file, path.c_str()));
    platform::log_file_close(file);
    // Checked only after the close, because Windows may keep the name of a deleted file until its
    // last handle is closed.
    EXPECT_EQ(platform::path_status(path.c_str()), platform::PathKind::MISSING);
    ASSERT_TRUE(test::open_log_file(path, file));
    // The path opens as a new file: the 4 bytes of "gone" do not come back.
    EXPECT_EQ(platform::log_file_size(file), 0);
    platform::log_file_close(file);
}

TEST(LogFile, OpenFailsWithTheSystemsReason) {
    TempDir dir;
    std::filesystem::create_directory(fs::path(dir.join(u"directory")));
    dir.writeFile(u"file", "");
    struct Case {
        std::u16string relative;
        int error;
    };
    // Each path fails for a reason of its own: a parent that does not exist, a directory in place
    // of a file, and a plain file used as a directory. The system decides the code, so a directory
    // gives EACCES on Windows and EISDIR elsewhere.
    const Case cases[] = {
        {u"missing/app.log", ENOENT},
#ifdef _WIN32
        {u"directory", EACCES},
#else
        {u"directory", EISDIR},
        {u"file/app.log", ENOTDIR},
#endif
    };
    for (const Case& c : cases) {
        LogFile file{};
        // Reset for each case, so that the error left by the case before cannot pass for this
        // one's.
        errno = 0;
        EXPECT_FALSE(test::open_log_file(dir.join(c.relative), file))
            << fs::path(c.relative).string();
        EXPECT_EQ(errno, c.error) << fs::path(c.relative).string();
    }
}

} // namespace
} // namespace vidiv
