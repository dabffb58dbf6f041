// UTF-8 to and from the host's UTF-16 texts. Encoding is the module's own encoder; decoding is
// strict: overlong forms, surrogates and values above U+10FFFF are refused.
#include "utf8_text.h"

#include "base/utf8.h"

#include <vector>

namespace vqhost {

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
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        char16_t units[2];
        const int count = vidiv::decode_utf8_character(at, end, units);
        if (count == 0) {
            return std::nullopt;
        }
        out.append(units, static_cast<std::size_t>(count));
    }
    return out;
}

} // namespace vqhost
