// Platform layer, POSIX: one character of a conversion between the current locale's multibyte
// text and UTF-16, with mbrtoc16/c16rtomb (locale_steps.h), and UTF-8 text widened by the
// module's own strict decoder (base/utf8.h).
#include "platform/locale_steps.h"

#include "base/surrogates.h"
#include "base/utf8.h"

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

bool is_utf8_locale() {
    return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

} // namespace

// The locales of this system have no shift states. UTF-8 is decoded here, strictly: the C
// library's mbrtoc16 may take forms beyond U+10FFFF and widen them to a stray surrogate.
std::size_t widen_character(const char* at, std::size_t available,
                            char16_t (&units)[WIDE_CHARACTER_UNITS], std::size_t& count) {
    count = 1;
    if (is_utf8_locale()) {
        const Utf8Step step = decode_utf8_step(at, available, units);
        if (step.units == 0) {
            return step.cut ? MULTIBYTE_INCOMPLETE : MULTIBYTE_INVALID;
        }
        count = static_cast<std::size_t>(step.units);
        return step.length;
    }
    std::mbstate_t state{};
    const std::size_t taken = std::mbrtoc16(&units[0], at, available, &state);
    if (taken != MULTIBYTE_INVALID && taken != MULTIBYTE_INCOMPLETE &&
        is_high_surrogate(units[0])) {
        std::mbrtoc16(&units[1], at + taken, 0, &state); // the low surrogate, stored in state
        count = 2;
    }
    return taken;
}

char16_t wide_replacement(char byte) {
    return is_ascii_c_locale() ? static_cast<unsigned char>(byte) : WIDE_REPLACEMENT;
}

std::size_t unconvertible_length(const char* at, std::size_t available) {
    char16_t units[WIDE_CHARACTER_UNITS];
    return is_utf8_locale() ? decode_utf8_step(at, available, units).length : 1;
}

// A lone surrogate has no form in any locale.
std::size_t narrow_character(const char16_t* units, std::size_t count,
                             char (&bytes)[NARROW_CHARACTER_BYTES]) {
    if (count == 1 && is_surrogate(units[0])) {
        return MULTIBYTE_INVALID;
    }
    std::mbstate_t state{};
    std::size_t made = std::c16rtomb(bytes, units[0], &state);
    if (count == 2 && made != MULTIBYTE_INVALID) {
        made = std::c16rtomb(bytes, units[1], &state);
    }
    return made;
}

char narrow_replacement(char16_t unit) {
    return unit <= 0xFF && is_ascii_c_locale() ? static_cast<char>(unit) : NARROW_REPLACEMENT;
}

} // namespace vidiv::platform
