// The console of the platform layer (src/platform/*/console.cpp), written by a child process
// whose standard output the test reads: redirected to a file or a pipe, it receives the lines as
// UTF-8 bytes without colours; on a POSIX terminal each coloured line comes between the SGR
// sequence of its colour and a reset.
#include "platform/platform.h"

#include "support/child_process.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace vidiv {
namespace {

using test::ChildOutput;
using test::ChildProcess;
using test::TempDir;
using enum platform::ConsoleColour;

constexpr std::size_t ALL = std::u16string::npos;

struct Line {
    std::u16string text;
    std::size_t length; // units written: ALL for the whole text
    platform::ConsoleColour colour;
    std::string bytes;    // as UTF-8
    std::string sequence; // the SGR sequence of the colour on a terminal
};

std::string repeated(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

// A line longer than the console's buffer (3000 units, 9000 bytes) goes out in pieces.
const std::u16string LONG_LINE = std::u16string(3000, u'\u20AC') + u"\n";

const Line LINES[] = {
    {u"plain line\r\n", ALL, NONE, "plain line\r\n", ""},
    {u"caf\u00E9 \u20AC \U0001F600\n", ALL, RED, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\n",
     "\x1b[91m"},
    {{u'<', 0xD800, u'>', u'\n'}, ALL, YELLOW, "<\xEF\xBF\xBD>\n", "\x1b[93m"},
    {u"cut here|not this", 8, GREY, "cut here", "\x1b[0m"},
    {LONG_LINE, ALL, CYAN, repeated("\xE2\x82\xAC", 3000) + "\n", "\x1b[96m"},
    {u"no colour of its own\n", ALL, NONE, "no colour of its own\n", ""},
};

void write_lines() {
    platform::console_attach();
    for (const Line& line : LINES) {
        platform::console_write(line.text.c_str(), std::min(line.length, line.text.size()),
                                line.colour);
    }
}

std::string plain_bytes() {
    std::string expected;
    for (const Line& line : LINES) {
        expected += line.bytes;
    }
    return expected;
}

std::string read_file(const std::u16string& path) {
    std::ifstream file{std::filesystem::path(path), std::ios::binary};
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The test program's own output comes before and after the lines, never between them.
TEST(Console, RedirectedOutputGetsUtf8BytesWithoutColours) {
    if (test::child_role() == "write") {
        write_lines();
        return;
    }
    for (ChildOutput output : {ChildOutput::FILE, ChildOutput::PIPE}) {
        SCOPED_TRACE(output == ChildOutput::FILE ? "file" : "pipe");
        TempDir dir;
        test::ChildSetup setup{"write", {}, output, dir.join(u"stdout.txt")};
        std::string captured;
        {
            ChildProcess child(setup);
            ASSERT_TRUE(child.started());
            captured = child.readOutput();
            EXPECT_EQ(child.wait(), 0);
        }
        if (output == ChildOutput::FILE) {
            captured = read_file(setup.outputFile);
        }
        EXPECT_NE(captured.find(plain_bytes()), std::string::npos) << captured;
        EXPECT_EQ(captured.find('\x1b'), std::string::npos) << captured;
    }
}

#ifndef _WIN32
TEST(Console, TerminalShowsEachColour) {
    if (test::child_role() == "write") {
        write_lines();
        return;
    }
    std::string expected;
    for (const Line& line : LINES) {
        const bool coloured = line.colour != NONE && !line.sequence.empty();
        expected += line.sequence + line.bytes + (coloured ? "\x1b[0m" : "");
    }
    ChildProcess child({"write", {}, ChildOutput::TERMINAL, {}});
    ASSERT_TRUE(child.started());
    const std::string captured = child.readOutput();
    EXPECT_EQ(child.wait(), 0);
    EXPECT_NE(captured.find(expected), std::string::npos) << captured;
}
#endif

} // namespace
} // namespace vidiv
