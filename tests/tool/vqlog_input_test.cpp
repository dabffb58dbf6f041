// vqlog's input handling (tools/vqlog/line_reader.h, tools/vqlog/text.h): lines split at every
// chunk size, so that a line end or a CR LF cut by a read is still found, the bound on a kept
// line, and the UTF-8 decoding with its replacements.
#include "line_reader.h"
#include "text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Runs vqlog's line reader on input held in memory and its text conversions on fixed tables. The
// helper here hands out at most the requested number of bytes per read and returns 0 once the
// input is used up, then collects lines until next() gives false. That happens at the end as well
// as on an error, so failed() is checked to tell them apart.
std::vector<std::string> lines_of(const std::string& input, std::size_t chunkSize) {
    std::size_t at = 0;
    vqlog::LineReader reader(
        [&](char* buffer, std::size_t size, std::string&) {
            const std::size_t count = std::min(size, input.size() - at);
            std::copy_n(input.data() + at, count, buffer);
            at += count;
            return static_cast<long>(count);
        },
        chunkSize);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.next(line)) {
        lines.emplace_back(line);
    }
    EXPECT_FALSE(reader.failed());
    return lines;
}

// A CR is dropped only before an LF or at the end of the input: "a\r\r\n" keeps its first CR,
// "a\rb" keeps its only one, and a lone "\r" is one empty line.
TEST(VqlogLineReader, SplitsAtLfAndCrLfWhateverTheChunks) {
    const struct {
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n\r\nc", {"a", "b", "", "c"}},
        {"a\rb\n", {"a\rb"}},
        {"a\r\r\n", {"a\r"}},
        {"\r", {""}},
        {"long line of text\r\nx", {"long line of text", "x"}},
    };
    for (const auto& test : cases) {
        // In chunks of 2, "a\r\nb" arrives as "a\r" and "\nb", which cuts the line end in half; 64
        // holds each of these inputs whole.
        for (std::size_t chunk : {1, 2, 3, 5, 64}) {
            EXPECT_EQ(lines_of(test.input, chunk), test.lines)
                << "input '" << test.input << "', chunks of " << chunk;
        }
    }
}

TEST(VqlogLineReader, KeepsTheStartOfAnOverlongLineAndReadsOnAfterIt) {
    const std::size_t keep = vqlog::LineReader::LINE_KEEP;
    // The first line loses its 10 extra characters, while the last is exactly at the limit and
    // must not lose a character to its CR LF.
    const std::string input =
        std::string(keep + 10, 'x') + "\r\nnext\n" + std::string(keep, 'y') + "\r\n";
    // A chunk of keep + 5 ends among the surplus characters, so the skipping has to go on into the
    // next read.
    for (std::size_t chunk : {std::size_t{4096}, keep + 5}) {
        const auto lines = lines_of(input, chunk);
        ASSERT_EQ(lines.size(), 3u) << "chunks of " << chunk;
        EXPECT_EQ(lines[0], std::string(keep, 'x'));
        EXPECT_EQ(lines[1], "next");
        EXPECT_EQ(lines[2], std::string(keep, 'y'));
    }
}

TEST(VqlogLineReader, ReportsAReadError) {
    int calls = 0;
    vqlog::LineReader reader([&](char* buffer, std::size_t, std::string& error) {
        // The first read leaves an unfinished "a" and the second fails, so next() must report the
        // error and not return "a" as a last line.
        if (calls++ == 0) {
            buffer[0] = 'a';
            return 1L;
        }
        error = "broken";
        return -1L;
    });
    std::string_view line;
    EXPECT_FALSE(reader.next(line));
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.error(), "broken");
}

// A sequence cut short but valid so far becomes one U+FFFD, as E2 82 does. A byte that cannot
// follow its lead is judged anew: 80 may not follow E0, so E0 80 80 gives three. A NUL is replaced
// as well.
TEST(VqlogText, ReplacesEachMaximalIllFormedSubsequence) {
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"plain", u"plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600"},
        {"a\xFF"
         "b",
         u"a\uFFFDb"},
        {"\xE2\x82", u"\uFFFD"},       // a truncated sequence is one subpart
        {"\xC0\xAF", u"\uFFFD\uFFFD"}, // overlong: C0 never starts a sequence
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // a surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xF0\x9F\x98", u"\uFFFD"},
        {std::string("a\0b", 3), u"a\uFFFDb"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(vqlog::to_utf16(test.utf8), test.utf16) << "input of " << test.utf8.size();
    }
    EXPECT_EQ(vqlog::to_utf8(u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(vqlog::to_utf8(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
}

} // namespace
