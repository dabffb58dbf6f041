// Test helpers for texts that end at the end of a page before one that cannot be read: the
// formatting engine (src/format/unit_blocks.h) and the template's writers read texts a block of
// units at a time, past their terminator within its page, and never into the next page. Used by
// posix/page_end_text_test.cpp and win32/page_end_text_test.cpp, which make the pages.
#pragma once

#include "format/format.h"
#include "writer/template_tokens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace vidiv::test {

// A copy of `text` whose terminator is the last unit before `pageEnd`.
template <typename Char> const Char* copy_before(void* pageEnd, std::basic_string_view<Char> text) {
    Char* const end = static_cast<Char*>(pageEnd);
    Char* const copy = end - (text.size() + 1);
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = Char{};
    return copy;
}

// Formats, strings and source names of every length up to the second block's end, each ending
// right before `pageEnd`, the start of a page that cannot be read.
inline void expect_texts_read_within_their_page(void* pageEnd) {
    constexpr int CAPACITY = 64;
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string text;
        for (std::size_t index = 0; index < length; ++index) {
            text += static_cast<char>('a' + index % 26);
        }
        const std::u16string wide(text.begin(), text.end());
        const auto size = static_cast<int>(length);

        char16_t wideOut[CAPACITY];
        EXPECT_EQ(format_wide(wideOut, CAPACITY, copy_before<char16_t>(pageEnd, wide)), size);
        EXPECT_EQ(std::u16string(wideOut), wide);
        EXPECT_EQ(format_wide(wideOut, CAPACITY, u"<%ls>", copy_before<char16_t>(pageEnd, wide)),
                  size + 2);
        EXPECT_EQ(std::u16string(wideOut), u"<" + wide + u">");
        char narrowOut[CAPACITY];
        EXPECT_EQ(format_narrow(narrowOut, CAPACITY, copy_before<char>(pageEnd, text)), size);
        EXPECT_EQ(std::string(narrowOut), text);
        EXPECT_EQ(format_narrow(narrowOut, CAPACITY, "<%s>", copy_before<char>(pageEnd, text)),
                  size + 2);
        EXPECT_EQ(std::string(narrowOut), "<" + text + ">");

        const template_tokens::Output out{wideOut, wideOut + (CAPACITY - 1)};
        const auto written = [&](const char16_t* end) {
            return std::u16string(wideOut, static_cast<std::size_t>(end - wideOut));
        };
        EXPECT_EQ(
            written(template_tokens::append_narrow(out, wideOut, copy_before<char>(pageEnd, text))),
            wide);
        EXPECT_EQ(written(template_tokens::append_text(out, wideOut,
                                                       copy_before<char16_t>(pageEnd, wide))),
                  wide);
    }
}

} // namespace vidiv::test
