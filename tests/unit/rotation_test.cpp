// Numbered backup rotation (src/util/rotation.h) on a real temporary directory: each scenario
// lists the files before, maxfilenum, and the files after with their contents.
#include "util/rotation.h"

#include "platform/platform.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace vidiv {
namespace {

using namespace vidiv::test;

using Files = std::map<std::string, std::string>;

// One rotation scenario as a complete picture of the directory. Contents are single letters that
// name the slot a file started in, so a result such as "app.log.2" holding "1" shows which file
// moved where.
struct RotationCase {
    const char* name;
    std::u16string base;
    Files before;
    // Counts the live file together with its backups: 3 keeps at most ".1" and ".2" beside it.
    // Negative values switch rotation off.
    std::int32_t maxfilenum;
    // The whole directory, compared as a map, so a file left behind fails the case just as a
    // missing one does.
    Files after;
};

// Names are widened character by character, so they must stay plain ASCII.
void write_all(const TempDir& dir, const Files& files) {
    for (const auto& [name, content] : files) {
        dir.writeFile(std::u16string(name.begin(), name.end()), content);
    }
}

// The cases pin down a walk from ".1" to the first free number, or to the limit. With 5 and
// backups 1 and 3, the walk stops at the free 2: "1" moves to ".2", the live file to ".1", and
// ".3" is not touched. With 3 and backups 1 and 2 no number is free, so "2" is dropped before the
// others move up. Since a gap ends the walk, INT32_MAX costs no more than a small limit.
TEST(RotateBackups, MovesFilesUpAndKeepsAtMostMaxfilenum) {
    const RotationCase cases[] = {
        {"off by default",
         u"app.log",
         {{"app.log", "L"}, {"app.log.1", "1"}},
         -1,
         {{"app.log", "L"}, {"app.log.1", "1"}}},
        {"off for any negative", u"app.log", {{"app.log", "L"}}, INT32_MIN, {{"app.log", "L"}}},
        {"0 deletes the live file", u"app.log", {{"app.log", "L"}}, 0, {}},
        {"1 deletes the live file", u"app.log", {{"app.log", "L"}}, 1, {}},
        {"2, first rotation", u"app.log", {{"app.log", "L"}}, 2, {{"app.log.1", "L"}}},
        {"2, next rotation",
         u"app.log",
         {{"app.log", "L"}, {"app.log.1", "1"}},
         2,
         {{"app.log.1", "L"}}},
        {"3 at the limit",
         u"app.log",
         {{"app.log", "L"}, {"app.log.1", "1"}, {"app.log.2", "2"}},
         3,
         {{"app.log.1", "L"}, {"app.log.2", "1"}}},
        {"5 below the limit",
         u"app.log",
         {{"app.log", "L"}, {"app.log.1", "1"}, {"app.log.2", "2"}},
         5,
         {{"app.log.1", "L"}, {"app.log.2", "1"}, {"app.log.3", "2"}}},
        {"gap closed",
         u"app.log",
         {{"app.log", "L"}, {"app.log.1", "1"}, {"app.log.3", "3"}},
         5,
         {{"app.log.1", "L"}, {"app.log.2", "1"}, {"app.log.3", "3"}}},
        {"base without extension",
         u"app",
         {{"app", "L"}, {"app.1", "1"}},
         3,
         {{"app.1", "L"}, {"app.2", "1"}}},
        {"all backups present, 1",
         u"app.log",
         {{"app.log", "L"}, {"app.log.1", "1"}},
         1,
         {{"app.log.1", "1"}}},
        {"all backups present, 3",
         u"app.log",
         {{"app.log", "L"}, {"app.log.1", "1"}, {"app.log.2", "2"}, {"app.log.3", "3"}},
         3,
         {{"app.log.1", "L"}, {"app.log.2", "1"}, {"app.log.3", "3"}}},
        {"leftovers above the limit stay",
         u"app.log",
         {{"app.log", "L"}, {"app.log.1", "1"}, {"app.log.2", "2"}, {"app.log.3", "3"}},
         2,
         {{"app.log.1", "L"}, {"app.log.2", "2"}, {"app.log.3", "3"}}},
        {"no live file", u"app.log", {{"app.log.1", "1"}}, 3, {{"app.log.2", "1"}}},
        {"numbers past 9",
         u"app.log",
         {{"app.log", "L"},
          {"app.log.1", "1"},
          {"app.log.2", "2"},
          {"app.log.3", "3"},
          {"app.log.4", "4"},
          {"app.log.5", "5"},
          {"app.log.6", "6"},
          {"app.log.7", "7"},
          {"app.log.8", "8"},
          {"app.log.9", "9"}},
         11,
         {{"app.log.1", "L"},
          {"app.log.2", "1"},
          {"app.log.3", "2"},
          {"app.log.4", "3"},
          {"app.log.5", "4"},
          {"app.log.6", "5"},
          {"app.log.7", "6"},
          {"app.log.8", "7"},
          {"app.log.9", "8"},
          {"app.log.10", "9"}}},
        {"largest maxfilenum",
         u"app.log",
         {{"app.log", "L"}, {"app.log.1", "1"}},
         INT32_MAX,
         {{"app.log.1", "L"}, {"app.log.2", "1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case, since files left by one would count as backups in the
        // next.
        TempDir dir;
        write_all(dir, c.before);
        // True is expected also where nothing is moved, as with a negative maxfilenum or no live
        // file, so only the directory tells what happened.
        EXPECT_TRUE(rotate_backups(dir.join(c.base).c_str(), c.maxfilenum));
        EXPECT_EQ(dir.files(), c.after);
    }
}

// Rotation leans on this to leave a name that appeared meanwhile alone.
TEST(RenameNoReplace, RefusesAnExistingTargetWithEEXIST) {
    TempDir dir;
    write_all(dir, {{"a", "A"}, {"b", "B"}});
    // Cleared first, so that the EEXIST below can only come from this call.
    errno = 0;
    EXPECT_FALSE(platform::rename_no_replace(dir.join(u"a").c_str(), dir.join(u"b").c_str()));
    EXPECT_EQ(errno, EEXIST);
    // Both contents are checked because a plain POSIX rename would succeed here and replace "B"
    // with "A".
    EXPECT_EQ(dir.files(), (Files{{"a", "A"}, {"b", "B"}}));

    // The same source moves to a free name, which shows that the refusal came from the target.
    EXPECT_TRUE(platform::rename_no_replace(dir.join(u"a").c_str(), dir.join(u"c").c_str()));
    EXPECT_EQ(dir.files(), (Files{{"b", "B"}, {"c", "A"}}));
}

// A backup name held by a link that leads nowhere is taken: the walk goes past it and the link
// moves up like a backup, or goes as the oldest one at the limit.
TEST(RotateBackups, DanglingLinkCountsAsABackup) {
    // With 5 the link moves from ".1" to ".2"; with 2 the only backup slot is ".1", so the link is
    // removed to make room for the live file.
    for (std::int32_t maxfilenum : {5, 2}) {
        SCOPED_TRACE(maxfilenum);
        TempDir dir;
        write_all(dir, {{"app.log", "L"}});
        std::error_code error;
        // The error_code overload does not throw, so a platform or account that may not create
        // links skips the test instead of failing it.
        std::filesystem::create_symlink(std::filesystem::path(dir.join(u"nowhere")),
                                        std::filesystem::path(dir.join(u"app.log.1")), error);
        if (error) {
            GTEST_SKIP() << "no symbolic links here: " << error.message();
        }
        EXPECT_TRUE(rotate_backups(dir.join(u"app.log").c_str(), maxfilenum));
        EXPECT_EQ(dir.files(), (Files{{"app.log.1", "L"}}));
        // The link does not show in files(), so it is looked up on its own. is_symlink examines
        // the link itself, where exists would follow it to the absent target and answer false.
        EXPECT_EQ(std::filesystem::is_symlink(std::filesystem::path(dir.join(u"app.log.2"))),
                  maxfilenum == 5);
    }
}

// An empty or null base counts as nothing to do and answers true, not as an error.
TEST(RotateBackups, EmptyBaseNameTouchesNothing) {
    EXPECT_TRUE(rotate_backups(u"", 3));
    EXPECT_TRUE(rotate_backups(nullptr, 3));
}

// A base name of exactly `length` characters inside the temporary directory.
std::u16string base_of_length(const TempDir& dir, std::size_t length) {
    // Precondition: the directory's path is at least two characters shorter than `length`;
    // otherwise the final resize would alter the path itself.
    std::u16string base = dir.path();
    while (base.size() + 1 < length) {
        // Components stop at 100 characters, well below the usual limit of 255 for one name. From
        // a path of 56 and a length of 258, the first pass reaches 157 and the second exactly 258.
        std::size_t level = std::min<std::size_t>(length - base.size() - 1, 100);
        base += platform::PATH_SEPARATOR;
        base.append(level, u'd');
        // A component that reaches the full length is the file's own name, so no directory may be
        // made there.
        if (base.size() < length) {
            std::filesystem::create_directory(std::filesystem::path(base));
        }
    }
    // Adds a character only when the loop stopped one short, where a separator would leave no room
    // for a name. The "f" then extends the last component, which makes it a new name beside the
    // directory just created.
    base.resize(length, u'f');
    return base;
}

struct LengthCase {
    std::size_t baseLength;
    std::int32_t maxfilenum;
    bool rotated;
};

// The room needed follows the digits of maxfilenum, not the backup actually written: 257 with 10
// is skipped because ".10" would make 260, although this first rotation would only need ".1".
TEST(RotateBackups, SkipsABaseNameWithoutRoomForItsSuffix) {
    // Names hold 259 characters: ".1" fits behind 257, ".10" behind 256.
    const LengthCase cases[] = {
        {257, 2, true}, {258, 2, false}, {256, 10, true}, {257, 10, false}, {300, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baseLength);
        SCOPED_TRACE(c.maxfilenum);
        TempDir dir;
        std::u16string base = base_of_length(dir, c.baseLength);
        ASSERT_EQ(base.size(), c.baseLength);
        std::filesystem::path live(base);
        // The first rotation moves the live file to ".1" whatever the limit, so this one name
        // serves all the cases.
        std::filesystem::path backup(base + u".1");
        { std::ofstream(live) << "L"; }
        // Without this check, a file that could not be created at such a length would look like
        // one that was moved away.
        ASSERT_TRUE(std::filesystem::exists(live));
        // A skipped rotation also answers true; the two checks below tell it from a real one.
        EXPECT_TRUE(rotate_backups(base.c_str(), c.maxfilenum));
        EXPECT_EQ(std::filesystem::exists(live), !c.rotated);
        EXPECT_EQ(std::filesystem::exists(backup), c.rotated);
    }
}

} // namespace
} // namespace vidiv
