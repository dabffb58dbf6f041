// Environment expansion on POSIX, for normalise_path (src/util/path.cpp): %NAME% references as
// Windows expands them. An undefined name stays as written with both percent signs and the scan
// goes on after them; a lone "%" stays. Names are matched exactly; values are read as UTF-8.
#include "platform/platform.h"

#include "util/utf8.h"

#include <cstdlib>

namespace vidiv::platform {
namespace {

// Longer than any name a 259-character path can hold.
constexpr std::size_t NAME_BYTES = 1024;

// Writes what fits (leaving room for the terminator) and counts everything.
class Output {
public:
    Output(char16_t* out, std::size_t capacity) : out_(out), capacity_(capacity) {}

    void put(char16_t unit) {
        if (count_ + 1 < capacity_) {
            out_[count_] = unit;
        }
        ++count_;
    }

    void put(const char16_t* begin, const char16_t* end) {
        while (begin < end) {
            put(*begin++);
        }
    }

    std::size_t finish() {
        if (capacity_ > 0) {
            out_[count_ < capacity_ ? count_ : capacity_ - 1] = u'\0';
        }
        return count_ + 1;
    }

private:
    char16_t* out_;
    std::size_t capacity_;
    std::size_t count_ = 0;
};

// Strict UTF-8 decoding; false at the first malformed, overlong or surrogate sequence.
bool put_utf8(const char* text, Output& output) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes != 0) {
        char32_t lead = *bytes++;
        int continuation = 0;
        char32_t character = lead;
        char32_t minimum = 0;
        if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            character = lead & 0x07;
            minimum = 0x10000;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            character = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
            character = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0x80) {
            return false;
        }
        for (; continuation > 0; --continuation) {
            if ((*bytes & 0xC0) != 0x80) {
                return false;
            }
            character = (character << 6) | (*bytes++ & 0x3F);
        }
        if (character < minimum || character > 0x10FFFF ||
            (character >= 0xD800 && character <= 0xDFFF)) {
            return false;
        }
        if (character >= 0x10000) {
            character -= 0x10000;
            output.put(static_cast<char16_t>(0xD800 + (character >> 10)));
            output.put(static_cast<char16_t>(0xDC00 + (character & 0x3FF)));
        } else {
            output.put(static_cast<char16_t>(character));
        }
    }
    return true;
}

// The variable's value, or null when the name is undefined or cannot name a variable.
const char* lookup(const char16_t* begin, const char16_t* end) {
    if (begin == end) {
        return nullptr;
    }
    char16_t name[NAME_BYTES / 3];
    std::size_t length = static_cast<std::size_t>(end - begin);
    if (length >= sizeof name / sizeof name[0]) {
        return nullptr;
    }
    for (std::size_t at = 0; at < length; ++at) {
        // "=" ends a name in the environment block, so no variable is called so.
        if (begin[at] == u'=') {
            return nullptr;
        }
        name[at] = begin[at];
    }
    name[length] = u'\0';
    char bytes[NAME_BYTES];
    if (utf16_to_utf8(bytes, name, sizeof bytes) == 0) {
        return nullptr;
    }
    return std::getenv(bytes);
}

} // namespace

std::size_t expand_environment(const char16_t* text, char16_t* out, std::size_t capacity) {
    Output output(out, capacity);
    const char16_t* at = text;
    while (*at != u'\0') {
        if (*at != u'%') {
            output.put(*at++);
            continue;
        }
        const char16_t* close = at + 1;
        while (*close != u'\0' && *close != u'%') {
            ++close;
        }
        if (*close == u'\0') {
            output.put(at, close);
            break;
        }
        const char* value = lookup(at + 1, close);
        if (value == nullptr) {
            output.put(at, close + 1);
        } else if (!put_utf8(value, output)) {
            return 0;
        }
        at = close + 1;
    }
    return output.finish();
}

} // namespace vidiv::platform
