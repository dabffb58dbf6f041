// Formatting engine: where a cut or a precision may end a text without splitting a character.
#include "format/format_output.h"

#include "base/surrogates.h"
#include "platform/platform.h"

namespace vidiv::formatting {

std::size_t whole_text_length(const char16_t* text, std::size_t length) {
    const bool endsInHighSurrogate = length > 0 && is_high_surrogate(text[length - 1]);
    return endsInHighSurrogate ? length - 1 : length;
}

std::size_t whole_text_length(const char* text, std::size_t length) {
    // The locale's scan stops at a NUL, and a %c may have written one: scan after the last.
    std::size_t start = length;
    while (start > 0 && text[start - 1] != '\0') {
        --start;
    }
    return start + platform::whole_characters_length(text + start, length - start);
}

} // namespace vidiv::formatting
