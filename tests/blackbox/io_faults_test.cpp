// Black-box tests of the file sink's faults, through the loaded module: files that cannot be
// opened or written (a directory in the way, a path through a file, a name too long for the file
// system, a full disk, a read-only directory) are reported with their errno, and backups that
// cannot move leave the lines in the live file; after each the tree holds what it held and the
// logger writes its next record. The full disk and the read-only directory are file systems of
// the test's own (tests/support/private_mount.h), POSIX only, as root.
#include "blackbox/file_sink_fixture.h"
#include "support/private_mount.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

using namespace vidiv::test;
namespace fs = std::filesystem;

#if defined(_WIN32)
constexpr bool WINDOWS = true;
#else
constexpr bool WINDOWS = false;
#endif

using IoFaults = FileSinkTest;

void write_file(const std::u16string& path, const std::string& content) {
    std::ofstream(fs::path(path), std::ios::binary) << content;
}

// How a failed record is reported: its errno, and whether the text names the file.
struct Answer {
    int code;
    bool namesTheFile;
};

struct OpenFault {
    const char* what;
    // Puts the obstacle into the directory `at` and returns the file setting that meets it.
    std::function<std::u16string(const std::u16string& at)> prepare;
    Answer posix;
    Answer windows;
};

// The current directory for the time of a case whose file name is relative.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const fs::path& to) : previous_(fs::current_path()) {
        fs::current_path(to);
    }
    ~CurrentDirectory() { fs::current_path(previous_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    fs::path previous_;
};

TEST_F(IoFaults, FilesThatCannotBeOpenedAreReportedWithTheirErrno) {
    const OpenFault cases[] = {
        {"a directory where the file should be",
         [](const std::u16string& at) {
             fs::create_directories(fs::path(at + u"/app.log"));
             write_file(at + u"/app.log/inside", "kept");
             return at + u"/app.log";
         },
         {EISDIR, true},
         {EACCES, true}},
        {"a path through a file",
         [](const std::u16string& at) {
             write_file(at + u"/a.log", "a file");
             return at + u"/a.log/b.log";
         },
         {ENOTDIR, false},
         {ENOTDIR, false}},
        // Relative to the current directory, so that the name is one level of 259 characters.
        // Windows takes it as the name of no file (Wine: the path is not found).
        {"a file name of 259 characters",
         [](const std::u16string&) { return std::u16string(259, u'n'); },
         {ENAMETOOLONG, true},
         {ENOENT, true}},
    };
    for (const OpenFault& fault : cases) {
        SCOPED_TRACE(fault.what);
        const std::u16string at = dir.join(u"case");
        fs::remove_all(fs::path(at));
        fs::create_directory(fs::path(at));
        const std::u16string file = fault.prepare(at);
        const Answer answer = WINDOWS ? fault.windows : fault.posix;
        const auto before = dir.entries();
        {
            const CurrentDirectory inCase{fs::path(at)};
            host_reset();
            ASSERT_TRUE(useFile(file));
            EXPECT_EQ(log(u"lost"), 0);
            EXPECT_EQ(sent_reports(), SentReports{answer.namesTheFile ? named(answer.code, file)
                                                                      : unnamed(answer.code)});
            EXPECT_EQ(log(u"lost again"), 0);
        }
        EXPECT_EQ(dir.entries(), before);
        expectWritesOn();
    }
}

// Backups that cannot move: directories hold the names of both backups that maxfilenum 2 allows,
// so the older cannot be deleted (a directory is no file) and neither can take the next name. The
// live file stays where it is and goes on growing, and no record is lost or reported.
TEST_F(IoFaults, BackupsThatCannotMoveLeaveTheLinesInTheLiveFile) {
    const std::u16string live = dir.join(u"app.log");
    for (const char16_t* backup : {u"app.log.1", u"app.log.2"}) {
        fs::create_directory(fs::path(dir.join(backup)));
        dir.writeFile(std::u16string(backup) + u"/inside", "kept");
    }
    const auto before = dir.entries();
    ASSERT_TRUE(useFile(live));
    ASSERT_TRUE(set(logger, u"maxfilesize", u"1"));
    ASSERT_TRUE(set(logger, u"maxfilenum", u"2"));
    for (const char16_t* line : {u"one", u"two", u"three"}) {
        EXPECT_EQ(log(line), 1);
    }
    EXPECT_EQ(read_file(live), "one\ntwo\nthree\n");
    auto after = before;
    after.insert("app.log");
    EXPECT_EQ(dir.entries(), after);
    EXPECT_EQ(sent_reports(), SentReports{});
}

// A backup that another program keeps open: Windows renames no file that is open without leave to
// delete it, so the older backups cannot move up and the live file stays (and grows); POSIX moves
// open files freely, so the rotation goes on as ever. Either way no record is lost or reported.
TEST_F(IoFaults, BackupHeldOpenByAnotherProgram) {
    const std::u16string live = dir.join(u"app.log");
    dir.writeFile(u"app.log.1", "old\n");
    std::ofstream holder(fs::path(dir.join(u"app.log.1")), std::ios::app);
    ASSERT_TRUE(holder.is_open());
    ASSERT_TRUE(useFile(live));
    ASSERT_TRUE(set(logger, u"maxfilesize", u"1"));
    ASSERT_TRUE(set(logger, u"maxfilenum", u"3"));
    EXPECT_EQ(log(u"one"), 1);
    EXPECT_EQ(log(u"two"), 1);
    holder.close();
    if (WINDOWS) {
        EXPECT_EQ(read_file(live), "one\ntwo\n");
        EXPECT_EQ(read_file(dir.join(u"app.log.1")), "old\n");
        EXPECT_EQ(dir.entries(), (std::set<std::string>{"app.log", "app.log.1"}));
    } else {
        EXPECT_EQ(read_file(dir.join(u"app.log.1")), "two\n");
        EXPECT_EQ(read_file(dir.join(u"app.log.2")), "one\n");
        EXPECT_EQ(dir.entries(), (std::set<std::string>{"app.log.1", "app.log.2"}));
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

// A disk of 64 KiB, filled up: the record's write fails with ENOSPC and names the file; the
// logger writes again once there is room.
TEST_F(IoFaults, FullDiskIsReportedWithENOSPC) {
    const std::u16string disk = dir.join(u"disk");
    fs::create_directory(fs::path(disk));
    PrivateMount mount(disk, 64 * 1024);
    if (!mount.refusal().empty()) {
        GTEST_SKIP() << "no disk of the test's own: " << mount.refusal();
    }
    const std::u16string filler = disk + u"/filler";
    {
        std::ofstream fill(fs::path(filler), std::ios::binary);
        const std::string block(4096, 'f');
        for (int written = 0; written < 32 && fill.write(block.data(), block.size()); ++written) {
        }
    }
    ASSERT_LT(fs::file_size(fs::path(filler)), 128u * 1024);
    for (const char16_t* relative : {u"/app.log", u"/new/app.log"}) {
        SCOPED_TRACE(u8(relative));
        const std::u16string file = disk + relative;
        host_reset();
        ASSERT_TRUE(useFile(file));
        EXPECT_EQ(log(u"no room"), 0);
        EXPECT_EQ(sent_reports(), SentReports{named(ENOSPC, file)});
        EXPECT_EQ(read_file(file), "");
    }
    fs::remove(fs::path(filler));
    host_reset();
    EXPECT_EQ(log(u"room again"), 1);
    EXPECT_EQ(read_file(disk + u"/new/app.log"), "room again\n");
    EXPECT_EQ(sent_reports(), SentReports{});
    expectWritesOn();
}

// A line that only partly fits (the disk fills up in its middle) is taken back: the file keeps
// whole lines only, and the next record does not run into half of one.
TEST_F(IoFaults, LineThatDoesNotFitWholeIsTakenBack) {
    if (WINDOWS) {
        GTEST_SKIP() << "no disk of the test's own under Wine";
    }
    const std::u16string disk = dir.join(u"disk");
    fs::create_directory(fs::path(disk));
    PrivateMount mount(disk, 64 * 1024);
    if (!mount.refusal().empty()) {
        GTEST_SKIP() << "no disk of the test's own: " << mount.refusal();
    }
    // The log file's last page has 96 bytes left, and no page is free besides.
    const std::u16string file = disk + u"/app.log";
    const std::string kept = std::string(3999, 'k') + "\n";
    write_file(file, kept);
    {
        std::ofstream fill(fs::path(disk + u"/filler"), std::ios::binary);
        const std::string block(4096, 'f');
        while (fill.write(block.data(), block.size())) {
        }
    }
    ASSERT_TRUE(useFile(file));
    const std::u16string longLine(900, u'x');
    host_reset();
    EXPECT_EQ(log(longLine.c_str()), 0);
    EXPECT_EQ(sent_reports(), SentReports{named(ENOSPC, file)});
    EXPECT_EQ(read_file(file), kept);
    EXPECT_EQ(log(u"short"), 1);
    EXPECT_EQ(read_file(file), kept + "short\n");
}

// A directory that cannot be written (as root, only a read-only file system stops the writer):
// the open of its log file fails with EROFS and names the file; a missing directory in it cannot
// be made, which is reported with the errno alone. The file that was there keeps its lines.
TEST_F(IoFaults, ReadOnlyDirectoryIsReportedWithEROFS) {
    if (WINDOWS) {
        GTEST_SKIP() << "Windows takes a directory's read-only attribute as no bar to its files, "
                        "and Wine, run as root here, keeps no access list that could deny them";
    }
    const std::u16string readOnly = dir.join(u"read-only");
    fs::create_directory(fs::path(readOnly));
    PrivateMount mount(readOnly, 64 * 1024);
    if (!mount.refusal().empty()) {
        GTEST_SKIP() << "no file system of the test's own: " << mount.refusal();
    }
    const std::u16string existing = readOnly + u"/app.log";
    write_file(existing, "kept\n");
    ASSERT_TRUE(mount.makeReadOnly()) << mount.refusal();
    const std::u16string missing = readOnly + u"/new/app.log";
    ASSERT_TRUE(useFile(existing));
    EXPECT_EQ(log(u"refused"), 0);
    ASSERT_TRUE(useFile(missing));
    EXPECT_EQ(log(u"refused"), 0);
    EXPECT_EQ(sent_reports(), (SentReports{named(EROFS, existing), unnamed(EROFS)}));
    EXPECT_EQ(read_file(existing), "kept\n");
    EXPECT_FALSE(fs::exists(fs::path(readOnly + u"/new")));
    expectWritesOn();
}

} // namespace
