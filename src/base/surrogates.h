// UTF-16 surrogates: which units are halves of a pair, and the scalar value that a pair stands for.
#pragma once

namespace vidiv {

inline constexpr char32_t HIGH_SURROGATE_FIRST = 0xD800;
inline constexpr char32_t LOW_SURROGATE_FIRST = 0xDC00;
inline constexpr char32_t LOW_SURROGATE_LAST = 0xDFFF;

constexpr bool is_high_surrogate(char32_t unit) {
    return unit >= HIGH_SURROGATE_FIRST && unit < LOW_SURROGATE_FIRST;
}

constexpr bool is_low_surrogate(char32_t unit) {
    return unit >= LOW_SURROGATE_FIRST && unit <= LOW_SURROGATE_LAST;
}

constexpr bool is_surrogate(char32_t unit) {
    return unit >= HIGH_SURROGATE_FIRST && unit <= LOW_SURROGATE_LAST;
}

// The scalar value of a high and a low surrogate that form a pair.
constexpr char32_t surrogate_pair_value(char32_t high, char32_t low) {
    return ((high - HIGH_SURROGATE_FIRST) << 10) + (low - LOW_SURROGATE_FIRST) + 0x10000;
}

} // namespace vidiv
