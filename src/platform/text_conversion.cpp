// The locale conversions of locale.h that do not depend on the system: the loops over the text,
// one character a step of win32/locale.cpp or posix/locale.cpp, the whole-text forms over them,
// and the length of the whole characters of a narrow text.
#include "platform/locale.h"

#include "base/surrogates.h"
#include "platform/locale_steps.h"

#include <cstring>
#include <cwchar>

namespace vidiv::platform {

// Each step converts one character and advances both counts together, so the result describes
// whole characters only. A caller can go on from `consumed` with a fresh buffer. No terminator is
// written.
TextConversion widen_text_part(const char* text, std::size_t length, TextEnd end, char16_t* out,
                               std::size_t capacity) {
    TextConversion result{0, 0};
    while (result.consumed < length && text[result.consumed] != '\0') {
        const char* at = text + result.consumed;
        char16_t units[WIDE_CHARACTER_UNITS];
        std::size_t count = 1;
        std::size_t taken = widen_character(at, length - result.consumed, units, count);
        // The bytes at the end may be the start of a character that continues past `length`; they
        // stay unconsumed so that the caller can offer them again with the rest.
        if (taken == MULTIBYTE_INCOMPLETE && end == TextEnd::BEYOND_LENGTH) {
            break;
        }
        // With TextEnd::AT_LENGTH nothing follows, so a cut-off character is replaced like an
        // invalid one.
        if (taken == MULTIBYTE_INVALID || taken == MULTIBYTE_INCOMPLETE) {
            units[0] = wide_replacement(*at);
            count = 1;
            taken = unconvertible_length(at, length - result.consumed);
        }
        // `written` never exceeds `capacity`, so the subtraction cannot wrap. With one unit of
        // room left, a surrogate pair is held back whole.
        if (capacity - result.written < count) {
            break;
        }
        std::memcpy(out + result.written, units, count * sizeof(char16_t));
        result.written += count;
        result.consumed += taken;
    }
    return result;
}

TextConversion narrow_text_part(const char16_t* text, std::size_t length, TextEnd end, char* out,
                                std::size_t capacity) {
    TextConversion result{0, 0};
    while (result.consumed < length && text[result.consumed] != u'\0') {
        const char16_t* at = text + result.consumed;
        // `last` also guards the read of at[1] below, which would otherwise pass `length`.
        const bool last = result.consumed + 1 == length;
        if (is_high_surrogate(at[0]) && last && end == TextEnd::BEYOND_LENGTH) {
            break;
        }
        const std::size_t count =
            is_high_surrogate(at[0]) && !last && is_low_surrogate(at[1]) ? 2 : 1;
        char bytes[NARROW_CHARACTER_BYTES];
        std::size_t made = narrow_character(at, count, bytes);
        // One replacement stands for the whole character: D83D DE00 without a narrow form gives
        // one byte and consumes two units.
        if (made == MULTIBYTE_INVALID) {
            bytes[0] = narrow_replacement(at[0]);
            made = 1;
        }
        if (capacity - result.written < made) {
            break;
        }
        std::memcpy(out + result.written, bytes, made);
        result.written += made;
        result.consumed += count;
    }
    return result;
}

// Returning only `written` hides whether the text ended or the buffer filled up.
std::size_t widen_text(const char* text, std::size_t length, char16_t* out, std::size_t capacity) {
    return widen_text_part(text, length, TextEnd::AT_LENGTH, out, capacity).written;
}

std::size_t narrow_text(const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    return narrow_text_part(text, length, TextEnd::AT_LENGTH, out, capacity).written;
}

// An incomplete character at the end is left out: in a UTF-8 locale, 61 E2 82 gives 1.
std::size_t whole_characters_length(const char* text, std::size_t length) {
    std::size_t whole = 0;
    while (whole < length && text[whole] != '\0') {
        std::mbstate_t state{};
        const std::size_t size = std::mbrlen(text + whole, length - whole, &state);
        if (size == MULTIBYTE_INCOMPLETE) {
            break;
        }
        // An invalid byte counts as a character of its own, so the scan moves on past it.
        whole += size == MULTIBYTE_INVALID ? 1 : size;
    }
    return whole;
}

} // namespace vidiv::platform
