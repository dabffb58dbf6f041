// Decimal writer (src/base/decimal.h): digits at every change of length, the sign, zero padding
// to a width, and nothing written past the returned end, in narrow and UTF-16 texts.
#include "base/decimal.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace vidiv {
namespace {

struct DecimalCase {
    std::uint64_t magnitude;
    bool negative;
    int width;
    std::string expected;
};

const DecimalCase CASES[] = {
    {0, false, 0, "0"},
    {9, false, 0, "9"},
    {10, false, 0, "10"},
    {99, false, 0, "99"},
    {100, false, 0, "100"},
    {999, false, 0, "999"},
    {1000, false, 0, "1000"},
    {4711, false, 0, "4711"},
    {2147483647, false, 0, "2147483647"},
    {2147483648u, true, 0, "-2147483648"},
    {4294967295u, false, 0, "4294967295"},
    {9999999999999999999u, false, 0, "9999999999999999999"},
    {10000000000000000000u, false, 0, "10000000000000000000"},
    {UINT64_MAX, false, 0, "18446744073709551615"},
    {7, false, 2, "07"},
    {0, false, 2, "00"},
    {7, false, 3, "007"},
    {99, false, 4, "0099"},
    {100, false, 2, "100"},
    {2027, false, 4, "2027"},
    {12345, false, 4, "12345"},
    {1, true, 0, "-1"},
    {5, true, 3, "-05"},
    {5, true, 2, "-5"},
    {123, true, 2, "-123"},
};

// Writes into a buffer filled with '#' and returns it up to the first unit left unwritten.
template <typename Unit> std::basic_string<Unit> written(const DecimalCase& c) {
    std::basic_string<Unit> buffer(32, static_cast<Unit>('#'));
    Unit* const end = write_decimal(buffer.data(), c.magnitude, c.negative, c.width);
    EXPECT_EQ(buffer.find(static_cast<Unit>('#')), static_cast<std::size_t>(end - buffer.data()));
    return buffer.substr(0, static_cast<std::size_t>(end - buffer.data()));
}

TEST(WriteDecimal, WritesSignZerosAndDigits) {
    for (const auto& c : CASES) {
        EXPECT_EQ(written<char>(c), c.expected) << c.expected;
        EXPECT_EQ(written<char16_t>(c), std::u16string(c.expected.begin(), c.expected.end()))
            << c.expected;
    }
}

TEST(WriteDecimal, LongestTextsFitTheirTypesBound) {
    EXPECT_EQ(written<char>({2147483648u, true, 0, ""}).size(),
              static_cast<std::size_t>(LONGEST_DECIMAL<std::int32_t>));
    EXPECT_EQ(written<char>({UINT64_MAX, false, 0, ""}).size(),
              static_cast<std::size_t>(LONGEST_DECIMAL<std::uint64_t>));
}

} // namespace
} // namespace vidiv
