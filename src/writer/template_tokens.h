// Record writing: what both forms of the template expansion share (template.cpp, which reads the
// template as it goes, and compiled_template.cpp, which reads it once): the bounded output, the
// token table and the writer of each token's value.
#pragma once

#include "base/decimal.h"
#include "base/text.h"
#include "format/unit_blocks.h"
#include "platform/platform.h"
#include "settings/logger_settings.h"
#include "vqlog/vqlog.h"
#include "writer/packed_time.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vidiv::template_tokens {

// The output buffer: text goes from begin up to end, the terminator's place. Each writer puts its
// text at `at` and returns the position after it, or null when the text was cut: the output is
// then full up to end, and, like the formatting engine's cuts, does not end in the first half of
// a surrogate pair.
struct Output {
    char16_t* begin;
    char16_t* end;
};

// Ends a cut output; null.
char16_t* cut(const Output& out);

// What fits of a text that does not fit whole, then the cut.
char16_t* append_cut_units(const Output& out, char16_t* at, const char16_t* text);

inline char16_t* append_units(const Output& out, char16_t* at, const char16_t* text,
                              std::size_t length) {
    if (length <= static_cast<std::size_t>(out.end - at)) {
        return formatting::copy_units(at, text, length);
    }
    return append_cut_units(out, at, text);
}

// The writers of the tokens' values that take more than a few instructions.
// "%ls" with null as the empty text.
char16_t* append_text(const Output& out, char16_t* at, const char16_t* text);
// The rest of append_narrow from `next` in `text`, widened up to `at` in the output from `start`
// on, all ASCII where `ascii`: ASCII is widened here, a text with anything else converted whole by
// the engine in the current locale.
char16_t* append_narrow_rest(const Output& out, char16_t* start, char16_t* at, const char* text,
                             const char* next, bool ascii);
// "%hs" with null as the empty text. ASCII reads the same in every locale and is widened here in
// the one pass that finds its end, whole blocks first.
inline char16_t* append_narrow(const Output& out, char16_t* at, const char* text) {
    if (text == nullptr) {
        return at;
    }
    char16_t* to = at;
    const char* next = text;
    const formatting::Widened widened = formatting::widen_ascii_blocks(next, to, out.end);
    if (widened == formatting::Widened::TERMINATOR) {
        return to;
    }
    return append_narrow_rest(out, at, to, text, next, widened == formatting::Widened::ROOM);
}
// The message: the record's format with a copy of its argument list.
char16_t* append_message(const Output& out, char16_t* at, const LogRecord& record);
// "%08X".
char16_t* append_hex8(const Output& out, char16_t* at, std::uint32_t value);
// Seldom: a number that may not fit whole, and what fits of it is written.
[[gnu::cold]] char16_t* append_decimal_cut(const Output& out, char16_t* at, std::uint32_t magnitude,
                                           bool negative, int width);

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

// One record's values; the first date or time token reads the clock into the stamp, through the
// last second of the compiled template that expands it.
struct Expansion {
    const LogRecord& record;
    int levelIndex;
    const LoggerSettings& settings;
    PackedTime& stamp;
    LastSecond* lastSecond = nullptr;

    const PackedTime& now() {
        if (stamp.timeOfDayUnset()) {
            if (lastSecond != nullptr) {
                stamp.setNow(*lastSecond);
            } else {
                stamp.setNow();
            }
        }
        return stamp;
    }
};

// Whether "$" followed by `token` is a token.
bool is_token(char16_t token);
// For which records a token's value stays the same, the settings unchanged: one record only; all
// records of one local second (the date, and the time down to the second); all records of one
// level (its number and name); all records (the identity).
enum class Lasting { RECORD, SECOND, LEVEL, SETTINGS };
// Of a token that is_token accepts.
Lasting lasting_of(char16_t token);

// What the template holds at one place: a unit of text, or a token.
struct Step {
    bool isToken;
    char16_t unit; // the text's unit, or the token
    int units;     // of the template
};

// "$$" is one "$"; a "$" before no token (or at the end) is text, and what follows it is read as
// ordinary text.
inline Step read_step(const char16_t* next) {
    if (*next != u'$') {
        return {false, *next, 1};
    }
    if (next[1] == u'$') {
        return {false, u'$', 2};
    }
    if (!is_token(next[1])) {
        return {false, u'$', 1};
    }
    return {true, next[1], 2};
}

// The value of a token that is_token accepts; inlined into both expansions.
[[gnu::always_inline]] inline char16_t* expand_token(char16_t token, const Output& out,
                                                     char16_t* at, Expansion& x) {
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
    default:
        return append_hex8(out, at, platform::thread_id());
    }
}

// Moves `at` past the text that a piece wrote up to `after`; false, with `at` at the buffer's end,
// when the piece had to be cut (`after` null).
inline bool advance(char16_t*& at, char16_t* after, const Output& out) {
    at = after != nullptr ? after : out.end;
    return after != nullptr;
}

// Terminates the text that ends at `at`, and the buffer, and tells *wasCut, when given, whether the
// expansion was cut; the text's length. A cut may end the text before the buffer's end: at a
// dropped half of a surrogate pair, or where the formatting engine cut the message.
inline int finish(const Output& out, char16_t* at, bool isCut, bool* wasCut) {
    if (wasCut != nullptr) {
        *wasCut = isCut;
    }
    *at = u'\0';
    *out.end = u'\0';
    return at == out.end ? static_cast<int>(text_length(out.begin))
                         : static_cast<int>(at - out.begin);
}

} // namespace vidiv::template_tokens
