// Formatting engine: reads one conversion ("%-08.3lld") of the printf dialect
// described in format.h, from a wide or a narrow format. It reads the format only and takes no
// values.
#pragma once

#include <climits>
#include <cstddef>

namespace vidiv::formatting {

enum class LengthModifier { NONE, hh, h, l, ll, j, z, t, L, I, I32, I64, w };

struct Conversion {
    bool leftJustify = false;
    bool forceSign = false;
    bool spaceSign = false;
    bool alternateForm = false;
    bool zeroPad = false;
    bool widthFromArgument = false;
    bool precisionFromArgument = false;
    int width = 0;
    int precision = -1; // below 0: none given
    LengthModifier length = LengthModifier::NONE;
    char type = '\0';      // the conversion character; '\0' when the conversion is malformed
    std::size_t units = 0; // format units from the '%' through the conversion's last character
};

namespace detail {

template <typename Char> bool is_digit(Char unit) {
    return unit >= '0' && unit <= '9';
}

// Saturates instead of overflowing: a width or precision beyond INT_MAX cuts the text anyway.
template <typename Char> int read_count(const Char*& at) {
    int value = 0;
    for (; is_digit(*at); ++at) {
        const int digit = static_cast<int>(*at - '0');
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
    }
    return value;
}

template <typename Char> LengthModifier read_length(const Char*& at) {
    switch (*at) {
    case 'h':
        ++at;
        return *at == 'h' ? (++at, LengthModifier::hh) : LengthModifier::h;
    case 'l':
        ++at;
        return *at == 'l' ? (++at, LengthModifier::ll) : LengthModifier::l;
    case 'j':
        return ++at, LengthModifier::j;
    case 'z':
        return ++at, LengthModifier::z;
    case 't':
        return ++at, LengthModifier::t;
    case 'L':
        return ++at, LengthModifier::L;
    case 'w':
        return ++at, LengthModifier::w;
    case 'I':
        ++at;
        if (at[0] == '6' && at[1] == '4') {
            return at += 2, LengthModifier::I64;
        }
        if (at[0] == '3' && at[1] == '2') {
            return at += 2, LengthModifier::I32;
        }
        return LengthModifier::I;
    default:
        return LengthModifier::NONE;
    }
}

inline bool is_conversion_type(char16_t unit) {
    switch (unit) {
    case 'd':
    case 'i':
    case 'u':
    case 'o':
    case 'x':
    case 'X':
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
    case 'c':
    case 'C':
    case 's':
    case 'S':
    case 'p':
    case 'n':
        return true;
    default:
        return false;
    }
}

} // namespace detail

// `percent` points at a '%' of a NUL-terminated format.
template <typename Char> Conversion read_conversion(const Char* percent) {
    Conversion conversion;
    const Char* at = percent + 1;
    // Most conversions are a bare character, or one after "l" or "h" ("%ls"); no flag, digit or
    // modifier is a conversion character.
    if (*at == '%' || detail::is_conversion_type(static_cast<char16_t>(*at))) {
        conversion.type = static_cast<char>(*at);
        conversion.units = 2;
        return conversion;
    }
    if ((*at == 'l' || *at == 'h') && detail::is_conversion_type(static_cast<char16_t>(at[1]))) {
        conversion.length = *at == 'l' ? LengthModifier::l : LengthModifier::h;
        conversion.type = static_cast<char>(at[1]);
        conversion.units = 3;
        return conversion;
    }
    for (;; ++at) {
        if (*at == '-') {
            conversion.leftJustify = true;
        } else if (*at == '+') {
            conversion.forceSign = true;
        } else if (*at == ' ') {
            conversion.spaceSign = true;
        } else if (*at == '#') {
            conversion.alternateForm = true;
        } else if (*at == '0') {
            conversion.zeroPad = true;
        } else {
            break;
        }
    }
    if (*at == '*') {
        conversion.widthFromArgument = true;
        ++at;
    } else {
        conversion.width = detail::read_count(at);
    }
    if (*at == '.') {
        ++at;
        if (*at == '*') {
            conversion.precisionFromArgument = true;
            ++at;
        } else {
            conversion.precision = detail::read_count(at);
        }
    }
    conversion.length = detail::read_length(at);
    if (*at != '\0') {
        if (detail::is_conversion_type(static_cast<char16_t>(*at))) {
            conversion.type = static_cast<char>(*at);
        }
        ++at;
    }
    conversion.units = static_cast<std::size_t>(at - percent);
    return conversion;
}

} // namespace vidiv::formatting
