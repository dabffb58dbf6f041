// Directory creation with parents (src/util/directories.h) on a real temporary tree: roots,
// existing directories, new levels, files and links in the way, the platform's length limit and
// allocation failure.
#include "util/directories.h"

#include "platform/platform.h"
#include "support/fail_allocations.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

namespace vidiv {
namespace {

using namespace vidiv::test;

using Entries = std::set<std::string>;

// Appended by hand where a test needs two separators in a row or a path of an exact length.
constexpr char16_t SEPARATOR = platform::PATH_SEPARATOR;

TEST(MakeDirs, EmptyPathAndRootsGiveTrueWithoutTouchingTheFileSystem) {
    // Drive Q: and the server do not exist here: querying or creating them would fail.
#ifdef _WIN32
    const char16_t* roots[] = {u"",
                               u"Q:",
                               u"Q:\\",
                               u"\\",
                               u"\\\\nosuchserver\\share",
                               u"\\\\nosuchserver",
                               u"\\\\?\\Q:\\",
                               u"\\\\?\\Q:",
                               u"\\\\.\\UNC\\nosuchserver\\share"};
#else
    const char16_t* roots[] = {u"", u"/"};
#endif
    for (const char16_t* root : roots) {
        // Cleared for each root, because a successful call need not reset errno. A 0 afterwards
        // shows that no failed query was left behind, even where true is returned.
        errno = 0;
        EXPECT_TRUE(make_dirs(root)) << testing::PrintToString(std::u16string(root));
        EXPECT_EQ(errno, 0);
    }
}

TEST(MakeDirs, NullPathGivesEINVAL) {
    errno = 0;
    EXPECT_FALSE(make_dirs(nullptr));
    EXPECT_EQ(errno, EINVAL);
}

// An existing target is reported as a failure, unlike a root, which gives true. Only errno tells
// "already there" apart from a real obstacle.
TEST(MakeDirs, ExistingDirectoryGivesEEXIST) {
    TempDir dir;
    errno = 0;
    EXPECT_FALSE(make_dirs(dir.path().c_str()));
    EXPECT_EQ(errno, EEXIST);
}

TEST(MakeDirs, CreatesEveryMissingLevel) {
    TempDir dir;
    EXPECT_TRUE(make_dirs(dir.join(u"a/b/c").c_str()));
    // A directory is listed with a trailing slash and a file without one. Comparing the whole set
    // also catches any stray extra level.
    EXPECT_EQ(dir.entries(), (Entries{"a/", "a/b/", "a/b/c/"}));
}

TEST(MakeDirs, RelativePathIsCreatedInTheCurrentDirectory) {
    TempDir dir;
    // The current directory belongs to the whole process, so it is put back before anything is
    // checked. Only the result is kept in between, and the temporary directory is no longer in use
    // as the current one when it is removed.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(dir.path()));
    bool made = make_dirs(u"level");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(made);
    EXPECT_EQ(dir.entries(), (Entries{"level/"}));
}

TEST(MakeDirs, FileInTheWayGivesENOTDIRAndCreatesNothing) {
    // The file is in turn the target itself, its parent and its grandparent. Even as the target it
    // gives ENOTDIR, since EEXIST is kept for directories.
    for (const char16_t* relative : {u"f", u"f/b", u"f/b/c"}) {
        TempDir dir;
        dir.writeFile(u"f", "x");
        errno = 0;
        EXPECT_FALSE(make_dirs(dir.join(relative).c_str()))
            << testing::PrintToString(std::u16string(relative));
        EXPECT_EQ(errno, ENOTDIR);
        EXPECT_EQ(dir.entries(), (Entries{"f"}));
    }
}

TEST(MakeDirs, NoMemoryForTheParentGivesENOMEMAndCreatesNothing) {
    TempDir dir;
    std::u16string path = dir.join(u"a/b");
    // Starts as true, so that only a call that really returned false passes the check below.
    bool made = true;
    {
        // Allocations fail only inside this scope. The path is built before it and the results are
        // checked after it, because strings and the test framework may need memory themselves.
        test::FailAllocations fail(0);
        errno = 0;
        made = make_dirs(path.c_str());
    }
    EXPECT_FALSE(made);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_EQ(dir.entries(), Entries{});
}

TEST(MakeDirs, DoubledSeparatorsCreateEachLevelOnce) {
    TempDir dir;
    std::u16string path = dir.join(u"a");
    path += SEPARATOR;
    // The second separator leaves an empty level between a and b. It must not be taken for a
    // directory that already exists, which would end the call with EEXIST before b is made.
    path += SEPARATOR;
    path += u'b';
    EXPECT_TRUE(make_dirs(path.c_str()));
    EXPECT_EQ(dir.entries(), (Entries{"a/", "a/b/"}));
}

// Thousands of levels, far beyond what any file system takes: refused before any query.
TEST(MakeDirs, PathBeyondThePlatformLimitGivesENAMETOOLONGAndCreatesNothing) {
    TempDir dir;
    // The first length is one unit past the limit and catches an off-by-one in the check; the
    // second is a far longer path.
    for (std::size_t length : {platform::MAX_PATH_UNITS + 1, std::size_t{40000}}) {
        std::u16string path = dir.path();
        while (path.size() < length) {
            path += SEPARATOR;
            path += u'a';
        }
        // The loop adds two units at a time and may overshoot by one, so the path is cut to the
        // exact length. From a directory path of 21 units it reaches 40001 and loses the last
        // unit.
        path.resize(length, u'a');
        errno = 0;
        EXPECT_FALSE(make_dirs(path.c_str())) << length;
        EXPECT_EQ(errno, ENAMETOOLONG) << length;
        EXPECT_EQ(dir.entries(), Entries{}) << length;
    }
}

// A path of exactly the limit is walked: the file above its last level is what stops it.
TEST(MakeDirs, PathAtThePlatformLimitIsWalked) {
    TempDir dir;
    dir.writeFile(u"f", "x");
    std::u16string path = dir.join(u"f");
    path += SEPARATOR;
    // One long name of n's fills the path up to exactly the limit. ENOTDIR instead of ENAMETOOLONG
    // then shows that the limit itself is still accepted and that the levels were looked at.
    path.resize(platform::MAX_PATH_UNITS, u'n');
    errno = 0;
    EXPECT_FALSE(make_dirs(path.c_str()));
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(dir.entries(), (Entries{"f"}));
}

// A link to a directory is a level to go through; a link that leads nowhere is in the way.
TEST(MakeDirs, LinksCountByWhatTheyLeadTo) {
    TempDir dir;
    std::filesystem::create_directory(std::filesystem::path(dir.join(u"real")));
    // The overloads with an error code do not throw, so a system that refuses symbolic links to
    // this user skips the test instead of failing it.
    std::error_code toDirectory;
    std::error_code toNothing;
    std::filesystem::create_directory_symlink(std::filesystem::path(dir.join(u"real")),
                                              std::filesystem::path(dir.join(u"link")),
                                              toDirectory);
    std::filesystem::create_symlink(std::filesystem::path(dir.join(u"nowhere")),
                                    std::filesystem::path(dir.join(u"dangling")), toNothing);
    if (toDirectory || toNothing) {
        GTEST_SKIP() << "no symbolic links here: "
                     << (toDirectory ? toDirectory : toNothing).message();
    }
    EXPECT_TRUE(make_dirs(dir.join(u"link/sub").c_str()));
    // The new level is looked up under the real directory, which proves that the link was followed
    // and not replaced.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(dir.join(u"real/sub"))));

    // As the target itself, a link to a directory counts as an existing directory.
    errno = 0;
    EXPECT_FALSE(make_dirs(dir.join(u"link").c_str()));
    EXPECT_EQ(errno, EEXIST);

    errno = 0;
    EXPECT_FALSE(make_dirs(dir.join(u"dangling/sub").c_str()));
    EXPECT_EQ(errno, ENOTDIR);
    // The missing target of the link must not be created on the way.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.join(u"nowhere"))));
}

} // namespace
} // namespace vidiv
