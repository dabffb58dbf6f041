// Properties: the two readers of whole numbers in texts. Property writes and the level index
// of a property name read base 10 only; values loaded from the host's tree may carry a base prefix.
#pragma once

#include <cstdint>

namespace vidiv {

// After optional white space and an optional "+" or "-", the decimal digits up to the first
// other character. No digits (also a null text) give 0; a value beyond the 32-bit signed range
// gives the nearest limit. What follows the digits is ignored.
std::int32_t read_decimal(const char16_t* text);
// The same, except that after the sign "0x" or "0X" and a hexadecimal digit select base 16 and
// another leading "0" base 8.
std::int32_t read_with_base_prefix(const char16_t* text);

} // namespace vidiv
