// Formatting engine: strings and characters of either width into a wide or narrow output; text
// of the other width goes through the platform layer's locale conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "format/format_conversion.h"
#include "format/format_output.h"
#include "platform/platform.h"

namespace vidiv::formatting {
namespace detail {

inline platform::TextConversion convert_part(const char* text, std::size_t length,
                                             platform::TextEnd end, char16_t* out,
                                             std::size_t capacity) {
    return platform::widen_text_part(text, length, end, out, capacity);
}

inline platform::TextConversion convert_part(const char16_t* text, std::size_t length,
                                             platform::TextEnd end, char* out,
                                             std::size_t capacity) {
    return platform::narrow_text_part(text, length, end, out, capacity);
}

// Converts `length` units of text of the other width a chunk at a time, handing each chunk to
// `consume` until it answers false. What the locale cannot convert arrives replaced; a character
// that a bound on the length cuts (`end` beyond the length) is left out.
template <typename Char, typename Source, typename Consume>
void convert_text(const Source* text, std::size_t length, platform::TextEnd end, Consume consume) {
    Char chunk[64]; // holds at least one character of any locale
    while (length > 0) {
        const platform::TextConversion part =
            convert_part(text, length, end, chunk, std::size(chunk));
        if (part.written > 0 && !consume(chunk, part.written)) {
            return;
        }
        if (part.consumed == 0) {
            return;
        }
        text += part.consumed;
        length -= part.consumed;
    }
}

// A precision bounds what is read: the text need not be terminated within it.
template <typename Source> std::size_t bounded_length(const Source* text, int precision) {
    const std::size_t limit = precision < 0 ? SIZE_MAX : static_cast<std::size_t>(precision);
    std::size_t length = 0;
    while (length < limit && text[length] != Source{}) {
        ++length;
    }
    return length;
}

template <typename Char>
void put_justified(Output<Char>& out, const Conversion& conversion, const Char* body,
                   std::size_t length) {
    const std::size_t width = static_cast<std::size_t>(conversion.width);
    const std::size_t padding = width > length ? width - length : 0;
    if (!conversion.leftJustify) {
        out.fill(' ', padding);
    }
    out.put(body, length);
    if (conversion.leftJustify) {
        out.fill(' ', padding);
    }
}

} // namespace detail

template <typename Char, typename Source>
void put_text(Output<Char>& out, const Conversion& conversion, const Source* text) {
    if (text == nullptr) {
        static constexpr Char NULL_TEXT[] = {'(', 'n', 'u', 'l', 'l', ')', '\0'};
        put_text(out, conversion, NULL_TEXT);
        return;
    }
    std::size_t length = detail::bounded_length(text, conversion.precision);
    if constexpr (std::is_same_v<Char, Source>) {
        if (conversion.precision >= 0 && length == static_cast<std::size_t>(conversion.precision)) {
            length = whole_text_length(text, length);
        }
        detail::put_justified(out, conversion, text, length);
    } else {
        // A precision that stops the reading before a NUL may cut the last character.
        const bool bounded =
            conversion.precision >= 0 && length == static_cast<std::size_t>(conversion.precision);
        const platform::TextEnd end =
            bounded ? platform::TextEnd::BEYOND_LENGTH : platform::TextEnd::AT_LENGTH;
        const std::size_t width = static_cast<std::size_t>(conversion.width);
        if (!conversion.leftJustify && width > 0) {
            std::size_t converted = 0;
            detail::convert_text<Char>(text, length, end, [&](const Char*, std::size_t units) {
                converted += units;
                return converted < width;
            });
            if (converted < width) {
                out.fill(' ', width - converted);
            }
        }
        std::size_t produced = 0;
        detail::convert_text<Char>(text, length, end, [&](const Char* units, std::size_t count) {
            out.put(units, count);
            produced += count;
            return !out.cut();
        });
        if (conversion.leftJustify && width > produced) {
            out.fill(' ', width - produced);
        }
    }
}

// `value` is the character as passed through "...", promoted to int.
template <typename Char, typename Source>
void put_character(Output<Char>& out, const Conversion& conversion, int value) {
    const Source unit = static_cast<Source>(value);
    Char converted[16];
    std::size_t length = 1;
    if constexpr (std::is_same_v<Char, Source>) {
        converted[0] = unit;
    } else if (unit == Source{}) {
        converted[0] = Char{};
    } else {
        length = detail::convert_part(&unit, 1, platform::TextEnd::AT_LENGTH, converted,
                                      std::size(converted))
                     .written;
    }
    detail::put_justified(out, conversion, converted, length);
}

} // namespace vidiv::formatting
