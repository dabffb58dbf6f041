// Formatting engine: the text of one integer, floating-point value or pointer, as ASCII pieces
// that the engine pads to the conversion's width; the floating-point digits come from the C
// library (format_numbers.cpp).
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/format_conversion.h"
#include "platform/platform.h"

namespace vidiv::formatting {

struct NumberPieces {
    std::string_view prefix;       // sign and radix prefix; zero padding goes after it
    std::size_t leadingZeros = 0;  // zeros that the precision asks for
    std::string_view digits;       // digits, radix point and all up to an exponent
    std::size_t trailingZeros = 0; // zeros of a precision beyond what the C library is asked for
    std::string_view exponent;
    bool zeroPaddable = false;
};

// The pieces point into the scratch space.
struct IntegerScratch {
    char prefix[2];
    char digits[24];
};

// The C library is asked for at most this precision; the zeros of a larger one are added to its
// text. A double's exact decimal expansion ends within 1074 fraction digits (767 significant
// ones) and its hexadecimal one within 13, so for a double the zeros are exact.
inline constexpr int LIBRARY_PRECISION_LIMIT = 1100;

// The longest text the C library is asked for: "%f" of the largest value taken, with a sign, the
// integer digits, the point, LIBRARY_PRECISION_LIMIT digits and the terminator.
inline constexpr int LARGEST_DECIMAL_EXPONENT =
    platform::L_MODIFIER_TAKES_LONG_DOUBLE ? LDBL_MAX_10_EXP : DBL_MAX_10_EXP;
struct FloatingScratch {
    char text[1 + (LARGEST_DECIMAL_EXPONENT + 1) + 1 + LIBRARY_PRECISION_LIMIT + 1];
};

// `type` is one of d i u o x X; `negative` only for d and i.
NumberPieces integer_pieces(const Conversion& conversion, std::uint64_t magnitude, bool negative,
                            IntegerScratch& scratch);
NumberPieces pointer_pieces(std::uintptr_t address, IntegerScratch& scratch);
// `type` is one of e E f F g G a A.
NumberPieces floating_pieces(const Conversion& conversion, double value, FloatingScratch& scratch);
NumberPieces floating_pieces(const Conversion& conversion, long double value,
                             FloatingScratch& scratch);

} // namespace vidiv::formatting
