// UTF-16 to UTF-8 encoding, strict or with U+FFFD for unpaired surrogates, the strict decoding
// of UTF-8 into UTF-16, and the span that one U+FFFD replaces in ill-formed UTF-8. Pure
// computation: touches nothing but the buffers it is given.
#pragma once

#include <cstddef>

namespace vidiv {

enum ConvResult : int {
    CONV_OK = 0,
    CONV_SOURCE_EXHAUSTED = 1, // the source ends in a high surrogate
    CONV_TARGET_EXHAUSTED = 2, // the next character does not fit whole
    CONV_SOURCE_ILLEGAL = 3,   // an unpaired surrogate
};

// Strict conversion of [source, sourceEnd) into [target, targetEnd). On return `source` stands
// after the last unit converted completely and `target` after the last byte written.
ConvResult convert_utf16_to_utf8(const char16_t*& source, const char16_t* sourceEnd, char*& target,
                                 char* targetEnd);

// The same conversion as far as whole characters fit, with U+FFFD for each unpaired surrogate (a
// high surrogate that ends the range is one); both cursors move past what was converted. For
// text written out in pieces, without a terminator (console, system log).
void convert_utf16_to_utf8_replacing(const char16_t*& source, const char16_t* sourceEnd,
                                     char*& target, char* targetEnd);

// Both wrappers zero all `capacity` bytes of target, convert the NUL-terminated source and return
// the number of bytes written (no terminator counted), or 0 when the conversion did not finish.
// utf16_to_utf8 fails on any unpaired surrogate; the replacing form writes U+FFFD for each one
// and fails only when the target is too small.
std::size_t utf16_to_utf8(char* target, const char16_t* source, std::size_t capacity);
std::size_t utf16_to_utf8_replacing(char* target, const char16_t* source, std::size_t capacity);

// Decodes the character at `at` (before `end`) into its UTF-16 units and steps past it. Returns
// the number of units (1 or 2), or 0 for a sequence that is not well-formed UTF-8 (a stray or
// missing continuation byte, an overlong form, a surrogate, a value above U+10FFFF), leaving
// `at` where it was.
int decode_utf8_character(const char*& at, const char* end, char16_t units[2]);

// One step of decoding the UTF-8 at `at` (`available` bytes, at least 1), strict as above.
struct Utf8Step {
    // The bytes of the character, or, where there is none, those that one U+FFFD stands for: the
    // maximal subpart of the ill-formed sequence, the longest start of a well-formed sequence
    // found there (Unicode's "substitution of maximal subparts"), or the one byte that begins no
    // sequence. So "\xE2\x82" before "b" is one span, "\xED\xA0\x80" (a surrogate) three.
    std::size_t length;
    // The units of the character written to `units` (1 or 2), or 0 where there is none.
    int units;
    // No character, but the start of a well-formed one that the end of the bytes cuts.
    bool cut;
};
Utf8Step decode_utf8_step(const char* at, std::size_t available, char16_t units[2]);

} // namespace vidiv
