// UTF-8 and UTF-16 conversions of vqlog (see text.h).
#include "text.h"

#include <cstdint>
#include <cstdio>

namespace vqlog {

namespace {

// codePoint must be at most U+10FFFF, which the ranges of read_lead ensure.
void append_code_point(std::u16string& out, std::uint32_t codePoint) {
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
    } else {
        // A surrogate pair carries the 20 bits above 0x10000, ten in each half. U+1F600 leaves
        // 0xF600, whose upper bits 0x3D give 0xD83D and whose lower bits 0x200 give 0xDE00.
        codePoint -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
}

// Each continuation byte holds six bits: U+20AC becomes E2 82 AC. Surrogates are not checked here;
// to_utf8 replaces unpaired ones before the call.
void append_utf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// A lead byte's sequence: how many continuation bytes follow, the range of the first of them
// (which excludes overlong forms, surrogates and values above U+10FFFF) and the lead's payload.
struct Lead {
    int continuations;
    unsigned firstLow;
    unsigned firstHigh;
    std::uint32_t payload;
};

// False, with lead unchanged, for a byte that cannot start a multi-byte sequence: a stray
// continuation (80 to BF), C0 and C1, which could start nothing but overlong forms, and F5
// upwards, which would pass U+10FFFF.
bool read_lead(unsigned byte, Lead& lead) {
    if (byte >= 0xC2 && byte <= 0xDF) {
        lead = {1, 0x80, 0xBF, byte & 0x1Fu};
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        // After E0 the next byte starts at A0, as lower ones would encode values below U+0800;
        // after ED it ends at 9F, as ED A0 would begin the surrogates at U+D800.
        lead = {2, byte == 0xE0 ? 0xA0u : 0x80u, byte == 0xED ? 0x9Fu : 0xBFu, byte & 0x0Fu};
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        // F0 90 begins at U+10000, the first value that needs four bytes, and F4 8F leads up to
        // U+10FFFF, the last one.
        lead = {3, byte == 0xF0 ? 0x90u : 0x80u, byte == 0xF4 ? 0x8Fu : 0xBFu, byte & 0x07u};
    } else {
        return false;
    }
    return true;
}

} // namespace

void append_utf16(std::u16string& out, std::string_view utf8) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t at = 0;
    while (at < size) {
        const unsigned char byte = bytes[at];
        if (byte < 0x80) {
            out += byte != 0 ? static_cast<char16_t>(byte) : REPLACEMENT_CHARACTER;
            ++at;
            continue;
        }
        Lead lead{};
        // The lead is consumed before it is checked, so that the loop moves on even when the byte
        // is refused.
        ++at;
        if (!read_lead(byte, lead)) {
            out += REPLACEMENT_CHARACTER;
            continue;
        }
        std::uint32_t codePoint = lead.payload;
        unsigned low = lead.firstLow;
        unsigned high = lead.firstHigh;
        int missing = lead.continuations;
        // A byte out of range is not consumed but looked at again as a possible start. E2 82 41
        // therefore gives one U+FFFD and then "A", and a sequence cut off by the end of the text
        // gives one U+FFFD.
        while (missing > 0 && at < size && bytes[at] >= low && bytes[at] <= high) {
            codePoint = (codePoint << 6) | (bytes[at] & 0x3Fu);
            // The narrowed range holds for the first continuation byte alone; later ones may be
            // anything from 80 to BF.
            low = 0x80;
            high = 0xBF;
            ++at;
            --missing;
        }
        if (missing == 0) {
            append_code_point(out, codePoint);
        } else {
            out += REPLACEMENT_CHARACTER;
        }
    }
}

std::u16string to_utf16(std::string_view utf8) {
    std::u16string out;
    // Enough for the whole result: no sequence gives more units than it has bytes, and four bytes
    // give two units.
    out.reserve(utf8.size());
    append_utf16(out, utf8);
    return out;
}

std::string to_utf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t at = 0; at < utf16.size(); ++at) {
        std::uint32_t unit = utf16[at];
        // A high surrogate counts as half of a pair only with a low one right after it. D83D DE00
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra step skips the low half.
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < utf16.size() && utf16[at + 1] >= 0xDC00 &&
            utf16[at + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (utf16[at + 1] - 0xDC00u);
            ++at;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = REPLACEMENT_CHARACTER;
        }
        append_utf8(out, unit);
    }
    return out;
}

std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, the bytes of multi-byte UTF-8 are negative and would pass for
        // control characters in the test below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace vqlog
