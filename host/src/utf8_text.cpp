// UTF-8 to and from the host's UTF-16 texts. Encoding is the module's own encoder; decoding is
// strict: overlong forms, surrogates and values above U+10FFFF are refused.
#include "utf8_text.h"

#include "util/utf8.h"

#include <cstdint>
#include <vector>

namespace vqhost {

namespace {

// The smallest scalar value of each sequence length, by continuation bytes: smaller ones are
// overlong forms.
constexpr char32_t SMALLEST_OF_LENGTH[4] = {0, 0x80, 0x800, 0x10000};

// The continuation bytes that follow a lead byte, or -1 for a byte that cannot lead.
int continuation_count(std::uint8_t lead) {
    if (lead < 0x80) {
        return 0;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 1;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 3;
    }
    return -1;
}

} // namespace

std::string to_utf8(std::u16string_view text) {
    std::u16string terminated(text);
    // Three bytes per unit at most (a surrogate pair gives four for two units), and the NUL.
    std::vector<char> buffer(terminated.size() * 3 + 1);
    std::size_t written =
        vidiv::utf16_to_utf8_replacing(buffer.data(), terminated.c_str(), buffer.size());
    return std::string(buffer.data(), written);
}

std::optional<std::u16string> from_utf8(std::string_view text) {
    std::u16string out;
    std::size_t at = 0;
    while (at < text.size()) {
        auto lead = static_cast<std::uint8_t>(text[at]);
        int count = continuation_count(lead);
        if (count < 0 || text.size() - at < static_cast<std::size_t>(count) + 1) {
            return std::nullopt;
        }
        char32_t scalar = count == 0 ? lead : lead & (0x3F >> count);
        for (int i = 1; i <= count; ++i) {
            auto next = static_cast<std::uint8_t>(text[at + static_cast<std::size_t>(i)]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            scalar = (scalar << 6) | (next & 0x3F);
        }
        if (scalar < SMALLEST_OF_LENGTH[count] || scalar > 0x10FFFF ||
            (scalar >= 0xD800 && scalar <= 0xDFFF)) {
            return std::nullopt;
        }
        if (scalar >= 0x10000) {
            scalar -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (scalar >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (scalar & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(scalar));
        }
        at += static_cast<std::size_t>(count) + 1;
    }
    return out;
}

} // namespace vqhost
