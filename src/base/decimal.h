// Decimal text of integers: the one writer of a number's decimal digits, for narrow and UTF-16
// texts alike. Small numbers take an inlined path: a record's line writes several of them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace vidiv {

// The longest decimal text of an integer type: all its digits and, if it is signed, a sign.
template <typename Integer>
inline constexpr int LONGEST_DECIMAL = std::numeric_limits<Integer>::digits10 + 1 +
                                       (std::is_signed_v<Integer> ? 1 : 0);

namespace decimal_detail {

inline constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

inline constexpr std::array<std::uint64_t, LONGEST_DECIMAL<std::uint64_t>> POWERS_OF_TEN = [] {
    std::array<std::uint64_t, LONGEST_DECIMAL<std::uint64_t>> powers{};
    std::uint64_t power = 1;
    for (auto& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// Writes a number below 100 as two digits.
template <typename Unit> void put_pair(Unit* at, std::uint64_t value) {
    const std::size_t pair = 2 * static_cast<std::size_t>(value);
    at[0] = static_cast<Unit>(DIGIT_PAIRS[pair]);
    at[1] = static_cast<Unit>(DIGIT_PAIRS[pair + 1]);
}

} // namespace decimal_detail

// The count of digits of `magnitude`, 1 for 0.
inline int decimal_digit_count(std::uint64_t magnitude) {
    int count = 1;
    while (count < LONGEST_DECIMAL<std::uint64_t> &&
           magnitude >= decimal_detail::POWERS_OF_TEN[count]) {
        ++count;
    }
    return count;
}

// Writes the digits of `magnitude` so that they end just before `end`, and returns where they
// begin.
template <typename Unit> Unit* write_digits_before(Unit* end, std::uint64_t magnitude) {
    for (; magnitude >= 100; magnitude /= 100) {
        end -= 2;
        decimal_detail::put_pair(end, magnitude % 100);
    }
    if (magnitude >= 10) {
        end -= 2;
        decimal_detail::put_pair(end, magnitude);
    } else {
        *--end = static_cast<Unit>('0' + magnitude);
    }
    return end;
}

namespace decimal_detail {

// Out of line, so that the path of small numbers stays small where it is inlined.
template <typename Unit>
[[gnu::noinline]] Unit* write_padded(Unit* at, std::uint64_t magnitude, bool negative, int width) {
    const int sign = negative ? 1 : 0;
    const int digits = decimal_digit_count(magnitude);
    Unit* const end = at + (digits + sign < width ? width : digits + sign);
    Unit* digit = write_digits_before(end, magnitude);
    while (digit > at + sign) {
        *--digit = static_cast<Unit>('0');
    }
    if (negative) {
        *at = static_cast<Unit>('-');
    }
    return end;
}

} // namespace decimal_detail

// Writes the digits of `magnitude` at `at`, after a '-' when it is negative and zeros between the
// sign and the digits up to `width` units in all, and returns the position after them. The text
// is not terminated; there must be room for max(width, digits and sign).
template <typename Unit>
Unit* write_decimal(Unit* at, std::uint64_t magnitude, bool negative = false, int width = 0) {
    // Most numbers of a record's line are below 100 (level, source line, date, time of day).
    if (!negative && magnitude < 100 && width <= 2) {
        if (magnitude >= 10 || width == 2) {
            decimal_detail::put_pair(at, magnitude);
            return at + 2;
        }
        *at = static_cast<Unit>('0' + magnitude);
        return at + 1;
    }
    return decimal_detail::write_padded(at, magnitude, negative, width);
}

} // namespace vidiv
