// Black-box tests of the file sink's faults, through the loaded module: files that cannot be
// opened or written (a directory in the way, a path through a file, a name too long for the file
// system or for its buffer, a full disk, a read-only directory) are reported with their errno and
// the file's name, and backups that cannot move leave the lines in the live file; after each the
// tree holds what it held and the logger writes its next record. The full disk and the read-only
// directory are file systems of the test's own (tests/support/private_mount.h), POSIX only, as
// root.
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

struct OpenFault {
    const char* what;
    // Puts the obstacle into the directory `at` and returns the file setting that meets it, or
    // nothing when this system lets the test through it (root passes every permission).
    std::function<std::u16string(const std::u16string& at)> prepare;
    // The errno of the report, which names the file.
    int posix;
    int windows;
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

TEST_F(IoFaults, FilesThatCannotBeOpenedAreReportedWithTheirErrnoAndName) {
    const OpenFault cases[] = {
        {"a directory where the file should be",
         [](const std::u16string& at) {
             fs::create_directories(fs::path(at + u"/app.log"));
             write_file(at + u"/app.log/inside", "kept");
             return at + u"/app.log";
         },
         EISDIR, EACCES},
        {"a path through a file",
         [](const std::u16string& at) {
             write_file(at + u"/a.log", "a file");
             return at + u"/a.log/b.log";
         },
         ENOTDIR, ENOTDIR},
        // The directory step finds the file above the missing levels.
        {"a path through a file two levels up",
         [](const std::u16string& at) {
             write_file(at + u"/afile", "a file");
             return at + u"/afile/sub/x.log";
         },
         ENOTDIR, ENOTDIR},
        {"a directory that cannot be written, with a level to make in it",
         [](const std::u16string& at) {
             const fs::path locked(at + u"/locked");
             fs::create_directory(locked);
             fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
             std::error_code passed;
             if (fs::create_directory(locked / "probe", passed)) {
                 fs::remove(locked / "probe");
                 fs::permissions(locked, fs::perms::owner_all);
                 return std::u16string();
             }
             return at + u"/locked/new/x.log";
         },
         EACCES, EACCES},
        // Relative to the current directory, so that the name is one level of 259 characters.
        // Windows takes it as the name of no file (Wine: the path is not found).
        {"a file name of 259 characters",
         [](const std::u16string&) { return std::u16string(259, u'n'); }, ENAMETOOLONG, ENOENT},
    };
    for (const OpenFault& fault : cases) {
        SCOPED_TRACE(fault.what);
        const std::u16string at = dir.join(u"case");
        fs::remove_all(fs::path(at));
        fs::create_directory(fs::path(at));
        const std::u16string file = fault.prepare(at);
        if (file.empty()) {
            continue;
        }
        const int code = WINDOWS ? fault.windows : fault.posix;
        const auto before = dir.entries();
        {
            const CurrentDirectory inCase{fs::path(at)};
            host_reset();
            ASSERT_TRUE(useFile(file));
            EXPECT_EQ(log(u"lost"), 0);
            EXPECT_EQ(sent_reports(), SentReports{named(code, file)});
            EXPECT_EQ(log(u"lost again"), 0);
        }
        EXPECT_EQ(dir.entries(), before);
        expectWritesOn();
    }
}

// A name of `length` characters under `at`: levels of at most 50 characters, ending in ".log".
std::u16string name_of_length(const std::u16string& at, std::size_t length) {
    std::u16string name = at;
    while (name.size() + 1 + 50 + 4 < length) {
        name += u'/' + std::u16string(50, u'd');
    }
    name += u'/';
    name += std::u16string(length - name.size() - 4, u'n') + u".log";
    return name;
}

// The expanded name holds 259 characters. A longer one is refused, named as far as it goes, and
// no file of the cut name is made: it would be another file's.
TEST_F(IoFaults, FileNameLongerThanItsBufferIsRefused) {
    const struct {
        std::size_t length;
        bool fits;
    } cases[] = {{259, true}, {260, false}, {277, false}};
    for (const auto& name : cases) {
        SCOPED_TRACE(name.length);
        const std::u16string at = dir.join(u"long");
        fs::remove_all(fs::path(at));
        const std::u16string file = name_of_length(at, name.length);
        ASSERT_EQ(file.size(), name.length);
        host_reset();
        ASSERT_TRUE(useFile(file));
        if (name.fits) {
            EXPECT_EQ(log(u"kept"), 1);
            EXPECT_EQ(read_file(file), "kept\n");
            EXPECT_EQ(sent_reports(), SentReports{});
            continue;
        }
        EXPECT_EQ(log(u"refused"), 0);
        EXPECT_EQ(sent_reports(), SentReports{named(ENAMETOOLONG, file.substr(0, 259))});
        EXPECT_FALSE(fs::exists(fs::path(at)));
    }
    expectWritesOn();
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
// the open of its log file fails with EROFS, and so does the creation of a missing directory in
// it; both reports name the file. The file that was there keeps its lines.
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
    EXPECT_EQ(sent_reports(), (SentReports{named(EROFS, existing), named(EROFS, missing)}));
    EXPECT_EQ(read_file(existing), "kept\n");
    EXPECT_FALSE(fs::exists(fs::path(readOnly + u"/new")));
    expectWritesOn();
}

} // namespace
