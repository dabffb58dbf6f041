// Inside the platform layer: the failure results of the C library's multibyte conversions
// (mbrlen, mbrtowc, mbrtoc16 and the reverse calls) and the replacements written for them, named
// once for both systems.
#pragma once

#include <cstddef>

namespace vidiv::platform {

// The bytes do not form a character of the locale (or the unit has no form in it).
inline constexpr std::size_t MULTIBYTE_INVALID = static_cast<std::size_t>(-1);
// The bytes begin a character that the length given cuts off.
inline constexpr std::size_t MULTIBYTE_INCOMPLETE = static_cast<std::size_t>(-2);

// What a conversion writes in place of what the locale cannot convert.
inline constexpr char16_t WIDE_REPLACEMENT = u'\uFFFD';
inline constexpr char NARROW_REPLACEMENT = '?';

} // namespace vidiv::platform
