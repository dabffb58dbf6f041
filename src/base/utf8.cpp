// UTF-16 to UTF-8 encoder after the Unicode Consortium's reference conversion, strict mode, with
// a replacing form that puts U+FFFD for a bad unit rather than lose the whole text to it; and the
// UTF-8 decoder of single characters, which measures the ill-formed sequences too.
#include "base/utf8.h"

#include "base/surrogates.h"
#include "base/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vidiv {
namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// First-byte marks by sequence length.
constexpr std::uint8_t FIRST_BYTE_MARK[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

#if defined(__SSE2__)
// Writes the `Units` units at `units` as bytes at `out`; false, with nothing written, when one of
// them is not ASCII. Registers of eight units (four units in the low half of one), tested
// together and packed two at a time.
template <std::ptrdiff_t Units>
[[gnu::always_inline]] inline bool put_ascii(const char16_t* units, char* out) {
    static_assert(Units == 4 || Units % 16 == 0);
    constexpr std::ptrdiff_t REGISTERS = Units == 4 ? 1 : Units / 8;
    __m128i halves[REGISTERS];
    __m128i any = _mm_setzero_si128();
    for (std::ptrdiff_t i = 0; i < REGISTERS; ++i) {
        const auto* from = reinterpret_cast<const __m128i*>(units + 8 * i);
        halves[i] = Units == 4 ? _mm_loadl_epi64(from) : _mm_loadu_si128(from);
        any = _mm_or_si128(any, halves[i]);
    }
    // Adding 0x7F80 with saturation sets the top bit of exactly the units from 0x80 up.
    if ((_mm_movemask_epi8(_mm_adds_epu16(any, _mm_set1_epi16(0x7F80))) & 0xAAAA) != 0) {
        return false;
    }
    if constexpr (Units == 4) {
        const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(halves[0], halves[0]));
        std::memcpy(out, &bytes, sizeof bytes);
    } else {
        for (std::ptrdiff_t i = 0; i < Units / 16; ++i) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * i),
                             _mm_packus_epi16(halves[2 * i], halves[2 * i + 1]));
        }
    }
    return true;
}
#else
// Writes the `Units` units at `units` as bytes at `out`; false, with nothing written, when one of
// them is not ASCII. Copied through locals, so that the compiler knows that the text and the
// target do not overlap and makes a few vector steps of the loops.
template <std::ptrdiff_t Units>
[[gnu::always_inline]] inline bool put_ascii(const char16_t* units, char* out) {
    std::uint64_t words[Units / 4];
    std::memcpy(words, units, sizeof words);
    std::uint64_t any = 0;
    for (const std::uint64_t word : words) {
        any |= word;
    }
    // Four units a word, in either byte order: a unit is ASCII when its upper nine bits are clear.
    if ((any & 0xFF80FF80FF80FF80) != 0) {
        return false;
    }
    char16_t block[Units];
    std::memcpy(block, units, sizeof block);
    char bytes[Units];
    for (std::ptrdiff_t i = 0; i < Units; ++i) {
        bytes[i] = static_cast<char>(block[i]);
    }
    std::memcpy(out, bytes, sizeof bytes);
    return true;
}
#endif

// Where a run of ASCII is copied: the text at `cursor`, the target at `out`, the units that both
// have room for, and those they had when the run began.
struct AsciiRun {
    const char16_t* cursor;
    char* out;
    std::ptrdiff_t room;
    std::ptrdiff_t whole;

    void advance(std::ptrdiff_t units) {
        cursor += units;
        out += units;
        room -= units;
    }
};

// Blocks of `Units` while all their units are ASCII; true when the run took the whole room.
template <std::ptrdiff_t Units>
[[gnu::always_inline]] inline bool copy_ascii_blocks(AsciiRun& run) {
    while (run.room >= Units && put_ascii<Units>(run.cursor, run.out)) {
        run.advance(Units);
    }
    // A rest shorter than a block, in a room of at least one, is the end of a block that ends
    // with the room, over units that the run has written already.
    if (run.room > 0 && run.room < Units && run.whole >= Units &&
        put_ascii<Units>(run.cursor + run.room - Units, run.out + run.room - Units)) {
        run.advance(run.room);
    }
    return run.room == 0;
}

// Copies the ASCII units that start [cursor, sourceEnd), one byte each, as far as the target
// has room; stops on the first unit that is not ASCII or at either bound. Runs of ASCII, most of
// a log line, go many units at a step: blocks of 64, then of 16, then of four, and the
// last units one by one.
[[gnu::always_inline]] inline void copy_ascii(const char16_t*& cursor, const char16_t* sourceEnd,
                                              char*& out, char* targetEnd) {
    const std::ptrdiff_t room = std::min(sourceEnd - cursor, targetEnd - out);
    AsciiRun run{cursor, out, room, room};
    if (!copy_ascii_blocks<64>(run) && !copy_ascii_blocks<16>(run) && !copy_ascii_blocks<4>(run)) {
        while (run.room > 0 && *run.cursor < 0x80) {
            *run.out = static_cast<char>(*run.cursor);
            run.advance(1);
        }
    }
    cursor = run.cursor;
    out = run.out;
}

// Writes `character` (a scalar value) whole at target, or nothing when it does not fit.
bool put_character(char32_t character, char*& target, char* targetEnd) {
    std::ptrdiff_t bytes = 3;
    if (character < 0x80) {
        bytes = 1;
    } else if (character < 0x800) {
        bytes = 2;
    } else if (character < 0x10000) {
        bytes = 3;
    } else if (character < 0x110000) {
        bytes = 4;
    } else {
        character = REPLACEMENT_CHARACTER;
    }
    if (targetEnd - target < bytes) {
        return false;
    }
    char* last = target + bytes - 1;
    for (char* out = last; out > target; --out) {
        *out = static_cast<char>((character & 0x3F) | 0x80);
        character >>= 6;
    }
    *target = static_cast<char>(character | FIRST_BYTE_MARK[bytes]);
    target += bytes;
    return true;
}

// The lead bytes of sequences of two to four bytes, with the range that the second byte must be
// in: the other continuation bytes are 0x80-0xBF, and these ranges rule out overlong forms,
// surrogates and values above U+10FFFF (the Unicode Standard's table of well-formed sequences).
struct LeadBytes {
    unsigned char first;
    unsigned char last;
    unsigned char length;
    unsigned char secondLow;
    unsigned char secondHigh;
};
constexpr LeadBytes LEAD_BYTES[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// How much of a well-formed sequence the bytes begin with: `length` bytes (0 when the first byte
// begins none) of the `whole` that its lead calls for, and the bits of the value they hold.
struct WellFormedStart {
    std::size_t length;
    std::size_t whole;
    char32_t value;
};

WellFormedStart well_formed_start(const unsigned char* bytes, std::size_t available) {
    const unsigned char lead = bytes[0];
    if (lead < 0x80) {
        return {1, 1, lead};
    }
    for (const LeadBytes& rule : LEAD_BYTES) {
        if (lead < rule.first || lead > rule.last) {
            continue;
        }
        WellFormedStart start{1, rule.length, lead & (0x7Fu >> rule.length)};
        unsigned char low = rule.secondLow;
        unsigned char high = rule.secondHigh;
        for (; start.length < start.whole && start.length < available; ++start.length) {
            const unsigned char next = bytes[start.length];
            if (next < low || next > high) {
                break;
            }
            start.value = (start.value << 6) | (next & 0x3Fu);
            low = 0x80;
            high = 0xBF;
        }
        return start;
    }
    return {0, 1, 0};
}

// The conversion of both forms from a unit that copy_ascii left: the strict one stops on an
// unpaired surrogate, the replacing one writes U+FFFD in its place and goes on. Out of line, so
// that a text of ASCII alone saves no registers for it.
template <bool Replacing>
[[gnu::noinline]] ConvResult encode(const char16_t*& source, const char16_t* sourceEnd,
                                    char*& target, char* targetEnd) {
    ConvResult result = CONV_OK;
    const char16_t* cursor = source;
    char* out = target;
    while (cursor != sourceEnd) {
        const char16_t* start = cursor;
        char32_t character = *cursor++;
        if (is_high_surrogate(character)) {
            if (cursor != sourceEnd && is_low_surrogate(*cursor)) {
                character = surrogate_pair_value(character, *cursor);
                ++cursor;
            } else if (Replacing) {
                character = REPLACEMENT_CHARACTER;
            } else {
                cursor = start;
                result = cursor + 1 == sourceEnd ? CONV_SOURCE_EXHAUSTED : CONV_SOURCE_ILLEGAL;
                break;
            }
        } else if (is_low_surrogate(character)) {
            if (!Replacing) {
                cursor = start;
                result = CONV_SOURCE_ILLEGAL;
                break;
            }
            character = REPLACEMENT_CHARACTER;
        }
        if (!put_character(character, out, targetEnd)) {
            cursor = start;
            result = CONV_TARGET_EXHAUSTED;
            break;
        }
        // Text that is not ASCII all through gains nothing from a look for a run after each
        // character: only an ASCII unit starts one.
        if (cursor != sourceEnd && *cursor < 0x80) {
            copy_ascii(cursor, sourceEnd, out, targetEnd);
        }
    }
    source = cursor;
    target = out;
    return result;
}

std::size_t convert_text(char* target, const char16_t* source, std::size_t capacity,
                         bool replacing) {
    std::memset(target, 0, capacity);
    const char16_t* sourceEnd = source + text_length(source);
    char* out = target;
    char* targetEnd = target + capacity;
    if (replacing) {
        convert_utf16_to_utf8_replacing(source, sourceEnd, out, targetEnd);
        return source == sourceEnd ? static_cast<std::size_t>(out - target) : 0;
    }
    if (convert_utf16_to_utf8(source, sourceEnd, out, targetEnd) != CONV_OK) {
        return 0;
    }
    return static_cast<std::size_t>(out - target);
}

} // namespace

// A text that is ASCII all through, the common case, is done before the general steps begin.
ConvResult convert_utf16_to_utf8(const char16_t*& source, const char16_t* sourceEnd, char*& target,
                                 char* targetEnd) {
    copy_ascii(source, sourceEnd, target, targetEnd);
    return source == sourceEnd ? CONV_OK : encode<false>(source, sourceEnd, target, targetEnd);
}

void convert_utf16_to_utf8_replacing(const char16_t*& source, const char16_t* sourceEnd,
                                     char*& target, char* targetEnd) {
    copy_ascii(source, sourceEnd, target, targetEnd);
    if (source != sourceEnd) {
        encode<true>(source, sourceEnd, target, targetEnd);
    }
}

std::size_t utf16_to_utf8(char* target, const char16_t* source, std::size_t capacity) {
    return convert_text(target, source, capacity, false);
}

std::size_t utf16_to_utf8_replacing(char* target, const char16_t* source, std::size_t capacity) {
    return convert_text(target, source, capacity, true);
}

int decode_utf8_character(const char*& at, const char* end, char16_t units[2]) {
    if (at == end) {
        return 0;
    }
    const Utf8Step step = decode_utf8_step(at, static_cast<std::size_t>(end - at), units);
    if (step.units > 0) {
        at += step.length;
    }
    return step.units;
}

Utf8Step decode_utf8_step(const char* at, std::size_t available, char16_t units[2]) {
    const WellFormedStart start =
        well_formed_start(reinterpret_cast<const unsigned char*>(at), available);
    if (start.length == 0) {
        return {1, 0, false};
    }
    if (start.length != start.whole) {
        return {start.length, 0, start.length == available};
    }
    char32_t character = start.value;
    if (character < 0x10000) {
        units[0] = static_cast<char16_t>(character);
        return {start.length, 1, false};
    }
    character -= 0x10000;
    units[0] = static_cast<char16_t>(HIGH_SURROGATE_FIRST + (character >> 10));
    units[1] = static_cast<char16_t>(LOW_SURROGATE_FIRST + (character & 0x3FF));
    return {start.length, 2, false};
}

} // namespace vidiv
