// Directory creation with parents (src/util/directories.h) on a real temporary tree: roots,
// existing directories, new levels, files in the way and allocation failure.
#include "util/directories.h"

#include "support/temp_dir.h"
#include "util/memory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

namespace vidiv {
namespace {

using test::TempDir;
using Entries = std::set<std::string>;

TEST(MakeDirs, EmptyPathAndRootsGiveTrueWithoutTouchingTheFileSystem) {
    // Drive Q: and the server do not exist here: querying or creating them would fail.
#ifdef _WIN32
    const char16_t* roots[] = {
        u"",           u"Q:", u"Q:\\", u"\\", u"\\\\nosuchserver\\share", u"\\\\nosuchserver",
        u"\\\\?\\Q:\\"};
#else
    const char16_t* roots[] = {u"", u"/"};
#endif
    for (const char16_t* root : roots) {
        errno = 0;
        EXPECT_TRUE(make_dirs(root)) << testing::PrintToString(std::u16string(root));
        EXPECT_EQ(errno, 0);
    }
}

TEST(MakeDirs, NullPathGivesErrno22) {
    errno = 0;
    EXPECT_FALSE(make_dirs(nullptr));
    EXPECT_EQ(errno, EINVAL);
}

TEST(MakeDirs, ExistingDirectoryGivesErrno17) {
    TempDir dir;
    errno = 0;
    EXPECT_FALSE(make_dirs(dir.path().c_str()));
    EXPECT_EQ(errno, EEXIST);
}

TEST(MakeDirs, CreatesEveryMissingLevel) {
    TempDir dir;
    EXPECT_TRUE(make_dirs(dir.join(u"a/b/c").c_str()));
    EXPECT_EQ(dir.entries(), (Entries{"a/", "a/b/", "a/b/c/"}));
}

TEST(MakeDirs, RelativePathIsCreatedInTheCurrentDirectory) {
    TempDir dir;
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(dir.path()));
    bool made = make_dirs(u"level");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(made);
    EXPECT_EQ(dir.entries(), (Entries{"level/"}));
}

TEST(MakeDirs, FileInTheWayGivesErrno20AndCreatesNothing) {
    for (const char16_t* relative : {u"f", u"f/b", u"f/b/c"}) {
        TempDir dir;
        dir.write_file(u"f", "x");
        errno = 0;
        EXPECT_FALSE(make_dirs(dir.join(relative).c_str()))
            << testing::PrintToString(std::u16string(relative));
        EXPECT_EQ(errno, ENOTDIR);
        EXPECT_EQ(dir.entries(), (Entries{"f"}));
    }
}

TEST(MakeDirs, NoMemoryForTheParentGivesErrno12AndCreatesNothing) {
    TempDir dir;
    std::u16string path = dir.join(u"a/b");
    allocation_fail_after(0);
    errno = 0;
    bool made = make_dirs(path.c_str());
    allocation_disarm();
    EXPECT_FALSE(made);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_EQ(dir.entries(), Entries{});
}

} // namespace
} // namespace vidiv
