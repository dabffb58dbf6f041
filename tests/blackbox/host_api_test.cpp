// Black-box tests of the host APIs: the C++ one (vqlog.hpp) and the C helpers of vqlog_host.h
// (through host_api_c.c), each loading the built module itself. Narrow formats mean what C's
// printf means and reach the file as UTF-8 in the "C" locale of the test program; failures to
// load or create say why; a logger keeps its module loaded.
#include "blackbox/file_sink_fixture.h"
#include "blackbox/host_api_c.h"
#include "support/dynamic_library.h"
#include "support/ill_formed_utf8.h"

#include "vqlog/vqlog.hpp"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace vidiv::test;

// Drives the module through both host APIs and checks what they return, throw and leave on disk.
// The HostApiPrintf and HostApiText tests call the text helpers directly and load no module. The
// HostApi tests load one, log into a file of a temporary directory and read it back, while
// sent_reports() shows what the module told the host. C++ failures arrive as vqlog::Error, C ones
// as an answer plus a text in the caller's buffer.
std::string module_path() {
    return bin_path(MODULE_FILE_NAME);
}

// A file that cannot be opened reads as empty and gives no lines, so a missing log shows up as a
// failed comparison in the test. Line ends are dropped, so a last line without one looks the same
// as a finished line.
std::vector<std::string> lines_of(const std::u16string& file) {
    std::istringstream text(read_file(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

// What the helpers' printf makes of the format and values.
VQLOG_PRINTF_CHECK(1, 2) std::string formatted(const char* format, ...) {
    VqlogText text = {nullptr, 0, 0, 0};
    va_list values;
    va_start(values, format);
    vqlog_text_vprintf(&text, format, values);
    va_end(values);
    // Built from the stored length, not up to the first NUL; a text that holds no buffer becomes
    // an empty string.
    std::string result = text.data != nullptr ? std::string(text.data, text.length) : "";
    // The buffer is the caller's to release, and only after the copy above.
    std::free(text.data);
    return result;
}

// What the C library's own vsnprintf makes of them.
VQLOG_PRINTF_CHECK(1, 2) std::string c_library(const char* format, ...) {
    // Has to hold the longest case below, "%300d." with its 301 characters. vsnprintf answers the
    // length of the uncut text and the result is built from that, so each case must stay under
    // 512.
    std::vector<char> buffer(512);
    va_list values;
    va_start(values, format);
    const int length = std::vsnprintf(buffer.data(), buffer.size(), format, values);
    va_end(values);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

class HostApi : public HostTest {
protected:
    // Declared before logFile, whose initializer calls dir.join: members are initialized in the
    // order of their declaration.
    TempDir dir;
    const std::u16string logFile = dir.join(u"api.log");
};

TEST(HostApiPrintf, NarrowConversionsAreTheCLibrarysOwn) {
    // One past 2^53 in magnitude, so neither a 32-bit integer nor a double could carry it without
    // changing its digits.
    const long long big = -9007199254740993LL;
    // Above the signed 32-bit maximum of 2147483647: read as such an int it would print as
    // -294967296.
    const std::size_t size = 4000000000u;
    // Expected texts come from the C library at run time, so platform-dependent output such as
    // that of %p needs no fixed text. Narrowing counts too: %hhd of 300 gives 44 and %hd of 70000
    // gives 4464. In the star case "%-*d" with 4 is compared with "%*d" with -4, since a negative
    // width means left alignment: both give "2" and three spaces.
    const struct {
        std::string ours;
        std::string theirs;
    } cases[] = {
        {formatted("user %s", "alice"), c_library("user %s", "alice")},
        {formatted("[%5s|%-5s|%.2s]", "ab", "cd", "efgh"),
         c_library("[%5s|%-5s|%.2s]", "ab", "cd", "efgh")},
        {formatted("%c%c%c", 'o', 'k', '!'), c_library("%c%c%c", 'o', 'k', '!')},
        {formatted("%d %i %u %o %x %X", -42, 7, 42u, 8u, 255u, 255u),
         c_library("%d %i %u %o %x %X", -42, 7, 42u, 8u, 255u, 255u)},
        {formatted("%hhd %hd %ld %lld %jd %zu %td", 300, 70000, -5L, big, INTMAX_C(-3), size,
                   std::ptrdiff_t{-9}),
         c_library("%hhd %hd %ld %lld %jd %zu %td", 300, 70000, -5L, big, INTMAX_C(-3), size,
                   std::ptrdiff_t{-9})},
        {formatted("%e %.3f %g %a %Lf", 1234.5, 2.0 / 3, 1e-10, 0.5, 1.25L),
         c_library("%e %.3f %g %a %Lf", 1234.5, 2.0 / 3, 1e-10, 0.5, 1.25L)},
        {formatted("%#x %+d % d %05d %-4d|", 255u, 3, 4, 42, 5),
         c_library("%#x %+d % d %05d %-4d|", 255u, 3, 4, 42, 5)},
        {formatted("%*d|%-*d|%*d|%.*f", 5, 1, 4, 2, -4, 3, 2, 3.14159),
         c_library("%*d|%*d|%*d|%.*f", 5, 1, -4, 2, -4, 3, 2, 3.14159)},
        {formatted("%p %s %%", static_cast<const void*>(&size), "after"),
         c_library("%p %s %%", static_cast<const void*>(&size), "after")},
        {formatted("%300d.", 1), c_library("%300d.", 1)},
    };
    for (const auto& [ours, theirs] : cases) {
        EXPECT_EQ(ours, theirs);
    }
}

TEST(HostApiPrintf, WideStringsAreUtf8WhateverTheLocale) {
    // A "%n" that did store would put 1 here, the count of characters before it in "a%nb%d"; the
    // check after the loop expects 17 still.
    int stored = 17;
    // Expected bytes are written out, because the C library's own %ls depends on the locale.
    // Literals are split before an "e" or "b" since a hex escape would swallow that letter as
    // another digit. U+00E4 takes two bytes: with "b" it fills a precision of 3, alone it fits 2,
    // and at 1 nothing is left; a width of 4 adds two spaces. U+1F600 must become one four-byte
    // sequence even where wchar_t is 16 bits and holds it as a surrogate pair.
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {formatted("%ls and %s", L"gr\u00FC\u00DFe",
                   "gr\xC3\xBC\xC3\x9F"
                   "e"),
         "gr\xC3\xBC\xC3\x9F"
         "e and gr\xC3\xBC\xC3\x9F"
         "e"},
        // Precision and width count bytes, and a character that does not fit is left out whole.
        {formatted("[%.3ls|%.2ls|%.1ls]", L"\u00E4b", L"\u00E4b", L"\u00E4b"), "[\xC3\xA4"
                                                                               "b|\xC3\xA4|]"},
        {formatted("[%4ls|%-4lc|%lc]", L"\u00E4", static_cast<wint_t>(L'\u00E9'),
                   static_cast<wint_t>(L'x')),
         "[  \xC3\xA4|\xC3\xA9  |x]"},
        {formatted("%ls", L"\U0001F600"), "\xF0\x9F\x98\x80"},
        {formatted("%ls", static_cast<const wchar_t*>(nullptr)), "(null)"},
        // "%n" stores nothing, and its pointer is not taken for the next value.
        {formatted("a%nb%d", &stored, 5), "ab5"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(text, expected);
    }
    EXPECT_EQ(stored, 17);
}

// The helpers read ill-formed UTF-8 as the module reads narrow text: one U+FFFD for each maximal
// subpart.
TEST(HostApiText, IllFormedUtf8IsOneReplacementForEachMaximalSubpart) {
    for (const IllFormedUtf8& each : ILL_FORMED_UTF8) {
        SCOPED_TRACE(each.what);
        vq_wchar* const wide = vqlog_widen(each.bytes.c_str());
        // Ends the test on null, from which the string below could not be built.
        ASSERT_NE(wide, nullptr);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide)), each.text);
        std::free(wide);
    }
}

TEST_F(HostApi, LogCallsWriteTheirTextAtTheirLevelWithTheCallersPosition) {
    vqlog::Module vidiv(module_path());
    vqlog::Logger log(vidiv, "api",
                      {{"file", u8(logFile)}, {"format", "$L|$F|$I|$P|$M"}, {"filter", "9"}});
    // Each entry is taken on the line directly above its log call, hence the + 1; a line put
    // between the two breaks the expected position.
    std::vector<int> at;
    at.push_back(__LINE__ + 1);
    EXPECT_TRUE(log.info(VQLOG_HERE, "user %s", "alice"));
    at.push_back(__LINE__ + 1);
    EXPECT_TRUE(log.error(VQLOG_HERE, "%s is %d%% full",
                          "gr\xC3\xBC\xC3\x9F"
                          "e",
                          93));
    at.push_back(__LINE__ + 1);
    // The percent signs are in the value, not the format, so they must reach the file without
    // being formatted a second time.
    EXPECT_TRUE(log.warning(VQLOG_HERE, "%s", "100% %s as it stands"));
    at.push_back(__LINE__ + 1);
    // A UTF-16 format, whose %ls takes a UTF-16 value.
    EXPECT_TRUE(log.debug(VQLOG_HERE, u"%ls=%d", u"depth", 4));
    at.push_back(__LINE__ + 1);
    EXPECT_TRUE(log.write(VQLOG_LEVEL_INF2, VQLOG_HERE, "%c%c", 'o', 'k'));
    // Null names leave their fields empty and the line prints as 0, which gives
    // "INF3||0||nowhere".
    EXPECT_TRUE(log.write(VQLOG_LEVEL_INF3, vqlog::Where{nullptr, 0, nullptr}, "nowhere"));

    const std::string file = __FILE__;
    const std::string where = "|" + file + "|";
    // TestBody is the method GoogleTest generates for a test, and so the function the calls stand
    // in. Comparing the whole list also fixes the order and shows that the filter let all six
    // levels through.
    EXPECT_EQ(lines_of(logFile),
              (std::vector<std::string>{
                  "INFO" + where + std::to_string(at[0]) + "|TestBody|user alice",
                  "ERRO" + where + std::to_string(at[1]) +
                      "|TestBody|gr\xC3\xBC\xC3\x9F"
                      "e is 93% full",
                  "WARN" + where + std::to_string(at[2]) + "|TestBody|100% %s as it stands",
                  "DBG1" + where + std::to_string(at[3]) + "|TestBody|depth=4",
                  "INF2" + where + std::to_string(at[4]) + "|TestBody|ok",
                  "INF3||0||nowhere",
              }));
    EXPECT_EQ(sent_reports(), SentReports{});
}

TEST_F(HostApi, LoadFailuresSayWhy) {
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {bin_path(std::string("no-such-") + MODULE_FILE_NAME), "cannot load the module"},
        // The reference host library has a descriptor of its own, not the module's.
        {bin_path(HOST_FILE_NAME), "has the descriptor tag"},
    };
    for (const auto& [path, why] : cases) {
        // Construction has to throw: reaching ADD_FAILURE means that the path was accepted. The
        // message must hold both the reason and the path.
        try {
            vqlog::Module vidiv(path);
            ADD_FAILURE() << path << " loaded";
        } catch (const vqlog::Error& error) {
            const std::string what = error.what();
            EXPECT_NE(what.find(why), std::string::npos) << what;
            EXPECT_NE(what.find(path), std::string::npos) << what;
        }
    }
}

TEST_F(HostApi, ARefusedPropertyFailsTheCreationAndSaysWhich) {
    vqlog::Module vidiv(module_path());
    try {
        vqlog::Logger log(vidiv, "refused", {{"file", u8(logFile)}, {"colour", "1"}});
        ADD_FAILURE() << "created";
    } catch (const vqlog::Error& error) {
        EXPECT_NE(std::string(error.what()).find("colour = 1"), std::string::npos) << error.what();
    }
    // The refusal also reaches the host, as exactly one report; the valid file property before it
    // causes none.
    EXPECT_EQ(sent_reports(), (SentReports{{22, u"[vqlog] (propname='colour'?)"}}));
}

TEST_F(HostApi, AFailedLogCallAnswersFalseAsTheEntryDoes) {
    // A plain file stands where the log path needs a directory, so below.log cannot be opened. The
    // logger is still created, and the fault shows only at the log call, as false and a report,
    // not as an exception.
    dir.writeFile(u"plain", "a file, not a directory");
    vqlog::Module vidiv(module_path());
    vqlog::Logger log(vidiv, "failing", {{"file", u8(dir.join(u"plain/below.log"))}});
    EXPECT_FALSE(log.info(VQLOG_HERE, "user %s", "alice"));
    EXPECT_FALSE(sent_reports().empty());
}

TEST_F(HostApi, ALoggerKeepsItsModuleLoadedAndMovesWithIt) {
    const std::string file = u8(logFile);
    const vqlog::Properties properties = {{"file", file}, {"format", "$M"}};
    // The Module is a temporary that is gone at the end of this statement, so the calls below work
    // only if the logger holds the module itself.
    vqlog::Logger log(vqlog::Module(module_path()), "kept", properties);
    EXPECT_TRUE(log.info(VQLOG_HERE, "the module %s", "stays"));
    vqlog::Logger moved = std::move(log);
    EXPECT_TRUE(moved.info(VQLOG_HERE, "moved"));
    // NOLINTNEXTLINE(bugprone-use-after-move): a logger moved from writes nothing, safely.
    EXPECT_FALSE(log.info(VQLOG_HERE, "lost"));

    vqlog::Module vidiv(module_path());
    const vqlog::Module taken = std::move(vidiv);
    // NOLINTNEXTLINE(bugprone-use-after-move): a module moved from is a copy of it still.
    EXPECT_TRUE(vqlog::Logger(vidiv, "again", properties).info(VQLOG_HERE, "%s", "again"));
    // "lost" is absent, and the later logger added its line to the existing file instead of
    // starting it over.
    EXPECT_EQ(read_file(logFile), "the module stays\nmoved\nagain\n");
}

TEST_F(HostApi, SettingsComeFromAndGoToTheConfigurationFile) {
    // The reference host's file escapes a backslash, which Windows paths hold.
    std::string escaped;
    for (char c : u8(logFile)) {
        escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    dir.writeFile(u"in.cfg", "app/log/format=$M\napp/log/file=" + escaped + "\n");
    dir.writeFile(u"bad.cfg", "app/log/format\n");
    vqlog::Module vidiv(module_path());
    vidiv.loadConfig(u8(dir.join(u"in.cfg")));
    // Created without properties: format and file come from the entries under app/log, so the
    // configuration has to be loaded first.
    vqlog::Logger log(vidiv, "app");
    EXPECT_TRUE(log.info(VQLOG_HERE, "from the %s", "file"));
    EXPECT_EQ(read_file(logFile), "from the file\n");

    EXPECT_TRUE(log.set("maxfilenum", "4"));
    // Puts the logger's settings into the host's tree, which saveConfig then writes out; in the
    // other order the file would lack maxfilenum.
    EXPECT_TRUE(log.save());
    vidiv.saveConfig(u8(dir.join(u"out.cfg")));
    // The newline in front ties the match to the start of a line, so some other line has to come
    // before it.
    EXPECT_NE(read_file(dir.join(u"out.cfg")).find("\napp/log/maxfilenum=4\n"), std::string::npos);

    try {
        vidiv.loadConfig(u8(dir.join(u"bad.cfg")));
        ADD_FAILURE() << "a malformed file loaded";
    } catch (const vqlog::Error& error) {
        EXPECT_NE(std::string(error.what()).find("bad.cfg:1:"), std::string::npos) << error.what();
    }
}

TEST_F(HostApi, TheCHelpersLoadCreateLogSaveAndSayWhy) {
    char error[256] = "";
    int line = 0;
    EXPECT_EQ(
        c_log_first_line(module_path().c_str(), u8(logFile).c_str(), &line, error, sizeof error), 1)
        << error;
    const std::vector<std::string> written = lines_of(logFile);
    ASSERT_EQ(written.size(), 1u);
    // Only the start and end are compared, as the directory part of the C file's __FILE__ depends
    // on how it was compiled.
    EXPECT_TRUE(written[0].starts_with("INFO|")) << written[0];
    EXPECT_TRUE(written[0].ends_with("host_api_c.c|" + std::to_string(line) +
                                     "|c_log_first_line|user alice"))
        << written[0];

    const struct {
        std::string module;
        const char* property;
        const char* value;
        const char* why;
    } refused[] = {
        {module_path(), "colour", "1", "refused colour = 1"},
        {module_path(), "filter", nullptr, "the property filter has no value"},
        {module_path() + ".missing", "filter", "6", "cannot load the module"},
    };
    for (const auto& [module, property, value, why] : refused) {
        // The buffer is shared by the cases, but each call overwrites it on success and failure
        // alike, so no reason is left over from the case before.
        EXPECT_EQ(c_create_with(module.c_str(), property, value, error, sizeof error), 0);
        EXPECT_NE(std::string(error).find(why), std::string::npos) << error;
    }

    const std::string config = u8(dir.join(u"c.cfg"));
    EXPECT_EQ(c_save_to_config(module_path().c_str(), config.c_str(), error, sizeof error), 1)
        << error;
    // Searched without a newline in front, so the entry may also be the first line of the file.
    EXPECT_NE(read_file(dir.join(u"c.cfg")).find("saved/log/maxfilenum=4\n"), std::string::npos);
}

} // namespace
