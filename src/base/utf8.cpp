// UTF-16 to UTF-8 encoder after the Unicode Consortium's reference conversion, strict mode, with
// a replacing form that puts U+FFFD for a bad unit rather than lose the whole text to it; and the
// UTF-8 decoder of single characters, which measures the ill-formed sequences too.
#include "base/utf8.h"

#include "base/surrogates.h"
#include "base/text.h"

#include <cstdint>
#include <cstring>

namespace vidiv {
namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// First-byte marks by sequence length.
constexpr std::uint8_t FIRST_BYTE_MARK[7] = {0x00, 0x00, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};

// Units taken at once while all of them are ASCII. Copied through locals, so that the compiler
// knows that the text and the target do not overlap and makes a few vector steps of the loops.
constexpr std::ptrdiff_t ASCII_BLOCK = 16;
// Four units a word, in either byte order: a unit is ASCII when its upper nine bits are clear.
constexpr std::uint64_t NOT_ASCII_BITS = 0xFF80FF80FF80FF80;

// Writes the block at `units` as bytes at `out`; false, with nothing written, when one of its
// units is not ASCII.
bool put_ascii_block(const char16_t* units, char* out) {
    std::uint64_t words[ASCII_BLOCK / 4];
    std::memcpy(words, units, sizeof words);
    if (((words[0] | words[1] | words[2] | words[3]) & NOT_ASCII_BITS) != 0) {
        return false;
    }
    char16_t block[ASCII_BLOCK];
    std::memcpy(block, units, sizeof block);
    char bytes[ASCII_BLOCK];
    for (std::ptrdiff_t i = 0; i < ASCII_BLOCK; ++i) {
        bytes[i] = static_cast<char>(block[i]);
    }
    std::memcpy(out, bytes, sizeof bytes);
    return true;
}

// The same for the four units at `units`, the rest of a run that is shorter than a block.
bool put_ascii_quad(const char16_t* units, char* out) {
    std::uint64_t word;
    std::memcpy(&word, units, sizeof word);
    if ((word & NOT_ASCII_BITS) != 0) {
        return false;
    }
    char16_t quad[4];
    std::memcpy(quad, units, sizeof quad);
    char bytes[4];
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(quad[i]);
    }
    std::memcpy(out, bytes, sizeof bytes);
    return true;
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

ConvResult convert_utf16_to_utf8(const char16_t*& source, const char16_t* sourceEnd, char*& target,
                                 char* targetEnd) {
    ConvResult result = CONV_OK;
    const char16_t* cursor = source;
    char* out = target;
    while (cursor < sourceEnd) {
        // Runs of ASCII, most of a log line, take one byte each without the general steps.
        const char16_t* const run = cursor;
        while (sourceEnd - cursor >= ASCII_BLOCK && targetEnd - out >= ASCII_BLOCK &&
               put_ascii_block(cursor, out)) {
            cursor += ASCII_BLOCK;
            out += ASCII_BLOCK;
        }
        // A run of at least a block that reaches the end: the last block ends with the text, over
        // units that the run has written already, one byte each.
        const std::ptrdiff_t rest = sourceEnd - cursor;
        if (rest > 0 && rest < ASCII_BLOCK && cursor - run >= ASCII_BLOCK &&
            targetEnd - out >= rest &&
            put_ascii_block(sourceEnd - ASCII_BLOCK, out + rest - ASCII_BLOCK)) {
            cursor = sourceEnd;
            out += rest;
            break;
        }
        while (sourceEnd - cursor >= 4 && targetEnd - out >= 4 && put_ascii_quad(cursor, out)) {
            cursor += 4;
            out += 4;
        }
        if (cursor == sourceEnd) {
            break;
        }
        while (*cursor < 0x80 && out < targetEnd) {
            *out++ = static_cast<char>(*cursor++);
            if (cursor == sourceEnd) {
                source = cursor;
                target = out;
                return CONV_OK;
            }
        }
        const char16_t* start = cursor;
        char32_t character = *cursor++;
        if (is_high_surrogate(character)) {
            if (cursor == sourceEnd) {
                cursor = start;
                result = CONV_SOURCE_EXHAUSTED;
                break;
            }
            char32_t low = *cursor;
            if (!is_low_surrogate(low)) {
                cursor = start;
                result = CONV_SOURCE_ILLEGAL;
                break;
            }
            character = surrogate_pair_value(character, low);
            ++cursor;
        } else if (is_low_surrogate(character)) {
            cursor = start;
            result = CONV_SOURCE_ILLEGAL;
            break;
        }
        if (!put_character(character, out, targetEnd)) {
            cursor = start;
            result = CONV_TARGET_EXHAUSTED;
            break;
        }
    }
    source = cursor;
    target = out;
    return result;
}

void convert_utf16_to_utf8_replacing(const char16_t*& source, const char16_t* sourceEnd,
                                     char*& target, char* targetEnd) {
    for (;;) {
        const ConvResult result = convert_utf16_to_utf8(source, sourceEnd, target, targetEnd);
        if (result == CONV_OK || result == CONV_TARGET_EXHAUSTED) {
            return;
        }
        // `source` stands on the unpaired surrogate.
        if (!put_character(REPLACEMENT_CHARACTER, target, targetEnd)) {
            return;
        }
        ++source;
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
