// Platform layer, POSIX: conversions between the current locale's multibyte text and UTF-16
// with mbrtoc16/c16rtomb.
#include "platform/platform.h"

#include "base/surrogates.h"
#include "platform/multibyte_results.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cuchar>
#include <cwchar>
#include <langinfo.h>

namespace vidiv::platform {
namespace {

// The C library's "C" locale is ASCII and refuses bytes above 0x7F, where the Windows runtime's
// maps them to the units of the same value; the Windows reading is taken on both systems.
bool is_ascii_c_locale() {
    return MB_CUR_MAX == 1 && std::strcmp(nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0;
}

} // namespace

// Each character starts from the initial shift state: the locales of this system have no
// shift states, and a conversion can then stop and resume at any character.
TextConversion widen_text_part(const char* text, std::size_t length, TextEnd end, char16_t* out,
                               std::size_t capacity) {
    TextConversion result{0, 0};
    while (result.consumed < length && text[result.consumed] != '\0') {
        const char* at = text + result.consumed;
        std::mbstate_t state{};
        char16_t units[2];
        std::size_t unitCount = 1;
        std::size_t taken = std::mbrtoc16(&units[0], at, length - result.consumed, &state);
        if (taken == MULTIBYTE_INCOMPLETE && end == TextEnd::BEYOND_LENGTH) {
            break;
        }
        if (taken == MULTIBYTE_INVALID || taken == MULTIBYTE_INCOMPLETE) {
            units[0] = is_ascii_c_locale() ? static_cast<unsigned char>(*at) : WIDE_REPLACEMENT;
            taken = 1;
        } else if (is_high_surrogate(units[0])) {
            std::mbrtoc16(&units[1], at + taken, 0, &state); // the low surrogate, stored in state
            unitCount = 2;
        }
        if (capacity - result.written < unitCount) {
            break;
        }
        std::memcpy(out + result.written, units, unitCount * sizeof(char16_t));
        result.written += unitCount;
        result.consumed += taken;
    }
    return result;
}

TextConversion narrow_text_part(const char16_t* text, std::size_t length, TextEnd end, char* out,
                                std::size_t capacity) {
    TextConversion result{0, 0};
    while (result.consumed < length && text[result.consumed] != u'\0') {
        const char16_t unit = text[result.consumed];
        const bool last = result.consumed + 1 == length;
        if (is_high_surrogate(unit) && last && end == TextEnd::BEYOND_LENGTH) {
            break;
        }
        const bool paired =
            is_high_surrogate(unit) && !last && is_low_surrogate(text[result.consumed + 1]);
        char bytes[MB_LEN_MAX];
        std::size_t made = MULTIBYTE_INVALID;
        if (paired || !is_surrogate(unit)) {
            std::mbstate_t state{};
            made = std::c16rtomb(bytes, unit, &state);
            if (paired && made != MULTIBYTE_INVALID) {
                made = std::c16rtomb(bytes, text[result.consumed + 1], &state);
            }
        }
        if (made == MULTIBYTE_INVALID) {
            bytes[0] =
                unit <= 0xFF && is_ascii_c_locale() ? static_cast<char>(unit) : NARROW_REPLACEMENT;
            made = 1;
        }
        if (capacity - result.written < made) {
            break;
        }
        std::memcpy(out + result.written, bytes, made);
        result.written += made;
        result.consumed += paired ? 2 : 1;
    }
    return result;
}

} // namespace vidiv::platform
