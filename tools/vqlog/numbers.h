// The numbers of vqlog's arguments, read whole: a text with anything else in it is no number.
// Callers: options.cpp, levels.cpp, property_values.cpp, main.cpp.
#pragma once

#include <cstdint>
#include <string_view>

namespace vqlog {

// A signed 32-bit decimal number: an optional sign and digits, nothing else.
bool parse_int32(std::string_view text, std::int32_t& value);

// A number of bytes: a signed 32-bit decimal number, optionally followed by K, M or G (in either
// case) for that many KiB, MiB or GiB; false when the bytes do not fit in 32 bits either.
bool parse_size(std::string_view text, std::int32_t& bytes);

} // namespace vqlog
