// libFuzzer target for the escapes of a stored line template (src/properties/template_escapes.h):
// any UTF-16 text is processed as a load does and checked against the table of escapes, and
// every text saved as a save does loads back unchanged. Configure with clang and
// -DVIDIV_BUILD_FUZZ=ON (fuzz/CMakeLists.txt).
#include "properties/template_escapes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::u16string processed_by_the_table(const std::u16string& text) {
    std::u16string out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != u'\\') {
            out += text[at];
        } else if (++at < text.size()) {
            const char16_t next = text[at];
            out += next == u'n' ? u'\n' : next == u'r' ? u'\r' : next == u't' ? u'\t' : next;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));

    // In place, with a guard after the terminator that must stay untouched.
    std::vector<char16_t> loaded(text.begin(), text.end());
    loaded.push_back(u'\0');
    loaded.push_back(u'#');
    vidiv::process_template_escapes(loaded.data());
    if (std::u16string(loaded.data()) != processed_by_the_table(text) || loaded.back() != u'#') {
        __builtin_trap();
    }

    const std::size_t length = vidiv::escaped_template_length(text.c_str());
    std::vector<char16_t> saved(length + 2, u'#');
    vidiv::escape_template(text.c_str(), saved.data());
    if (saved[length] != u'\0' || saved[length + 1] != u'#' ||
        std::char_traits<char16_t>::length(saved.data()) != length) {
        __builtin_trap();
    }
    vidiv::process_template_escapes(saved.data());
    if (std::u16string(saved.data()) != text) {
        __builtin_trap();
    }
    return 0;
}
