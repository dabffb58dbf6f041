// libFuzzer target for the UTF-16 to UTF-8 encoder and the strict UTF-8 decoder
// (src/base/utf8.h): any UTF-16 text into targets of any size, checked against the Unicode
// rules (each character whole or not at all, lone surrogates refused or replaced), and any bytes
// decoded, checked against the table of well-formed sequences. Configure with clang and
// -DVIDIV_BUILD_FUZZ=ON (fuzz/CMakeLists.txt), or run scripts/fuzz.
#include "base/utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool is_high(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool is_low(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The UTF-8 length of the character at `at`, or 0 for an unpaired surrogate.
std::size_t encoded_length(const std::u16string& text, std::size_t at) {
    const char16_t unit = text[at];
    if (is_high(unit)) {
        return at + 1 < text.size() && is_low(text[at + 1]) ? 4 : 0;
    }
    if (is_low(unit)) {
        return 0;
    }
    return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

// The well-formed byte sequences of the Unicode standard, as a table of lead-byte ranges and
// the range each continuation byte must be in. Returns the code point and its length, or 0.
std::size_t reference_decode(const unsigned char* at, std::size_t size, std::uint32_t& point) {
    struct Form {
        unsigned char leadLow, leadHigh, secondLow, secondHigh;
        std::size_t length;
    };
    static constexpr Form FORMS[] = {
        {0x00, 0x7F, 0, 0, 1},       {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    for (const Form& form : FORMS) {
        if (at[0] < form.leadLow || at[0] > form.leadHigh) {
            continue;
        }
        if (size < form.length) {
            return 0;
        }
        if (form.length > 1 && (at[1] < form.secondLow || at[1] > form.secondHigh)) {
            return 0;
        }
        for (std::size_t i = 2; i < form.length; ++i) {
            if (at[i] < 0x80 || at[i] > 0xBF) {
                return 0;
            }
        }
        static constexpr unsigned char LEAD_MASKS[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        point = at[0] & LEAD_MASKS[form.length];
        for (std::size_t i = 1; i < form.length; ++i) {
            point = point << 6 | (at[i] & 0x3F);
        }
        return form.length;
    }
    return 0;
}

// Decodes all of `bytes`, which must be well-formed, back into UTF-16.
std::u16string decode_all(const char* bytes, std::size_t size) {
    std::u16string text;
    const char* at = bytes;
    while (at < bytes + size) {
        char16_t units[2];
        const int count = vidiv::decode_utf8_character(at, bytes + size, units);
        if (count == 0) {
            __builtin_trap();
        }
        text.append(units, static_cast<std::size_t>(count));
    }
    return text;
}

void check_strict(const std::u16string& text, std::size_t capacity) {
    // Exactly `capacity` bytes on the heap, so that a write past them is caught.
    std::vector<char> target(capacity);
    const char16_t* source = text.data();
    char* out = target.data();
    const vidiv::ConvResult result =
        vidiv::convert_utf16_to_utf8(source, text.data() + text.size(), out, out + capacity);
    const auto consumed = static_cast<std::size_t>(source - text.data());
    const auto written = static_cast<std::size_t>(out - target.data());
    // What was converted is the text's own prefix, whole characters only.
    if (decode_all(target.data(), written) != text.substr(0, consumed)) {
        __builtin_trap();
    }
    if (consumed == text.size()) {
        if (result != vidiv::CONV_OK) {
            __builtin_trap();
        }
        return;
    }
    const std::size_t next = encoded_length(text, consumed);
    const bool endsInHigh = consumed + 1 == text.size() && is_high(text[consumed]);
    const vidiv::ConvResult expected = endsInHigh                  ? vidiv::CONV_SOURCE_EXHAUSTED
                                       : next == 0                 ? vidiv::CONV_SOURCE_ILLEGAL
                                       : written + next > capacity ? vidiv::CONV_TARGET_EXHAUSTED
                                                                   : vidiv::CONV_OK;
    if (result != expected || expected == vidiv::CONV_OK) {
        __builtin_trap();
    }
}

void check_replacing(const std::u16string& text, std::size_t capacity) {
    std::vector<char> target(capacity);
    const char16_t* source = text.data();
    char* out = target.data();
    vidiv::convert_utf16_to_utf8_replacing(source, text.data() + text.size(), out, out + capacity);
    const auto consumed = static_cast<std::size_t>(source - text.data());
    const auto written = static_cast<std::size_t>(out - target.data());
    std::u16string expected;
    std::size_t at = 0;
    for (; at < consumed; ++at) {
        if (encoded_length(text, at) == 4) {
            expected.append(text, at++, 2);
        } else {
            expected += encoded_length(text, at) == 0 ? u'\uFFFD' : text[at];
        }
    }
    // A pair is never split, and it stopped only where the next character did not fit.
    if (at != consumed || decode_all(target.data(), written) != expected) {
        __builtin_trap();
    }
    if (consumed < text.size()) {
        const std::size_t next = encoded_length(text, consumed);
        if (written + (next == 0 ? 3 : next) <= capacity) {
            __builtin_trap();
        }
    }
}

// The wrappers take NUL-terminated text and zero all of their target.
void check_wrappers(const std::u16string& text, std::size_t capacity) {
    const std::u16string terminated(text.c_str());
    std::vector<char> target(capacity + 1, '#');
    const std::size_t strict = vidiv::utf16_to_utf8(target.data(), terminated.c_str(), capacity);
    if (target[capacity] != '#' || (strict != 0 && strnlen(target.data(), capacity) != strict)) {
        __builtin_trap();
    }
    const std::size_t replaced =
        vidiv::utf16_to_utf8_replacing(target.data(), terminated.c_str(), capacity);
    if (target[capacity] != '#' || (strict != 0 && replaced != strict) ||
        (replaced != 0 && decode_all(target.data(), replaced).size() != terminated.size())) {
        __builtin_trap();
    }
}

void check_decoder(const std::uint8_t* data, std::size_t size) {
    const char* at = reinterpret_cast<const char*>(data);
    const char* end = at + size;
    while (at < end) {
        std::uint32_t point = 0;
        const std::size_t length = reference_decode(reinterpret_cast<const unsigned char*>(at),
                                                    static_cast<std::size_t>(end - at), point);
        const char* before = at;
        char16_t units[2] = {};
        const int count = vidiv::decode_utf8_character(at, end, units);
        if (length == 0) {
            if (count != 0 || at != before) {
                __builtin_trap();
            }
            ++at;
            continue;
        }
        const std::uint32_t decoded =
            count == 2 ? 0x10000 + ((units[0] - 0xD800u) << 10) + (units[1] - 0xDC00u) : units[0];
        if (count != (point >= 0x10000 ? 2 : 1) || decoded != point || at != before + length) {
            __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::size_t capacity = data[0] % 64;
    std::u16string text((size - 1) / 2, u'\0');
    std::memcpy(text.data(), data + 1, text.size() * sizeof(char16_t));
    check_strict(text, capacity);
    check_replacing(text, capacity);
    check_wrappers(text, capacity);
    check_decoder(data + 1, size - 1);
    return 0;
}
