// Formatting engine: the text of one integer, floating-point value or pointer, as ASCII pieces
// that the engine pads to the conversion's width; the floating-point digits come from the C
// library (format_numbers.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/format_conversion.h"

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
struct FloatingScratch {
    char text[1600];
};

// `type` is one of d i u o x X; `negative` only for d and i.
NumberPieces integer_pieces(const Conversion& conversion, std::uint64_t magnitude, bool negative,
                            IntegerScratch& scratch);
NumberPieces pointer_pieces(std::uintptr_t address, IntegerScratch& scratch);
// `type` is one of e E f F g G a A.
NumberPieces floating_pieces(const Conversion& conversion, double value, FloatingScratch& scratch);

} // namespace vidiv::formatting
