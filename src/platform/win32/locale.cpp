// Platform layer, Windows: conversions between the C runtime's current locale (its code page)
// and UTF-16 with mbrtowc/wcrtomb; wchar_t is UTF-16 here.
#include "platform/platform.h"

#include "base/surrogates.h"
#include "platform/multibyte_results.h"

#include <climits>
#include <cstring>
#include <cwchar>

namespace vidiv::platform {
namespace {} // namespace

// The runtime's locales are single- and double-byte code pages: one character is one UTF-16
// unit, and each starts from the initial state, so a conversion can stop and resume anywhere.
// Its "C" locale already maps bytes and units 0x00-0xFF one to one.
TextConversion widen_text_part(const char* text, std::size_t length, char16_t* out,
                               std::size_t capacity) {
    TextConversion result{0, 0, false};
    while (result.consumed < length && text[result.consumed] != '\0' && result.written < capacity) {
        std::mbstate_t state{};
        wchar_t unit;
        const std::size_t taken =
            std::mbrtowc(&unit, text + result.consumed, length - result.consumed, &state);
        if (taken == MULTIBYTE_INCOMPLETE) {
            break;
        }
        if (taken == MULTIBYTE_INVALID) {
            result.unconvertible = true;
            break;
        }
        out[result.written++] = static_cast<char16_t>(unit);
        result.consumed += taken;
    }
    return result;
}

// A surrogate has no form in these code pages; one that `length` cuts from its partner is left
// out like any cut character.
TextConversion narrow_text_part(const char16_t* text, std::size_t length, char* out,
                                std::size_t capacity) {
    TextConversion result{0, 0, false};
    while (result.consumed < length && text[result.consumed] != u'\0') {
        const char16_t unit = text[result.consumed];
        if (is_high_surrogate(unit) && result.consumed + 1 == length) {
            break;
        }
        char bytes[MB_LEN_MAX];
        std::mbstate_t state{};
        const std::size_t made = std::wcrtomb(bytes, static_cast<wchar_t>(unit), &state);
        if (made == MULTIBYTE_INVALID) {
            result.unconvertible = true;
            break;
        }
        if (capacity - result.written < made) {
            break;
        }
        std::memcpy(out + result.written, bytes, made);
        result.written += made;
        ++result.consumed;
    }
    return result;
}

} // namespace vidiv::platform
