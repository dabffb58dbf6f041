// Inside the platform layer: one character of a locale conversion, the step that each system
// makes (win32/locale.cpp, posix/locale.cpp) under the portable loops of text_conversion.cpp, and
// the failure results of the C library's multibyte conversions (mbrlen, mbrtowc, mbrtoc16 and the
// reverse calls), named once for both systems.
#pragma once

#include <climits>
#include <cstddef>

namespace vidiv::platform {

// The bytes do not form a character of the locale (or the unit has no form in it).
inline constexpr std::size_t MULTIBYTE_INVALID = static_cast<std::size_t>(-1);
// The bytes begin a character that the length given cuts off.
inline constexpr std::size_t MULTIBYTE_INCOMPLETE = static_cast<std::size_t>(-2);

// What a conversion writes in place of what the locale cannot convert.
inline constexpr char16_t WIDE_REPLACEMENT = u'\uFFFD';
inline constexpr char NARROW_REPLACEMENT = '?';

// The most units that one character widens to, and bytes that one narrows to.
inline constexpr std::size_t WIDE_CHARACTER_UNITS = 2;
inline constexpr std::size_t NARROW_CHARACTER_BYTES = MB_LEN_MAX;

// The character at `at` (`available` bytes, which begin no NUL): the bytes it takes, or
// MULTIBYTE_INVALID or MULTIBYTE_INCOMPLETE; the units it widens to go to `units`, their count to
// `count`. Each character starts from the initial shift state, so that a conversion can stop and
// resume at any character.
std::size_t widen_character(const char* at, std::size_t available,
                            char16_t (&units)[WIDE_CHARACTER_UNITS], std::size_t& count);
// What stands for the byte `byte` that begins no character of the locale.
char16_t wide_replacement(char byte);
// The bytes at `at` (`available`, which begin no NUL) that one replacement stands for where
// widen_character finds no character: in a UTF-8 locale the maximal subpart of the ill-formed
// sequence (decode_utf8_step), in any other the one byte.
std::size_t unconvertible_length(const char* at, std::size_t available);

// The bytes of the character made of `count` units (a surrogate pair is 2), written to `bytes`:
// their number, or MULTIBYTE_INVALID when the character has no form in the locale.
std::size_t narrow_character(const char16_t* units, std::size_t count,
                             char (&bytes)[NARROW_CHARACTER_BYTES]);
// What stands for the character beginning with `unit` that has no form in the locale.
char narrow_replacement(char16_t unit);

} // namespace vidiv::platform
