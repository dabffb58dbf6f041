// Properties: the readers of whole numbers (numbers.h). The white space, the sign rules and
// the limits are those of the C runtime's wcstol with a 32-bit long, on every system.
#include "properties/numbers.h"

#include <cstdint>

namespace vidiv {
namespace {

constexpr std::int64_t MOST_POSITIVE = INT32_MAX;
constexpr std::int64_t MOST_NEGATIVE_MAGNITUDE = -static_cast<std::int64_t>(INT32_MIN);

bool is_white_space(char16_t unit) {
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}

// The digit's value, or a value of 16 or more for a character that is no digit.
int digit_value(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') {
        return unit - u'0';
    }
    if (unit >= u'a' && unit <= u'f') {
        return unit - u'a' + 10;
    }
    if (unit >= u'A' && unit <= u'F') {
        return unit - u'A' + 10;
    }
    return 16;
}

// Base 0 picks the base from the prefix.
std::int32_t read_number(const char16_t* text, int base) {
    if (text == nullptr) {
        return 0;
    }
    while (is_white_space(*text)) {
        ++text;
    }
    const bool negative = *text == u'-';
    if (*text == u'-' || *text == u'+') {
        ++text;
    }
    if (base == 0) {
        base = 10;
        if (text[0] == u'0') {
            base = 8;
            if ((text[1] == u'x' || text[1] == u'X') && digit_value(text[2]) < 16) {
                base = 16;
                text += 2;
            }
        }
    }
    const std::int64_t limit = negative ? MOST_NEGATIVE_MAGNITUDE : MOST_POSITIVE;
    std::int64_t magnitude = 0;
    for (int digit = digit_value(*text); digit < base; digit = digit_value(*++text)) {
        // Once past the limit the value stays there; the rest of the digits are still read.
        magnitude = magnitude > limit ? magnitude : magnitude * base + digit;
    }
    if (magnitude > limit) {
        magnitude = limit;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

} // namespace

std::int32_t read_decimal(const char16_t* text) {
    return read_number(text, 10);
}

std::int32_t read_with_base_prefix(const char16_t* text) {
    return read_number(text, 0);
}

} // namespace vidiv
