// Record writing: the token table and the writers of the tokens' values (template_tokens.h). The
// message goes through the module's formatting engine (format/format.h); every other value is
// written straight into the output.
#include "writer/template_tokens.h"

#include "base/decimal.h"
#include "base/surrogates.h"
#include "format/format.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>

namespace vidiv::template_tokens {

namespace {

// The engine's result, which has already terminated the text it cut.
char16_t* formatted(char16_t* at, int written) {
    return written < 0 ? nullptr : at + written;
}

int room(const Output& out, const char16_t* at) {
    return static_cast<int>(out.end - at) + 1;
}

constexpr char16_t SECOND_TOKENS[] = u"yrodhms";
constexpr char16_t LEVEL_TOKENS[] = u"lL";
constexpr char16_t SETTINGS_TOKENS[] = u"i";
constexpr char16_t RECORD_TOKENS[] = u"zFIPMpt";

bool among(char16_t token, const char16_t* tokens) {
    for (; *tokens != u'\0'; ++tokens) {
        if (*tokens == token) {
            return true;
        }
    }
    return false;
}

} // namespace

// "%ls" with null as the empty text.
char16_t* append_text(const Output& out, char16_t* at, const char16_t* text) {
    if (text == nullptr || formatting::copy_blocks<false>(text, at, out.end)) {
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

char16_t* append_narrow_rest(const Output& out, char16_t* start, char16_t* at, const char* text,
                             const char* next, bool ascii) {
    unsigned char seen = ascii ? 0 : 0x80;
    for (; seen < 0x80 && *next != '\0' && at != out.end; ++next) {
        const auto byte = static_cast<unsigned char>(*next);
        seen |= byte;
        *at++ = byte;
    }
    if (seen >= 0x80) {
        return formatted(start, format_wide(start, room(out, start), u"%hs", text));
    }
    return *next == '\0' ? at : cut(out);
}

char16_t* append_decimal_cut(const Output& out, char16_t* at, std::uint32_t magnitude,
                             bool negative, int width) {
    char16_t whole[LONGEST_DECIMAL<std::int32_t>];
    const char16_t* const end = write_decimal(whole, magnitude, negative, width);
    return append_units(out, at, whole, static_cast<std::size_t>(end - whole));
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

char16_t* cut(const Output& out) {
    if (out.end != out.begin && is_high_surrogate(out.end[-1])) {
        out.end[-1] = u'\0';
    }
    return nullptr;
}

char16_t* append_cut_units(const Output& out, char16_t* at, const char16_t* text) {
    std::copy_n(text, out.end - at, at);
    return cut(out);
}

bool is_token(char16_t token) {
    return among(token, RECORD_TOKENS) || lasting_of(token) != Lasting::RECORD;
}

Lasting lasting_of(char16_t token) {
    if (among(token, SECOND_TOKENS)) {
        return Lasting::SECOND;
    }
    if (among(token, LEVEL_TOKENS)) {
        return Lasting::LEVEL;
    }
    return among(token, SETTINGS_TOKENS) ? Lasting::SETTINGS : Lasting::RECORD;
}

} // namespace vidiv::template_tokens
