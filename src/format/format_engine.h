// Formatting engine: the one formatting loop for wide and narrow formats. It reads the format,
// takes the values from its own copy of the argument list, and writes only into the buffer it is
// given.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "base/decimal.h"
#include "format/format_arguments.h"
#include "format/format_conversion.h"
#include "format/format_numbers.h"
#include "format/format_output.h"
#include "format/format_text.h"
#include "platform/platform.h"

namespace vidiv::formatting {
namespace detail {

// Lays the pieces out as space padding, prefix, zeros, digits, trailing zeros, exponent, space
// padding, and puts the whole padding in just one of three places. For -42 the length is 3, so a
// width of 8 leaves 5: "%8d" puts five spaces first, "%08d" gives "-0000042" and "%-8d" ends in
// five spaces.
template <typename Char>
void put_number(Output<Char>& out, const Conversion& conversion, const NumberPieces& number) {
    const std::size_t length = number.prefix.size() + number.leadingZeros + number.digits.size() +
                               number.trailingZeros + number.exponent.size();
    // A negative width would turn into a huge one in this cast; put_conversion has already made a
    // negative star width positive.
    const std::size_t width = static_cast<std::size_t>(conversion.width);
    const std::size_t padding = width > length ? width - length : 0;
    // '-' overrides '0', and the number itself can refuse zeros, as an integer with a precision
    // does: "%08.3d" of 5 is "005" after five spaces.
    const bool zeroPadding = conversion.zeroPad && !conversion.leftJustify && number.zeroPaddable;
    if (!conversion.leftJustify && !zeroPadding) {
        out.fill(' ', padding);
    }
    out.putAscii(number.prefix);
    // The precision's zeros and the width's zeros both belong between prefix and digits. "%#06x"
    // of 255 has the prefix "0x" and the digits "ff", so the padding of 2 makes "0x00ff".
    out.fill('0', number.leadingZeros + (zeroPadding ? padding : 0));
    out.putAscii(number.digits);
    // These zeros lengthen the fraction, so they have to come before the exponent.
    out.fill('0', number.trailingZeros);
    out.putAscii(number.exponent);
    if (conversion.leftJustify) {
        out.fill(' ', padding);
    }
}

// Chooses whether a text or character argument is read as char or as char16_t. An explicit h, l or
// w decides by itself; without one, the lower-case types mean the format's own width and the
// upper-case types the other.
template <typename Char> bool takes_narrow_text(const Conversion& conversion) {
    if (conversion.length == LengthModifier::h) {
        return true;
    }
    if (conversion.length == LengthModifier::l || conversion.length == LengthModifier::w) {
        return false;
    }
    const bool ownWidth = conversion.type == 's' || conversion.type == 'c';
    // In a char format 's' gives true == true, so narrow, and 'S' gives false == true, so wide. In
    // a char16_t format both answers are reversed.
    return ownWidth == std::is_same_v<Char, char>;
}

// Values are taken only for well-formed conversions, stars first, in the order of the format.
template <typename Char>
void put_conversion(Output<Char>& out, Conversion conversion, Arguments& arguments) {
    if (conversion.widthFromArgument) {
        const int width = arguments.nextInt();
        if (width < 0) {
            conversion.leftJustify = true;
            // A negative star width means '-' and its magnitude: -8 left-justifies in 8. INT_MIN
            // has no positive counterpart in int, so it becomes INT_MAX instead of overflowing.
            conversion.width = width == INT_MIN ? INT_MAX : -width;
        } else {
            conversion.width = width;
        }
    }
    if (conversion.precisionFromArgument) {
        const int precision = arguments.nextInt();
        // A negative star precision counts as none given, which the code below knows as a negative
        // value.
        conversion.precision = precision < 0 ? -1 : precision;
    }
    switch (conversion.type) {
    case 'd':
    case 'i': {
        const std::int64_t value = arguments.nextSigned(conversion.length);
        // The negation is done in unsigned arithmetic, because negating the smallest int64_t would
        // overflow. There 0 - 2^63 wraps to 2^63, the right magnitude.
        const std::uint64_t magnitude =
            value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        // The pieces are views into this scratch space, so it has to live until put_number has
        // copied them.
        IntegerScratch scratch;
        put_number(out, conversion, integer_pieces(conversion, magnitude, value < 0, scratch));
        break;
    }
    case 'u':
    case 'o':
    case 'x':
    case 'X': {
        IntegerScratch scratch;
        const std::uint64_t value = arguments.nextUnsigned(conversion.length);
        put_number(out, conversion, integer_pieces(conversion, value, false, scratch));
        break;
    }
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A': {
        FloatingScratch scratch;
        // The type read has to match the type the caller passed, or this value and those after it
        // are misread. Where the platform's L does not mean long double, the value is read as a
        // double.
        const bool takesLongDouble =
            conversion.length == LengthModifier::L && platform::L_MODIFIER_TAKES_LONG_DOUBLE;
        put_number(out, conversion,
                   takesLongDouble
                       ? floating_pieces(conversion, arguments.nextLongDouble(), scratch)
                       : floating_pieces(conversion, arguments.nextDouble(), scratch));
        break;
    }
    case 'p': {
        IntegerScratch scratch;
        const auto address = reinterpret_cast<std::uintptr_t>(arguments.nextPointer());
        put_number(out, conversion, pointer_pieces(address, scratch));
        break;
    }
    case 'n':
        // The pointer is taken only to keep the later values in step; nothing is stored through it
        // and nothing is written.
        arguments.nextPointer();
        break;
    case 'c':
    case 'C':
        if (takes_narrow_text<Char>(conversion)) {
            // char and char16_t both arrive promoted to int, so nextInt serves either; the second
            // template argument tells put_character what to cast back to.
            put_character<Char, char>(out, conversion, arguments.nextInt());
        } else {
            put_character<Char, char16_t>(out, conversion, arguments.nextInt());
        }
        break;
    case 's':
    case 'S':
        if (takes_narrow_text<Char>(conversion)) {
            put_text(out, conversion, arguments.nextText<char>());
        } else {
            put_text(out, conversion, arguments.nextText<char16_t>());
        }
        break;
    // Any other type writes nothing and takes no value beyond its stars.
    default:
        break;
    }
}

// The conversions "%d", "%i", and "%s" or "%ls" of text of the format's own width, without flag,
// width or precision, most of a log message's: the number or the text itself at `percent`,
// without reading the conversion in full. The format units taken; 0, with no value taken, for any
// other conversion.
template <typename Char>
[[gnu::always_inline]] inline std::size_t
put_bare_conversion(Output<Char>& out, const Char* percent, Arguments& arguments) {
    // `percent` points at a '%', so this unit is at worst the terminator. percent[2] is read only
    // after an 'l', so it too stays within the format.
    const Char type = percent[1];
    if (type == 'd' || type == 'i') {
        const int value = arguments.nextInt();
        const unsigned magnitude =
            value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        // The digits are written backwards from the end and the sign goes in front of them, so the
        // array must have room for both: -42 leaves `begin` three units before `end`.
        Char digits[LONGEST_DECIMAL<int>];
        Char* const end = digits + LONGEST_DECIMAL<int>;
        Char* begin = write_digits_before(end, magnitude);
        if (value < 0) {
            *--begin = '-';
        }
        out.put(begin, static_cast<std::size_t>(end - begin));
        return 2;
    }
    std::size_t units = 0;
    if (type == 's') {
        units = 2;
    } else if (std::is_same_v<Char, char16_t> && type == 'l' && percent[2] == 's') {
        // Only a wide format may take "%ls" here, since its text needs no conversion. In a narrow
        // format 'l' means wide text, which put_text has to convert.
        units = 3;
    } else {
        return 0;
    }
    const Char* const text = arguments.nextText<Char>();
    if (text == nullptr) {
        // putUntil would read through the null pointer; put_text writes "(null)" instead.
        put_text(out, Conversion{}, text);
    } else {
        // A '%' inside an argument is ordinary text, so only the terminator ends this copy.
        out.template putUntil<false>(text);
    }
    return units;
}

} // namespace detail

// Without arguments (null), every conversion that would take a value is copied as text. Inlined
// into each front end: a log message is formatted without a call more.
template <typename Char>
[[gnu::always_inline]] inline int format_with_arguments(Char* buffer, int capacity,
                                                        const Char* format, Arguments* arguments) {
    // The buffer is left untouched here: even an empty result needs one unit for the terminator.
    if (buffer == nullptr || capacity <= 0) {
        return -1;
    }
    Output<Char> out(buffer, capacity);
    // A null format gives an empty text: finish still writes the terminator and returns 0.
    if (format != nullptr) {
        const Char* at = format;
        // Once the output is cut, nothing more can be added, so no further values are taken
        // either.
        while (*at != Char{} && !out.cut()) {
            if (*at != '%') {
                // Each pass either moves `at` or sets the cut, since `*at` is neither '%' nor the
                // terminator here; so the loop cannot stall.
                at = out.template putUntil<true>(at);
                continue;
            }
            if (arguments != nullptr) {
                const std::size_t bare = detail::put_bare_conversion(out, at, *arguments);
                if (bare != 0) {
                    at += bare;
                    continue;
                }
            }
            const Conversion conversion = read_conversion(at);
            // Tested before the missing arguments, so "%%" becomes a single '%' even when
            // `arguments` is null.
            if (conversion.type == '%') {
                out.put('%');
            } else if (conversion.type == '\0' || arguments == nullptr) {
                // The units are copied just as they stand in the format, from the '%' on, and no
                // value is taken.
                out.put(at, conversion.units);
            } else {
                detail::put_conversion(out, conversion, *arguments);
            }
            at += conversion.units;
        }
    }
    // Has to run on every path that built `out`, since it writes the terminator. The result is the
    // length without it, or -1 for a cut text.
    return out.finish();
}

// `arguments` is never null on this path, so conversions are formatted and not copied as text.
template <typename Char>
int format_bounded(Char* buffer, int capacity, const Char* format, va_list values) {
    Arguments arguments(values);
    return format_with_arguments(buffer, capacity, format, &arguments);
}

} // namespace vidiv::formatting
