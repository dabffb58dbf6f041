// Test support: a locale of each system with a two-byte character, and that character in both
// forms, for the tests of narrow text (the formatting engine's conversions, the narrow calls).
#pragma once

namespace vidiv::test {

struct MultibyteSample {
    const char* locale;
    const char* narrow;
    char16_t wide;
};
#ifdef _WIN32
inline constexpr MultibyteSample MULTIBYTE_SAMPLE{".932", "\x82\xA0", u'\u3042'};
#else
inline constexpr MultibyteSample MULTIBYTE_SAMPLE{"C.UTF-8", "\xC3\xA9", u'\u00E9'};
#endif

} // namespace vidiv::test
