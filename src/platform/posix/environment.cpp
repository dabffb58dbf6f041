// Environment expansion on POSIX: %NAME% references as
// Windows expands them. An undefined name stays as written with both percent signs and the scan
// goes on after them; a lone "%" stays. Names are matched exactly; values are read as UTF-8.
#include "platform/environment.h"

#include "base/utf8.h"

#include <cstdlib>
#include <cstring>

namespace vidiv::platform {
namespace {

// Longer than the UTF-8 form of any name that a path of FILE_NAME_CAPACITY units can hold.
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
    const char* end = text + std::strlen(text);
    while (text < end) {
        char16_t units[2];
        const int count = decode_utf8_character(text, end, units);
        if (count == 0) {
            return false;
        }
        output.put(units, units + count);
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
