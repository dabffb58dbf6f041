// Test helpers for the formatting engine (src/format/format.h): format at the full capacity
// and at every smaller one, in one width or in both. Used by format_test.cpp and
// format_locale_test.cpp.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "format/format.h"

namespace vidiv::test {

template <typename Char> using Text = std::basic_string<Char>;

inline std::u16string widen_ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// Non-ASCII units as \xNN or \uNNNN, so that a failure reads the same in both widths.
template <typename Char> std::string show(const Char* text, std::size_t length) {
    std::string shown;
    for (std::size_t index = 0; index < length; ++index) {
        const auto unit =
            static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(text[index]));
        if (unit >= 0x20 && unit < 0x7F) {
            shown += static_cast<char>(unit);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, sizeof(Char) == 1 ? "\\x%02X" : "\\u%04X", unit);
            shown += escaped;
        }
    }
    return shown;
}

template <typename Char, typename... Values>
int format_into(Char* buffer, int capacity, const Char* format, Values... values) {
    if constexpr (std::is_same_v<Char, char>) {
        return format_narrow(buffer, capacity, format, values...);
    } else {
        return format_wide(buffer, capacity, format, values...);
    }
}

// The longest start of `text` of at most `limit` units that ends on a whole character.
inline std::size_t whole_prefix(const std::u16string& text, std::size_t limit) {
    const bool splitsPair = limit > 0 && limit < text.size() && text[limit - 1] >= 0xD800 &&
                            text[limit - 1] <= 0xDBFF && text[limit] >= 0xDC00 &&
                            text[limit] <= 0xDFFF;
    return splitsPair ? limit - 1 : limit;
}

inline std::size_t whole_prefix(const std::string& text, std::size_t limit) {
    std::size_t whole = 0;
    while (whole < limit) {
        std::mbstate_t state{};
        std::size_t size =
            text[whole] == '\0' ? 1 : std::mbrlen(&text[whole], text.size() - whole, &state);
        if (size == static_cast<std::size_t>(-1) || size == static_cast<std::size_t>(-2)) {
            size = 1;
        }
        if (whole + size > limit) {
            break;
        }
        whole += size;
    }
    return whole;
}

// `kept` units of `expected` and a terminator start the buffer, and nothing beyond `capacity`
// units was touched (what follows the terminator within the capacity is not part of the text).
template <typename Char>
bool holds(const std::vector<Char>& buffer, int capacity, const Text<Char>& expected,
           std::size_t kept) {
    for (std::size_t index = 0; index < buffer.size(); ++index) {
        const bool matches = index < kept    ? buffer[index] == expected[index]
                             : index == kept ? buffer[index] == Char{}
                                             : index < static_cast<std::size_t>(capacity) ||
                                                   buffer[index] == Char('#');
        if (!matches) {
            return false;
        }
    }
    return true;
}

// A text cut at capacity c is the first c - 1 units of the whole text, less a character that
// the cut would split.
template <typename Char, typename... Values>
void expect_format(const Text<Char>& expected, const Char* format, Values... values) {
    const int length = static_cast<int>(expected.size());
    for (int capacity = 1; capacity <= length + 1; ++capacity) {
        std::vector<Char> buffer(static_cast<std::size_t>(capacity) + 4, Char('#'));
        const int result = format_into(buffer.data(), capacity, format, values...);
        const bool fits = capacity > length;
        const std::size_t kept =
            fits ? expected.size() : whole_prefix(expected, static_cast<std::size_t>(capacity) - 1);
        if (result != (fits ? length : -1) || !holds(buffer, capacity, expected, kept)) {
            ADD_FAILURE() << "format \"" << show(format, std::char_traits<Char>::length(format))
                          << "\" at capacity " << capacity << ": result " << result << ", text \""
                          << show(buffer.data(), buffer.size()) << "\", expected \""
                          << show(expected.data(), kept) << "\"";
            return;
        }
    }
}

// ASCII format and result, the same in both widths.
template <typename... Values>
void expect_both(std::string_view expected, const char* format, Values... values) {
    expect_format<char>(std::string(expected), format, values...);
    const std::u16string wideFormat = widen_ascii(format);
    expect_format<char16_t>(widen_ascii(expected), wideFormat.c_str(), values...);
}

} // namespace vidiv::test
