// Formatting engine: integer and pointer digits, and floating-point text from the C library's
// snprintf with a rebuilt narrow conversion.
#include "format/format_numbers.h"

#include "base/decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace vidiv::formatting {
namespace {

// Each base is a constant of its own loop, so that no digit costs a division.
template <unsigned BASE>
std::size_t write_digits_in(std::uint64_t value, const char* symbols, char* end, std::size_t room) {
    // Digits come out lowest first, so they are stored backwards from `end`, and the count tells
    // the caller where they begin. 255 in base 16 stores 'f' for 255 % 16, then 'f' for 15, and
    // returns 2.
    std::size_t count = 0;
    // `room` keeps the writing from passing the start of the array; a value of 0 leaves the loop
    // at once with no digits.
    while (value != 0 && count < room) {
        *--end = symbols[value % BASE];
        value /= BASE;
        ++count;
    }
    return count;
}

// The decimal path does not pass `room` on, so the array has to be large enough for any 64-bit
// value by its size alone.
static_assert(sizeof IntegerScratch::digits >= LONGEST_DECIMAL<std::uint64_t>);

// `base` is 8, 10 or 16. Zero has no digits here: the precision's leading zeros stand for it.
std::size_t write_digits(std::uint64_t value, unsigned base, bool upperCase, char* end,
                         std::size_t room) {
    const char* symbols = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    switch (base) {
    case 8:
        return write_digits_in<8>(value, symbols, end, room);
    case 16:
        return write_digits_in<16>(value, symbols, end, room);
    default:
        // Zero is kept away from write_digits_before so that base 10 also gives no digits for it,
        // as the loops for 8 and 16 do.
        return value == 0 ? 0 : static_cast<std::size_t>(end - write_digits_before(end, value));
    }
}

// A minus wins over '+', and '+' over a space; '\0' means that no sign is written.
char sign_of(const Conversion& conversion, bool negative) {
    if (negative) {
        return '-';
    }
    if (conversion.forceSign) {
        return '+';
    }
    return conversion.spaceSign ? ' ' : '\0';
}

bool is_upper_case(char type) {
    return type >= 'A' && type <= 'Z';
}

// Where the C library's text of a conversion has its exponent, if it may have one.
char exponent_marker(char type) {
    // The hexadecimal types need 'p', because 'e' can be one of their digits, as in 0x1.ep+0. 'f'
    // and 'F' have no exponent and fall to the default.
    switch (type) {
    case 'a':
        return 'p';
    case 'A':
        return 'P';
    case 'e':
    case 'g':
        return 'e';
    case 'E':
    case 'G':
        return 'E';
    default:
        return '\0';
    }
}

// Precision plays no part here, and zeroPaddable stays false, so the width is filled with spaces:
// "%08f" of minus infinity is four spaces and "-inf".
template <typename Floating>
NumberPieces non_finite_pieces(const Conversion& conversion, Floating value,
                               FloatingScratch& scratch) {
    const bool upperCase = is_upper_case(conversion.type);
    // Both the upper-case and lower-case words are string literals, so the view of them stays
    // valid after the return.
    const char* word =
        std::isnan(value) ? (upperCase ? "NAN" : "nan") : (upperCase ? "INF" : "inf");
    NumberPieces pieces;
    // signbit also sees the sign of a NaN, which a comparison with 0 cannot.
    const char sign = sign_of(conversion, std::signbit(value));
    if (sign != '\0') {
        scratch.text[0] = sign;
        pieces.prefix = std::string_view(scratch.text, 1);
    }
    pieces.digits = word;
    return pieces;
}

template <typename Floating>
NumberPieces library_floating_pieces(const Conversion& conversion, Floating value,
                                     FloatingScratch& scratch) {
    // Non-finite values are spelt here: the C libraries disagree on the sign of a NaN.
    if (!std::isfinite(value)) {
        return non_finite_pieces(conversion, value, scratch);
    }
    const char type = conversion.type;
    int precision = conversion.precision;
    std::size_t extraZeros = 0;
    // The scratch text is sized for the capped precision, so the rest is only counted: "%.1200f"
    // asks the library for 1100 digits and leaves 100 zeros to add.
    if (precision > LIBRARY_PRECISION_LIMIT) {
        // Without '#', 'g' and 'G' drop trailing zeros, so none may be added back for them.
        const bool keepsTrailingZeros = !(type == 'g' || type == 'G') || conversion.alternateForm;
        extraZeros = keepsTrailingZeros ? precision - LIBRARY_PRECISION_LIMIT : 0;
        precision = LIBRARY_PRECISION_LIMIT;
    }
    // Width, '-' and '0' are applied by the engine; the rest goes to the C library.
    char libraryFormat[10];
    // The longest format built, with all three flags, ".*", 'L' and the type, takes 9 chars with
    // its terminator and so fits the array.
    std::size_t length = 0;
    libraryFormat[length++] = '%';
    if (conversion.forceSign) {
        libraryFormat[length++] = '+';
    }
    if (conversion.spaceSign) {
        libraryFormat[length++] = ' ';
    }
    if (conversion.alternateForm) {
        libraryFormat[length++] = '#';
    }
    // With no precision given, the ".*" is left out and the library applies its own default.
    if (precision >= 0) {
        libraryFormat[length++] = '.';
        libraryFormat[length++] = '*';
    }
    // snprintf cannot see the type of `value`, so the 'L' has to be there exactly when a long
    // double is passed.
    if constexpr (std::is_same_v<Floating, long double>) {
        libraryFormat[length++] = 'L';
    }
    libraryFormat[length++] = type;
    libraryFormat[length] = '\0';
    // The precision is passed only when the format holds ".*"; otherwise snprintf would take it
    // for the value.
    const int produced =
        precision >= 0
            ? std::snprintf(scratch.text, sizeof scratch.text, libraryFormat, precision, value)
            : std::snprintf(scratch.text, sizeof scratch.text, libraryFormat, value);
    // snprintf returns the length it wanted, which may exceed the buffer, or a negative number on
    // failure. The view is therefore limited to the chars before the terminator, and a failure
    // gives an empty text.
    const std::string_view text(
        scratch.text, produced < 0 ? 0 : std::min<std::size_t>(produced, sizeof scratch.text - 1));

    const bool hasSign = !text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ');
    std::size_t prefixLength = hasSign ? 1 : 0;
    // The radix prefix moves out of the digits so that zero padding lands behind it: "0x1p+0" in a
    // width of 10 with '0' becomes "0x00001p+0".
    if ((type == 'a' || type == 'A') &&
        text.substr(prefixLength, 2) == (type == 'a' ? "0x" : "0X")) {
        prefixLength += 2;
    }
    NumberPieces pieces;
    pieces.prefix = text.substr(0, prefixLength);
    pieces.digits = text.substr(prefixLength);
    pieces.zeroPaddable = true;
    // The exponent is split off only when zeros have to go before it; otherwise it stays in
    // `digits`, which prints the same.
    if (extraZeros > 0) {
        const char marker = exponent_marker(type);
        // A 'g' text may have no exponent even though its type has a marker; then, as for 'f', the
        // zeros simply follow the digits.
        const std::size_t at = marker == '\0' ? std::string_view::npos : pieces.digits.find(marker);
        if (at != std::string_view::npos) {
            pieces.exponent = pieces.digits.substr(at);
            pieces.digits = pieces.digits.substr(0, at);
        }
        pieces.trailingZeros = extraZeros;
    }
    return pieces;
}

} // namespace

// Splits the number into sign or radix prefix, the precision's zeros and the digits. "%.5d" of -42
// gives the prefix "-", 3 leading zeros and "42", printed as "-00042".
NumberPieces integer_pieces(const Conversion& conversion, std::uint64_t magnitude, bool negative,
                            IntegerScratch& scratch) {
    const char type = conversion.type;
    const unsigned base = type == 'o' ? 8 : (type == 'x' || type == 'X') ? 16 : 10;
    NumberPieces pieces;
    const std::size_t digitCount =
        write_digits(magnitude, base, type == 'X', scratch.digits + sizeof scratch.digits,
                     sizeof scratch.digits);
    // The digits sit at the end of the array, so the view starts `digitCount` chars before it.
    pieces.digits =
        std::string_view(scratch.digits + sizeof scratch.digits - digitCount, digitCount);
    // A missing precision counts as 1, which gives zero its single "0". An explicit 0 leaves zero
    // with no digits at all, so "%.0d" of 0 prints nothing.
    const std::size_t precision = conversion.precision < 0 ? 1 : conversion.precision;
    pieces.leadingZeros = precision > digitCount ? precision - digitCount : 0;
    // The extra zero is added only if the precision has not supplied one: "%#o" of 8 is "010",
    // while 0 stays "0".
    if (type == 'o' && conversion.alternateForm && pieces.leadingZeros == 0) {
        pieces.leadingZeros = 1; // the first digit of an alternate octal form is 0
    }
    // The sign flags count for the signed types only; '+' and space have no effect on u, o, x and
    // X.
    if (type == 'd' || type == 'i') {
        const char sign = sign_of(conversion, negative);
        if (sign != '\0') {
            scratch.prefix[0] = sign;
            pieces.prefix = std::string_view(scratch.prefix, 1);
        }
    } else if (base == 16 && conversion.alternateForm && magnitude != 0) {
        // Reached only for a nonzero value, so "%#x" of 0 is plain "0". The type itself supplies
        // the letter, giving "0x" or "0X".
        scratch.prefix[0] = '0';
        scratch.prefix[1] = type;
        pieces.prefix = std::string_view(scratch.prefix, 2);
    }
    // An explicit precision turns off the '0' flag, so put_number pads with spaces.
    pieces.zeroPaddable = conversion.precision < 0;
    return pieces;
}

// Gives 16 upper-case digits without a radix prefix, so 0x1234 becomes "0000000000001234".
// zeroPaddable stays false, and a larger width is filled with spaces.
NumberPieces pointer_pieces(std::uintptr_t address, IntegerScratch& scratch) {
    constexpr std::size_t DIGITS = 16;
    // Writing back from here, not from the end of the array, makes the text start at digits[0],
    // where the loop below fills in the missing zeros.
    char* end = scratch.digits + DIGITS;
    const std::size_t significant = write_digits(address, 16, true, end, DIGITS);
    for (std::size_t index = 0; index < DIGITS - significant; ++index) {
        scratch.digits[index] = '0';
    }
    NumberPieces pieces;
    pieces.digits = std::string_view(scratch.digits, DIGITS);
    return pieces;
}

// The overloads keep the template within this file, and the argument's type alone decides whether
// the library format gets its 'L'.
NumberPieces floating_pieces(const Conversion& conversion, double value, FloatingScratch& scratch) {
    return library_floating_pieces(conversion, value, scratch);
}

NumberPieces floating_pieces(const Conversion& conversion, long double value,
                             FloatingScratch& scratch) {
    return library_floating_pieces(conversion, value, scratch);
}

} // namespace vidiv::formatting
