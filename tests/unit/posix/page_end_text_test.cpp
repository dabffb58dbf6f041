// Texts that end at the end of a page before one that cannot be read: the formatting engine
// (src/format/unit_blocks.h) and the template's writers read texts a block of units at a time,
// past their terminator within its page, and never into the next page.
#include "format/format.h"
#include "writer/template_tokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace vidiv {
namespace {

class PageEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        pageSize = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        pages =
            mmap(nullptr, 2 * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(pages, MAP_FAILED);
        ASSERT_EQ(mprotect(static_cast<char*>(pages) + pageSize, pageSize, PROT_NONE), 0);
    }
    void TearDown() override {
        if (pages != MAP_FAILED) {
            munmap(pages, 2 * pageSize);
        }
    }

    // A copy of `text` whose terminator is the last unit of the readable page.
    template <typename Char> const Char* atPageEnd(std::basic_string_view<Char> text) {
        Char* const end = reinterpret_cast<Char*>(static_cast<char*>(pages) + pageSize);
        Char* const copy = end - (text.size() + 1);
        std::copy(text.begin(), text.end(), copy);
        copy[text.size()] = Char{};
        return copy;
    }

    std::size_t pageSize = 0;
    void* pages = MAP_FAILED;
};

TEST_F(PageEndTest, TextsAreNotReadIntoTheNextPage) {
    constexpr int CAPACITY = 64;
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string text;
        for (std::size_t index = 0; index < length; ++index) {
            text += static_cast<char>('a' + index % 26);
        }
        const std::u16string wide(text.begin(), text.end());
        const auto size = static_cast<int>(length);

        char16_t wideOut[CAPACITY];
        EXPECT_EQ(format_wide(wideOut, CAPACITY, atPageEnd<char16_t>(wide)), size);
        EXPECT_EQ(std::u16string(wideOut), wide);
        EXPECT_EQ(format_wide(wideOut, CAPACITY, u"<%ls>", atPageEnd<char16_t>(wide)), size + 2);
        EXPECT_EQ(std::u16string(wideOut), u"<" + wide + u">");
        char narrowOut[CAPACITY];
        EXPECT_EQ(format_narrow(narrowOut, CAPACITY, atPageEnd<char>(text)), size);
        EXPECT_EQ(std::string(narrowOut), text);
        EXPECT_EQ(format_narrow(narrowOut, CAPACITY, "<%s>", atPageEnd<char>(text)), size + 2);
        EXPECT_EQ(std::string(narrowOut), "<" + text + ">");

        const template_tokens::Output out{wideOut, wideOut + (CAPACITY - 1)};
        const char16_t* end = template_tokens::append_narrow(out, wideOut, atPageEnd<char>(text));
        EXPECT_EQ(
            std::u16string(std::u16string_view(wideOut, static_cast<std::size_t>(end - wideOut))),
            wide);
        end = template_tokens::append_text(out, wideOut, atPageEnd<char16_t>(wide));
        EXPECT_EQ(
            std::u16string(std::u16string_view(wideOut, static_cast<std::size_t>(end - wideOut))),
            wide);
    }
}

} // namespace
} // namespace vidiv
