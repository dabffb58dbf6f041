// Path operations (src/util/path.h): root ends, the canonical form with environment expansion,
// and parent directories, as tables of the Windows forms (run under Wine) and of the POSIX ones.
#include "util/path.h"

#include "base/text.h"
#include "support/fail_allocations.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace vidiv {
namespace {

using namespace vidiv::test;

struct PathCase {
    std::u16string given;
    std::u16string expected;
};

// A void function, as the ASSERT macros need; a failed one leaves only this helper, and the
// calling test goes on. The variables stay set in the process after the test.
void set_variable(const char* name, const std::string& value) {
#ifdef _WIN32
    ASSERT_TRUE(SetEnvironmentVariableA(name, value.c_str()));
#else
    ASSERT_EQ(setenv(name, value.c_str(), 1), 0);
#endif
}

// "<null>" when it fails.
std::u16string normalised(const std::u16string& path) {
    // The text is copied into the string before its owner goes out of scope.
    const OwnedText result = normalised_path_of(path.c_str());
    return result ? std::u16string(result.get()) : u"<null>";
}

// Needs a parent_dir that succeeds, since the string is built straight from the pointer. The test
// without memory therefore calls parent_dir itself.
std::u16string parent(const std::u16string& path) {
    return parent_dir(path.c_str()).get();
}

#ifdef _WIN32
const PathCase SKIP_ROOT_CASES[] = {
    {u"C:\\logs\\app.log", u"logs\\app.log"},
    {u"C:app.log", u"app.log"},
    {u"c:\\", u""},
    {u"1:\\x", u"1:\\x"},
    {u"\\logs\\app.log", u"logs\\app.log"},
    {u"logs\\app.log", u"logs\\app.log"},
    {u"\\\\server\\share\\logs\\a.log", u"logs\\a.log"},
    {u"\\\\server\\share", u""},
    {u"\\\\server", u""},
    {u"\\\\?\\C:\\logs", u"logs"},
    {u"\\\\?\\UNC\\server\\share\\logs", u"logs"},
    {u"\\\\?\\unc\\server\\share\\logs", u"unc\\server\\share\\logs"},
    {u"\\\\.\\COM1", u"COM1"},
    {u"\\\\.\\UNC\\server\\share\\x", u"x"},
    {u"\\\\?\\C:", u""},
    {u"/logs/app.log", u"/logs/app.log"},
};

// Separators become single backslashes and a trailing one goes, unless it belongs to the root.
// Three or more dots shrink to two. The percent sign that closes an undefined name does not open
// the next one: otherwise the row with UNDEFINED and ROOT sharing a sign would have D:\data in its
// result.
const PathCase NORMALISE_CASES[] = {
    {u"C:/logs//app.log", u"C:\\logs\\app.log"},
    {u"logs\\", u"logs"},
    {u"C:\\", u"C:\\"},
    {u"\\", u"\\"},
    {u"\\\\server\\share\\", u"\\\\server\\share\\"},
    {u"\\\\server\\share\\x\\", u"\\\\server\\share\\x"},
    {u"\\\\\\server\\share\\x", u"\\\\server\\share\\x"},
    {u"//server//share//x", u"\\\\server\\share\\x"},
    {u"\\\\", u"\\\\"},
    {u"C:\\logs\\...\\a.log", u"C:\\logs\\..\\a.log"},
    {u"a....b", u"a..b"},
    {u"a..b.c", u"a..b.c"},
    {u"%VIDIV_TEST_ROOT%\\app.log", u"D:\\data\\app.log"},
    {u"%VIDIV_TEST_SLASHES%/app.log", u"D:\\data\\x\\app.log"},
    {u"%VIDIV_TEST_UNDEFINED%\\app.log", u"%VIDIV_TEST_UNDEFINED%\\app.log"},
    {u"%VIDIV_TEST_UNDEFINED%VIDIV_TEST_ROOT%", u"%VIDIV_TEST_UNDEFINED%VIDIV_TEST_ROOT%"},
    {u"%VIDIV_TEST_ROOT%%VIDIV_TEST_ROOT%", u"D:\\dataD:\\data"},
    {u"%vidiv_test_root%", u"D:\\data"},
    {u"50%\\app.log", u"50%\\app.log"},
    {u"", u""},
};

// A parent that is a root keeps its separator, as in "C:\", while "C:app.log" loses its drive and
// gives ".". A trailing separator counts as the cut, so "logs\" gives "logs".
const PathCase PARENT_CASES[] = {
    {u"C:\\logs\\app.log", u"C:\\logs"},
    {u"C:\\app.log", u"C:\\"},
    {u"C:\\", u"C:\\"},
    {u"C:app.log", u"."},
    {u"\\app.log", u"\\"},
    {u"logs\\app.log", u"logs"},
    {u"logs\\", u"logs"},
    {u"app.log", u"."},
    {u"\\\\server\\share\\app.log", u"\\\\server\\share\\"},
    {u"\\\\server\\share", u"\\\\server"},
    {u"\\\\?\\C:\\app.log", u"\\\\?\\C:\\"},
    {u"\\\\.\\UNC\\server\\share\\x", u"\\\\.\\UNC\\server\\share\\"},
    {u"\\\\server", u"\\"},
};

const char* const TEST_ROOT = "D:\\data";
const char* const TEST_SLASHES = "D:/data//x/";
#else
// The root is one leading slash, so "//server" keeps its second. Drive letters and backslashes are
// ordinary characters.
const PathCase SKIP_ROOT_CASES[] = {
    {u"/logs/app.log", u"logs/app.log"},
    {u"/", u""},
    {u"logs/app.log", u"logs/app.log"},
    {u"C:app.log", u"C:app.log"},
    {u"C:/logs", u"C:/logs"},
    {u"//server/share/x", u"/server/share/x"},
    {u"\\\\?\\C:\\logs", u"\\\\?\\C:\\logs"},
};

// Unlike on Windows, a leading pair of slashes shrinks to one, backslashes stay, and variable
// names are case-sensitive. "%%" holds no name and is left alone.
const PathCase NORMALISE_CASES[] = {
    {u"/logs//app.log", u"/logs/app.log"},
    {u"logs/", u"logs"},
    {u"/", u"/"},
    {u"//", u"/"},
    {u"///logs//x/", u"/logs/x"},
    {u"/logs/.../a.log", u"/logs/../a.log"},
    {u"a....b", u"a..b"},
    {u"a..b.c", u"a..b.c"},
    {u"logs\\app.log", u"logs\\app.log"},
    {u"%VIDIV_TEST_ROOT%/app.log", u"/data/app.log"},
    {u"%VIDIV_TEST_SLASHES%/app.log", u"/data/x/app.log"},
    {u"%VIDIV_TEST_UNDEFINED%/app.log", u"%VIDIV_TEST_UNDEFINED%/app.log"},
    {u"%VIDIV_TEST_UNDEFINED%VIDIV_TEST_ROOT%", u"%VIDIV_TEST_UNDEFINED%VIDIV_TEST_ROOT%"},
    {u"%VIDIV_TEST_ROOT%%VIDIV_TEST_ROOT%", u"/data/data"},
    {u"%vidiv_test_root%", u"%vidiv_test_root%"},
    {u"%%/a", u"%%/a"},
    {u"50%/app.log", u"50%/app.log"},
    {u"", u""},
};

// "logs\app.log" is a single file name here, so its parent is ".".
const PathCase PARENT_CASES[] = {
    {u"/logs/app.log", u"/logs"}, {u"/app.log", u"/"}, {u"/", u"/"},
    {u"logs/app.log", u"logs"},   {u"logs/", u"logs"}, {u"app.log", u"."},
    {u"logs\\app.log", u"."},
};

const char* const TEST_ROOT = "/data";
const char* const TEST_SLASHES = "//data//x/";
#endif

TEST(SkipRoot, FindsTheEndOfTheRoot) {
    for (const auto& c : SKIP_ROOT_CASES) {
        const char16_t* rest = skip_root(c.given.c_str());
        // The result points into the given text, at its terminator when nothing follows the root.
        // The bounds are asserted first, because the comparison below reads from that pointer.
        ASSERT_GE(rest, c.given.c_str());
        ASSERT_LE(rest, c.given.c_str() + c.given.size());
        EXPECT_EQ(std::u16string(rest), c.expected) << testing::PrintToString(c.given);
    }
}

TEST(SkipRoot, ReturnsNullAndEmptyPathsUnchanged) {
    // Held in a variable because the check compares addresses, and two equal literals need not
    // share one.
    const char16_t* empty = u"";
    EXPECT_EQ(skip_root(nullptr), nullptr);
    EXPECT_EQ(skip_root(empty), empty);
}

TEST(NormalisePath, GivesTheCanonicalForm) {
    set_variable("VIDIV_TEST_ROOT", TEST_ROOT);
    set_variable("VIDIV_TEST_SLASHES", TEST_SLASHES);
    for (const auto& c : NORMALISE_CASES) {
        EXPECT_EQ(normalised(c.given), c.expected) << testing::PrintToString(c.given);
    }
}

TEST(NormalisePath, NullPathGivesNullAndLeavesErrno) {
    // A value other than 0, so that clearing errno would show as well as setting it.
    errno = EDOM;
    EXPECT_FALSE(normalised_path_of(nullptr));
    EXPECT_EQ(errno, EDOM);
}

TEST(NormalisePath, NoMemoryForTheExpansionGivesENOMEM) {
    OwnedText result;
    {
        // The inner block ends the failing once the call is over, while `result` outlives it for
        // the checks. "logs" has nothing to expand, yet it needs an allocation.
        test::FailAllocations fail(0);
        errno = 0;
        result = normalised_path_of(u"logs");
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(errno, ENOMEM);
}

// POSIX reads values as UTF-8 and rejects malformed ones. The Windows expansion has no failure
// that a test can bring about: it cuts oversized texts instead.
TEST(NormalisePath, FailedExpansionGivesEFAULT) {
#ifdef _WIN32
    GTEST_SKIP() << "no failing expansion on this system";
#else
    // The byte 0xFF occurs nowhere in valid UTF-8, so the value cannot be converted and the whole
    // path fails, not just the variable.
    set_variable("VIDIV_TEST_MALFORMED", "bad\xFF");
    errno = 0;
    EXPECT_EQ(normalised(u"logs/%VIDIV_TEST_MALFORMED%"), u"<null>");
    EXPECT_EQ(errno, EFAULT);
#endif
}

TEST(ParentDir, GivesTheDirectoryPart) {
    for (const auto& c : PARENT_CASES) {
        EXPECT_EQ(parent(c.given), c.expected) << testing::PrintToString(c.given);
    }
    // A null path has a parent, unlike in normalised_path_of, where null gives null.
    EXPECT_TRUE(text_equal(parent_dir(nullptr).get(), u"."));
}

TEST(ParentDir, NoMemoryGivesNullWithENOMEM) {
    // "logs" has no directory part and needs a copy of "."; of the other two, the backslash path
    // has a directory part on Windows and the slash path on POSIX, so both kinds of result are
    // tried on either system.
    for (const char16_t* path : {u"logs" /* the copy of "." */, u"logs\\app.log", u"/logs/a"}) {
        OwnedText result;
        {
            test::FailAllocations fail(0);
            errno = 0;
            result = parent_dir(path);
        }
        EXPECT_FALSE(result);
        EXPECT_EQ(errno, ENOMEM);
    }
}

} // namespace
} // namespace vidiv
