// The platform layer: conversions between the C runtime's current locale and UTF-16. The loops
// are portable (text_conversion.cpp); each system converts one character (<os>/locale.cpp).
//
// Both directions use the C runtime's current locale. Neither writes a terminator; each stops at
// a NUL, at `length` input units, or before a character that would not fit whole. The "C" locale
// maps bytes 0x00-0xFF to the units of the same value and back (Latin-1) on every system; units
// above 0xFF have no form there.
//
// Nothing the locale cannot convert stops a conversion: widening writes one U+FFFD for each byte
// that begins no character, or in a UTF-8 locale for each maximal subpart of an ill-formed
// sequence (so "a\xE2\x82b" is a, U+FFFD, b; the Windows runtime has no UTF-8 locale), narrowing
// writes '?' for each character that has no form (a lone surrogate has none in any locale, nor has
// a pair in the Windows runtime's code pages), and both go on.
#pragma once

#include <cstddef>

namespace vidiv::platform {

// Where the text given to a conversion ends. At its length, a character that the length cuts is
// one the locale cannot convert; beyond it (a bound cuts the text), that character is left out.
enum class TextEnd { AT_LENGTH, BEYOND_LENGTH };

// A whole text (ending at `length` or a NUL); returns the units or bytes written.
std::size_t widen_text(const char* text, std::size_t length, char16_t* out, std::size_t capacity);
std::size_t narrow_text(const char16_t* text, std::size_t length, char* out, std::size_t capacity);

// The same conversions in parts: each tells where it stopped, so that the next can go on there.
struct TextConversion {
    std::size_t written;  // units stored in `out`
    std::size_t consumed; // input units they came from
};
TextConversion widen_text_part(const char* text, std::size_t length, TextEnd end, char16_t* out,
                               std::size_t capacity);
TextConversion narrow_text_part(const char16_t* text, std::size_t length, TextEnd end, char* out,
                                std::size_t capacity);

// The bytes of the whole characters at the start of `text` (at most `length`, stopping at a
// NUL): a character that `length` cuts is left out, a byte that begins no character counts as one.
std::size_t whole_characters_length(const char* text, std::size_t length);

} // namespace vidiv::platform
