// Platform layer, Windows: one character of a conversion between the C runtime's current locale
// (its code page) and UTF-16, with mbrtowc/wcrtomb (locale_steps.h); wchar_t is UTF-16 here.
#include "platform/locale_steps.h"

#include "base/surrogates.h"

#include <cwchar>

namespace vidiv::platform {

// The runtime's locales are single- and double-byte code pages: one character is one UTF-16
// unit, and each starts from the initial state. Its "C" locale already maps bytes and units
// 0x00-0xFF one to one.
std::size_t widen_character(const char* at, std::size_t available,
                            char16_t (&units)[WIDE_CHARACTER_UNITS], std::size_t& count) {
    std::mbstate_t state{};
    wchar_t unit = 0;
    const std::size_t taken = std::mbrtowc(&unit, at, available, &state);
    units[0] = static_cast<char16_t>(unit);
    count = 1;
    return taken;
}

char16_t wide_replacement(char) {
    return WIDE_REPLACEMENT;
}

// The runtime has no UTF-8 locale (its LC_CTYPE refuses code page 65001): a byte that begins no
// character of a code page is one.
std::size_t unconvertible_length(const char*, std::size_t) {
    return 1;
}

// A surrogate has no form in these code pages: a pair is one character without a form, a lone
// one another.
std::size_t narrow_character(const char16_t* units, std::size_t count,
                             char (&bytes)[NARROW_CHARACTER_BYTES]) {
    if (count == 2 || is_surrogate(units[0])) {
        return MULTIBYTE_INVALID;
    }
    std::mbstate_t state{};
    return std::wcrtomb(bytes, static_cast<wchar_t>(units[0]), &state);
}

char narrow_replacement(char16_t) {
    return NARROW_REPLACEMENT;
}

} // namespace vidiv::platform
