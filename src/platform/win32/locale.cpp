// Platform layer, Windows: conversions between the C runtime's current locale (its code page)
// and UTF-16 with mbrtowc/wcrtomb; wchar_t is UTF-16 here.
#include "platform/platform.h"

#include "base/surrogates.h"
#include "platform/multibyte_results.h"

#include <climits>
#include <cstring>
#include <cwchar>

namespace vidiv::platform {

// The runtime's locales are single- and double-byte code pages: one character is one UTF-16
// unit, and each starts from the initial state, so a conversion can stop and resume anywhere.
// Its "C" locale already maps bytes and units 0x00-0xFF one to one.
TextConversion widen_text_part(const char* text, std::size_t length, TextEnd end, char16_t* out,
                               std::size_t capacity) {
    TextConversion result{0, 0};
    while (result.consumed < length && text[result.consumed] != '\0' && result.written < capacity) {
        std::mbstate_t state{};
        wchar_t unit;
        std::size_t taken =
            std::mbrtowc(&unit, text + result.consumed, length - result.consumed, &state);
        if (taken == MULTIBYTE_INCOMPLETE && end == TextEnd::BEYOND_LENGTH) {
            break;
        }
        if (taken == MULTIBYTE_INVALID || taken == MULTIBYTE_INCOMPLETE) {
            unit = static_cast<wchar_t>(WIDE_REPLACEMENT);
            taken = 1;
        }
        out[result.written++] = static_cast<char16_t>(unit);
        result.consumed += taken;
    }
    return result;
}

// A surrogate has no form in these code pages: a pair is one character without a form, a lone
// one another.
TextConversion narrow_text_part(const char16_t* text, std::size_t length, TextEnd end, char* out,
                                std::size_t capacity) {
    TextConversion result{0, 0};
    while (result.consumed < length && text[result.consumed] != u'\0') {
        const char16_t unit = text[result.consumed];
        const bool last = result.consumed + 1 == length;
        if (is_high_surrogate(unit) && last && end == TextEnd::BEYOND_LENGTH) {
            break;
        }
        char bytes[MB_LEN_MAX];
        std::size_t made = MULTIBYTE_INVALID;
        if (!is_surrogate(unit)) {
            std::mbstate_t state{};
            made = std::wcrtomb(bytes, static_cast<wchar_t>(unit), &state);
        }
        if (made == MULTIBYTE_INVALID) {
            bytes[0] = NARROW_REPLACEMENT;
            made = 1;
        }
        if (capacity - result.written < made) {
            break;
        }
        std::memcpy(out + result.written, bytes, made);
        result.written += made;
        const bool paired =
            is_high_surrogate(unit) && !last && is_low_surrogate(text[result.consumed + 1]);
        result.consumed += paired ? 2 : 1;
    }
    return result;
}

} // namespace vidiv::platform
