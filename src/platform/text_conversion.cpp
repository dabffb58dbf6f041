// The locale conversions of platform.h that do not depend on the system: the whole-text forms
// over the partial conversions of win32/locale.cpp and posix/locale.cpp, and the length of the
// whole characters of a narrow text.
#include "platform/platform.h"

#include "platform/multibyte_results.h"

#include <cwchar>

namespace vidiv::platform {

std::size_t widen_text(const char* text, std::size_t length, char16_t* out, std::size_t capacity) {
    return widen_text_part(text, length, TextEnd::AT_LENGTH, out, capacity).written;
}

std::size_t narrow_text(const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    return narrow_text_part(text, length, TextEnd::AT_LENGTH, out, capacity).written;
}

std::size_t whole_characters_length(const char* text, std::size_t length) {
    std::size_t whole = 0;
    while (whole < length && text[whole] != '\0') {
        std::mbstate_t state{};
        const std::size_t size = std::mbrlen(text + whole, length - whole, &state);
        if (size == MULTIBYTE_INCOMPLETE) {
            break;
        }
        whole += size == MULTIBYTE_INVALID ? 1 : size;
    }
    return whole;
}

} // namespace vidiv::platform
