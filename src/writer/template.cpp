// Record writing: template expansion (see template.h). Formats the message with the module's
// formatting engine (format/format.h); every other value is written straight into the output.
#include "writer/template.h"

#include "base/decimal.h"
#include "base/surrogates.h"
#include "base/text.h"
#include "format/format.h"
#include "platform/platform.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vidiv {

namespace {

// The output buffer: text goes from begin up to end, the terminator's place. Each writer below
// puts its text at `at` and returns the position after it, or null when the text was cut: the
// output is then full up to end, and, like the formatting engine's cuts, does not end in the
// first half of a surrogate pair.
struct Output {
    char16_t* begin;
    char16_t* end;
};

char16_t* cut(const Output& out) {
    if (out.end != out.begin && is_high_surrogate(out.end[-1])) {
        out.end[-1] = u'\0';
    }
    return nullptr;
}

char16_t* append_units(const Output& out, char16_t* at, const char16_t* text, int length) {
    for (int i = 0; i < length; ++i) {
        if (at == out.end) {
            return cut(out);
        }
        *at++ = text[i];
    }
    return at;
}

// "%ls" with null as the empty text.
char16_t* append_text(const Output& out, char16_t* at, const char16_t* text) {
    if (text == nullptr) {
        return at;
    }
    for (; *text != u'\0'; ++text) {
        if (at == out.end) {
            return cut(out);
        }
        *at++ = *text;
    }
    return at;
}

// The engine's result, which has already terminated the text it cut.
char16_t* formatted(char16_t* at, int written) {
    return written < 0 ? nullptr : at + written;
}

int room(const Output& out, const char16_t* at) {
    return static_cast<int>(out.end - at) + 1;
}

// "%hs" with null as the empty text. ASCII reads the same in every locale and is widened here
// (a loop without branches that the compiler vectorises); any other text is converted by the
// engine in the current locale.
char16_t* append_narrow(const Output& out, char16_t* at, const char* text) {
    if (text == nullptr) {
        return at;
    }
    const std::size_t length = std::strlen(text);
    const std::size_t space = static_cast<std::size_t>(out.end - at);
    const std::size_t count = length < space ? length : space;
    unsigned char seen = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        seen |= byte;
        at[i] = byte;
    }
    if (seen >= 0x80) {
        return formatted(at, format_wide(at, room(out, at), u"%hs", text));
    }
    return count == length ? at + count : cut(out);
}

// Seldom: the number may not fit whole, and what fits of it is written.
[[gnu::cold]] char16_t* append_decimal_cut(const Output& out, char16_t* at, std::uint32_t magnitude,
                                           bool negative, int width) {
    char16_t whole[LONGEST_DECIMAL<std::int32_t>];
    const char16_t* const end = write_decimal(whole, magnitude, negative, width);
    return append_units(out, at, whole, static_cast<int>(end - whole));
}

// "%0<WIDTH>i": zeros between the sign and the digits, up to WIDTH characters in all. Inlined
// into each token, where the width is a constant.
template <int WIDTH>
[[gnu::always_inline]] inline char16_t* append_decimal(const Output& out, char16_t* at,
                                                       std::int32_t value) {
    static_assert(WIDTH <= LONGEST_DECIMAL<std::int32_t>);
    const bool negative = value < 0;
    const std::uint32_t magnitude =
        negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    if (out.end - at < LONGEST_DECIMAL<std::int32_t>) {
        return append_decimal_cut(out, at, magnitude, negative, WIDTH);
    }
    return write_decimal(at, magnitude, negative, WIDTH);
}

// "%08X".
char16_t* append_hex8(const Output& out, char16_t* at, std::uint32_t value) {
    static constexpr char16_t HEX_DIGITS[] = u"0123456789ABCDEF";
    char16_t digits[8];
    for (int i = 7; i >= 0; --i) {
        digits[i] = HEX_DIGITS[value & 0xF];
        value >>= 4;
    }
    return append_units(out, at, digits, 8);
}

char16_t* append_message(const Output& out, char16_t* at, const LogRecord& record) {
    if (record.format == nullptr) {
        return append_text(out, at, u"<empty>");
    }
    // A record without an argument list: its conversions are shown as written, never read.
    if (record.args == nullptr) {
        return formatted(at, format_wide_without_values(at, room(out, at), record.format));
    }
    // A copy, so that the caller's list and the record's other expansion read the same values.
    va_list values;
    VQ_VA_COPY_FROM_ARGS(values, record.args);
    const int written = vformat_wide(at, room(out, at), record.format, values);
    va_end(values);
    return formatted(at, written);
}

struct Expansion {
    const LogRecord& record;
    int levelIndex;
    const LoggerSettings& settings;
    PackedTime& stamp;

    const PackedTime& now() {
        if (stamp.timeOfDayUnset()) {
            stamp.setNow();
        }
        return stamp;
    }
};

// The token table: "$" followed by `token`. Sets isToken to false for any other character.
char16_t* expand_token(char16_t token, const Output& out, char16_t* at, Expansion& x,
                       bool& isToken) {
    switch (token) {
    case u'y':
        return append_decimal<4>(out, at, x.now().year());
    case u'r':
        return append_decimal<2>(out, at, x.now().yearInCentury());
    case u'o':
        return append_decimal<2>(out, at, x.now().month());
    case u'd':
        return append_decimal<2>(out, at, x.now().day());
    case u'h':
        return append_decimal<2>(out, at, x.now().hour());
    case u'm':
        return append_decimal<2>(out, at, x.now().minute());
    case u's':
        return append_decimal<2>(out, at, x.now().second());
    case u'z':
        return append_decimal<3>(out, at, x.now().millisecond());
    case u'l':
        return append_decimal<0>(out, at, x.record.level);
    case u'L':
        return append_text(out, at, x.settings.levelName(x.levelIndex));
    case u'i':
        return append_text(out, at, x.settings.ident.get());
    case u'F':
        return append_narrow(out, at, x.record.file);
    case u'I':
        return append_decimal<0>(out, at, x.record.line);
    case u'P':
        return append_narrow(out, at, x.record.function);
    case u'M':
        return append_message(out, at, x.record);
    case u'p':
        return append_hex8(out, at, platform::process_id());
    case u't':
        return append_hex8(out, at, platform::thread_id());
    default:
        isToken = false;
        return at;
    }
}

} // namespace

int expandTemplate(const char16_t* templateText, char16_t* buffer, int capacity,
                   const LogRecord& record, int levelIndex, const LoggerSettings& settings,
                   PackedTime& stamp, bool* wasCut) {
    if (capacity <= 0) {
        if (wasCut != nullptr) {
            *wasCut = *templateText != u'\0';
        }
        return 0;
    }
    bool isCut = false;
    const Output out{buffer, buffer + (capacity - 1)};
    Expansion expansion{record, levelIndex, settings, stamp};
    const char16_t* next = templateText;
    char16_t* at = buffer;
    while (*next != u'\0') {
        if (at == out.end) {
            cut(out);
            isCut = true;
            break;
        }
        if (*next != u'$') {
            *at++ = *next++;
            continue;
        }
        // "$$" is one "$"; a "$" before no token (or at the end) is copied and what follows it
        // is read as ordinary text.
        if (next[1] == u'$') {
            *at++ = u'$';
            next += 2;
            continue;
        }
        bool isToken = true;
        char16_t* const after = expand_token(next[1], out, at, expansion, isToken);
        if (!isToken) {
            *at++ = u'$';
            ++next;
            continue;
        }
        if (after == nullptr) {
            at = out.end;
            isCut = true;
            break;
        }
        at = after;
        next += 2;
    }
    *at = u'\0';
    *out.end = u'\0';
    if (wasCut != nullptr) {
        *wasCut = isCut;
    }
    // A cut may end the text before the buffer's end: at a dropped half of a surrogate pair, or
    // where the formatting engine cut the message.
    return at == out.end ? static_cast<int>(text_length(buffer)) : static_cast<int>(at - buffer);
}

} // namespace vidiv
