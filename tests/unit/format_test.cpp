// Tests of the formatting engine (src/format/format.h): the printf dialect in both widths, the
// cut at every capacity, and the guards of the interface. Locale-dependent conversions are in
// format_locale_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "format/format.h"
#include "platform/platform.h"
#include "unit/format_checks.h"

namespace vidiv {
namespace {

using namespace vidiv::test;

TEST(FormatDialect, IntegersWithFlagsWidthAndPrecision) {
    expect_both("42|-7", "%d|%i", 42, -7);
    // A sign counts toward the width and zeros go after it, so -42 in five places is "-0042". A
    // blank flag gives way to "+", as the last conversion shows.
    expect_both("   42|42   |-0042|+5| 5|+5", "%5d|%-5d|%05d|%+d|% d|%+ d", 42, 42, -42, 5, 5, 5);
    // "-" wins over "0", in either order: blanks go to the right.
    expect_both("42   |-42  |42   ", "%-05d|%-05d|%0-5d", 42, -42, 42);
    // A precision sets the least number of digits and switches off the "0" flag: "%08.3d" pads 007
    // with five blanks. Zero at precision 0 prints no digits, so the expected text ends right
    // after the bar.
    expect_both("007|    -007|     007|", "%.3d|%8.3d|%08.3d|%.0d", 7, -7, 7, 0);
    expect_both("4294967295|ff|FF|0xff|0|0X1F", "%u|%x|%X|%#x|%#X|%#X", -1, 255, 255, 255, 0, 31);
    // The octal "#" form needs a leading zero and nothing more, so 0 stays a single "0" even at
    // precision 0. In "%#06x" the prefix counts toward the six places and the zeros go between it
    // and the digits: "0x00ff".
    expect_both("10|010|0|0|0x00ff", "%o|%#o|%#.0o|%#o|%#06x", 8, 8, 0, 0, 255);
    // "%+u" shows no plus, because the sign flags apply to signed conversions only.
    expect_both("4|-2147483648", "%+u|%d", 4, INT_MIN);
}

TEST(FormatDialect, LengthModifiers) {
    // Each value is an int cut to the size the modifier names: 65537 - 65536 is 1, 255 as a signed
    // byte is -1, 263 - 256 is 7, and -1 as an unsigned short is 65535.
    expect_both("1|-1|7|65535", "%hd|%hhd|%hhu|%hu", 65537, 255, 263, -1);
    expect_both("-9223372036854775808|18446744073709551615", "%lld|%llu", LLONG_MIN, ULLONG_MAX);
    expect_both("-5|123456789abcdef|-1|4294967295", "%I64d|%I64x|%I32d|%I32u",
                static_cast<long long>(-5), 0x123456789abcdefLL, -1, -1);
    // "L" before an integer conversion reads 64 bits, so -1LL prints sixteen f digits; a 32-bit
    // read would print eight.
    expect_both("-3|18446744073709551615|-4|-6|ffffffffffffffff", "%Id|%zu|%jd|%td|%Lx",
                static_cast<std::ptrdiff_t>(-3), SIZE_MAX, static_cast<std::intmax_t>(-4),
                static_cast<std::ptrdiff_t>(-6), -1LL);
}

// The C library's own snprintf, given the same values, is the reference for what each modifier
// reads: every conversion of every modifier, with values past 32 bits where the type has them,
// and an int and a double after each value, which a value read at the wrong size would displace.
template <typename Signed> void expect_as_library(const char* modifier, Signed value) {
    using Unsigned = std::make_unsigned_t<Signed>;
    for (const char conversion : std::string_view("diuoxX")) {
        // The tail must come out as "|7|2.5". If the engine took too few or too many bytes for the
        // first value, the int or the double after it would change.
        const std::string format = std::string("%") + modifier + conversion + "|%d|%g";
        char expected[128];
        if (conversion == 'd' || conversion == 'i') {
            std::snprintf(expected, sizeof expected, format.c_str(), value, 7, 2.5);
            expect_both(expected, format.c_str(), value, 7, 2.5);
        } else {
            // These conversions read an unsigned argument, so the value is passed as the unsigned
            // type of the same size; the bits stay the same.
            std::snprintf(expected, sizeof expected, format.c_str(), static_cast<Unsigned>(value),
                          7, 2.5);
            expect_both(expected, format.c_str(), static_cast<Unsigned>(value), 7, 2.5);
        }
    }
}

// Where "L" takes a double, the reference is the C library's conversion of that double without
// the modifier (its "L" may mean a wider type that the platform's callers do not pass).
using LongDoubleArgument =
    std::conditional_t<platform::L_MODIFIER_TAKES_LONG_DOUBLE, long double, double>;

void expect_long_double_as_library(LongDoubleArgument value) {
    for (const char conversion : std::string_view("eEfFgGaA")) {
        for (const char* precision : {"", ".25"}) {
            const std::string format = std::string("%") + precision + "L" + conversion + "|%d|%g";
            // Only the reference format loses the "L"; the engine is still given it below. Both
            // calls receive the same argument type, so the value matches what each format reads.
            const std::string reference =
                platform::L_MODIFIER_TAKES_LONG_DOUBLE
                    ? format
                    : std::string("%") + precision + conversion + "|%d|%g";
            // The size must hold the longest fixed-point text of the callers' values. 2^1400 has
            // 422 digits before the point where the type can hold it, and the precision adds at
            // most 25 after it.
            std::vector<char> expected(8192);
            std::snprintf(expected.data(), expected.size(), reference.c_str(), value, 7, 2.5);
            expect_both(expected.data(), format.c_str(), value, 7, 2.5);
        }
    }
}

TEST(FormatDialect, LengthModifiersReadThePlatformsTypes) {
    // Each value changes when cut to a smaller type: 0x1FF is -1 as a signed byte but 511 as a
    // short, -129 becomes 127 as a byte, and -32769 becomes 32767 as a short.
    for (const int value : {0x1FF, -129, 0x12345, -32769, INT_MIN}) {
        expect_as_library("hh", value);
        expect_as_library("h", value);
        expect_as_library("", value);
    }
    // 0x100000002 stays 4294967298 where long has 64 bits and becomes 2 where it has 32, so the
    // reference follows the platform either way.
    for (const long value : {std::numeric_limits<long>::min(), std::numeric_limits<long>::max(),
                             static_cast<long>(0x100000002LL), -1L}) {
        expect_as_library("l", value);
    }
    // The low 32 bits of -0x100000001 are all ones, so an engine that read only half of the value
    // would print -1 for "%lld".
    for (const long long value : {LLONG_MIN, 0x123456789ABCDEF0LL, -0x100000001LL}) {
        expect_as_library("ll", value);
        expect_as_library("j", static_cast<std::intmax_t>(value));
        expect_as_library("z", static_cast<std::make_signed_t<std::size_t>>(value));
        expect_as_library("t", static_cast<std::ptrdiff_t>(value));
    }
    const LongDoubleArgument one = 1;
    // With an extended long double, 1 + 2^-60 differs from 1 and 2^1400 is finite, so passing
    // through a double would lose them. Where the argument is a double, the first rounds to 1 and
    // the third is infinity.
    for (const LongDoubleArgument value :
         {one + std::ldexp(one, -60), -one / 3, std::ldexp(one, 1400),
          std::numeric_limits<LongDoubleArgument>::denorm_min()}) {
        expect_long_double_as_library(value);
    }
}

TEST(FormatDialect, StarWidthAndPrecision) {
    // A negative star width means the "-" flag and the positive width, so -5 gives the same text
    // as "%-*d" with 5.
    expect_both("   42|42   |42   |", "%*d|%-*d|%*d|", 5, 42, 5, 42, -5, 42);
    // A negative star precision counts as none, so -1 prints a plain 7. With two stars the width
    // is read first, then the precision, then the value: 6, 3, 7.
    expect_both("007|7|   007", "%.*d|%.*d|%*.*d", 3, 7, -1, 7, 6, 3, 7);
    expect_both("ab  |", "%*hs|", -4, "ab");
}

TEST(FormatDialect, PercentAndN) {
    int stored = 77;
    // "%n" prints nothing and stores nothing, but still takes its pointer from the arguments.
    // Otherwise the last "%d" would read a pointer instead of 5.
    expect_both("100% 5|ab|5", "100%% %d|a%nb|%n%d", 5, &stored, &stored, 5);
    EXPECT_EQ(stored, 77);
}

TEST(FormatDialect, PointersAreSixteenUpperCaseDigits) {
    const auto* address = reinterpret_cast<const void*>(std::uintptr_t{0xABCDEF12});
    expect_both("00000000ABCDEF12|0000000000000000", "%p|%p", address, nullptr);
    // The "0" flag has no effect on a pointer: "%018p" puts two blanks before the sixteen digits,
    // just as "%18p" does.
    expect_both("  00000000ABCDEF12|00000000ABCDEF12  |  00000000ABCDEF12", "%18p|%-18p|%018p",
                address, address, address);
}

TEST(FormatDialect, OwnWidthCharacters) {
    expect_both("x|  x|x  |  x", "%c|%3c|%-3c|%03c", 'x', 'x', 'x', 'x');
}

TEST(FormatDialect, FloatingPointFromTheCLibrary) {
    expect_both("1.500000|1.23e+04|0.0001|1E-10", "%f|%.2e|%g|%G", 1.5, 12345.678, 0.0001, 1e-10);
    // Zeros follow the sign here too: "-3.14" in ten places is "-000003.14". With "#" the point
    // stays even when no digits come after it.
    expect_both("     3.142|3.1       |-000003.14|+2|3.", "%10.3f|%-10.1f|%010.2f|%+.0f|%#.0f",
                3.14159, 3.14159, -3.14159, 2.0, 3.0);
    expect_both("1.500   |-1.5e+00   ", "%-08.3f|%-011.1e", 1.5, -1.5);
    // Zero padding of a hexadecimal float goes after the "0x", giving "0x00001p+0". The "l" in
    // "%lf" and "%lg" changes nothing, as the argument is a double with or without it.
    expect_both("0x1p+0|0X1.8P+1|0x00001p+0|2.500000|2.5", "%a|%A|%010a|%lf|%lg", 1.0, 3.0, 1.0,
                2.5, 2.5);
    expect_both("1.00000|-0|1e+300|1.500000|1.5E+00", "%#g|%g|%g|%F|%.1E", 1.0, -0.0, 1e300, 1.5,
                1.5);
}

TEST(FormatDialect, InfinitiesAndNaNs) {
    const double infinity = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The "0" flag must not put zeros before a word, so "%05g" pads "inf" with blanks. The letter
    // case follows the conversion: "%E" and "%F" give upper case.
    expect_both("inf|-INF|  inf|+inf|INF  ", "%f|%E|%05g|%+a|%-5F", infinity, -infinity, infinity,
                infinity, infinity);
    expect_both("nan|NAN|-nan| nan", "%f|%G|%e|% a", nan, nan, -nan, nan);
}

// The C library is asked for at most 1100 digits; the zeros beyond are added by the engine.
TEST(FormatDialect, PrecisionBeyondTheLibraryLimit) {
    expect_both("0.5" + std::string(1104, '0'), "%.1105f", 0.5);
    // The added zeros belong before the exponent, not at the end of the text; the same holds for
    // the "p+0" of "%a" below.
    expect_both("1." + std::string(1200, '0') + "e+00", "%.1200e", 1.0);
    expect_both("0x1." + std::string(1200, '0') + "p+0", "%.1200a", 1.0);
    // "%g" drops trailing zeros, so nothing may be added to 0.5. With "#" they stay: 1201
    // significant digits are the 1 and 1200 zeros.
    expect_both("0.5|1." + std::string(1200, '0'), "%.1201g|%#.1201g", 0.5, 1.0);

    // The longest text asked of the C library: the largest value that "L" takes, at its whole
    // precision.
    const LongDoubleArgument largest = std::numeric_limits<LongDoubleArgument>::max();
    const char* longest = platform::L_MODIFIER_TAKES_LONG_DOUBLE ? "%.1100Lf" : "%.1100f";
    std::vector<char> expected(8192);
    std::vector<char> formatted(expected.size());
    const int length = std::snprintf(expected.data(), expected.size(), longest, largest);
    // The whole part has max_exponent10 + 1 digits, followed by the point and 1100 decimals, so a
    // complete reference is longer than this sum. A failed or shortened library result stops the
    // test before the comparison.
    ASSERT_GT(length, 1100 + std::numeric_limits<LongDoubleArgument>::max_exponent10);
    EXPECT_EQ(
        format_narrow(formatted.data(), static_cast<int>(formatted.size()), "%.1100Lf", largest),
        length);
    EXPECT_STREQ(formatted.data(), expected.data());
}

TEST(FormatDialect, MalformedConversionsAreCopied) {
    expect_both("%y|abc%", "%y|abc%");
    // A malformed conversion takes no value, not even for its star: after "%*y" is copied, the
    // next "%d" still gets the 3. The copy keeps flags, width and modifier as written.
    expect_both("%-5|%5y7|%*y3|%l|%I3d|%5%|%.y", "%-5|%5y%d|%*y%d|%l|%I3d|%5%|%.y", 7, 3);
    expect_both("%", "%");
}

TEST(FormatDialect, NarrowFormatStrings) {
    using Narrow = std::string;
    expect_format<char>(Narrow("abc|narrow|wide|wide|wide"), "%s|%hs|%ls|%ws|%S", "abc", "narrow",
                        u"wide", u"wide", u"wide");
    // "%05s" pads with blanks, not zeros. The precision of "%.2ls" counts units of the text, so
    // "wide" gives "wi".
    expect_format<char>(Narrow("   ab|ab   |   ab|wi|  wide|wide  |"),
                        "%5s|%-5s|%05s|%.2ls|%6ls|%-6ls|", "ab", "ab", "ab", u"wide", u"wide",
                        u"wide");
    // A null string prints as "(null)" and obeys the precision like any text. The casts give each
    // null the pointer type that its conversion reads.
    expect_format<char>(Narrow("(null)|(nu|(null)|(n"), "%s|%.3s|%ls|%.2S",
                        static_cast<const char*>(nullptr), static_cast<const char*>(nullptr),
                        static_cast<const char16_t*>(nullptr),
                        static_cast<const char16_t*>(nullptr));
    expect_format<char>(Narrow("a|b|c|d|  e"), "%c|%C|%lc|%hc|%3wc", 'a', u'b', u'c', 'd', u'e');
}

TEST(FormatDialect, WideFormatStrings) {
    using Wide = std::u16string;
    // "%s" follows the width of the format and "%S" takes the other one, so their arguments swap
    // compared with the narrow test, while "%hs" stays narrow and "%ls" stays wide.
    expect_format<char16_t>(Wide(u"abc|wide|wide|narrow|narrow"), u"%s|%ls|%ws|%hs|%S", u"abc",
                            u"wide", u"wide", "narrow", "narrow");
    expect_format<char16_t>(Wide(u"   ab|ab   |nar|  narrow|narrow  |"),
                            u"%5s|%-5s|%.3hs|%8hs|%-8S|", u"ab", u"ab", "narrow", "narrow",
                            "narrow");
    expect_format<char16_t>(Wide(u"(null)|(nu|(null)|(n"), u"%s|%.3s|%hs|%.2S",
                            static_cast<const char16_t*>(nullptr),
                            static_cast<const char16_t*>(nullptr),
                            static_cast<const char*>(nullptr), static_cast<const char*>(nullptr));
    expect_format<char16_t>(Wide(u"a|b|c|d|  e"), u"%c|%C|%hc|%lc|%3hc", u'a', 'b', 'c', u'd', 'e');
}

// A precision bounds what is read: an array without a terminator is fine within it.
TEST(FormatDialect, PrecisionReadsNoFurther) {
    const char narrow[3] = {'a', 'b', 'c'};
    const char16_t wide[3] = {u'x', u'y', u'z'};
    expect_format<char>(std::string("ab|xyz"), "%.2s|%.3ls", narrow, wide);
    expect_format<char16_t>(std::u16string(u"abc|yz"), u"%.3hs|%.2s", narrow, wide + 1);
}

TEST(FormatDialect, PrecisionAndCutKeepSurrogatePairsWhole) {
    const char16_t* face = u"\U0001F600x";
    char16_t buffer[32];
    // The face is two units and the x a third. Precision 1 would split the pair, so nothing is
    // printed; 2 gives the pair and 3 adds the x. The result counts units: 2 + 1 + 4 + 1 + 5 = 13.
    EXPECT_EQ(format_wide(buffer, 32, u"[%.1s]|[%.2s]|[%.3s]", face, face, face), 13);
    EXPECT_EQ(std::u16string(buffer), u"[]|[\U0001F600]|[\U0001F600x]");
    // Capacity 2 leaves one unit beside the terminator, which is half a pair, so the text stays
    // empty. Below, capacity 3 holds the whole pair and only the x is cut.
    EXPECT_EQ(format_wide(buffer, 2, u"%s", face), -1);
    EXPECT_EQ(std::u16string(buffer), u"");
    EXPECT_EQ(format_wide(buffer, 3, u"a%s", face), -1);
    EXPECT_EQ(std::u16string(buffer), u"a");
    EXPECT_EQ(format_wide(buffer, 3, u"%s", face), -1);
    EXPECT_EQ(std::u16string(buffer), u"\U0001F600");
}

// A NUL from "%c" is a unit like any other.
TEST(FormatDialect, NulCharacterIsWritten) {
    // The explicit length keeps the b, which a plain C string would lose at the NUL. The result
    // must be 3, so callers cannot find the length by looking for the terminator.
    expect_both(std::string_view("a\0b", 3), "a%cb", 0);
    expect_format<char16_t>(std::u16string(u"a\0b", 3), u"a%hcb", 0);
    expect_format<char>(std::string("a\0b", 3), "a%lcb", 0);
}

TEST(FormatDialect, NarrowAndWideAgreeOnAscii) {
    std::string literal;
    for (char unit = ' '; unit <= '~'; ++unit) {
        if (unit != '%') {
            literal += unit;
        }
    }
    expect_both(literal + "|-12|0X2A|  1.25e+00|          ok|%q",
                (literal + "|%d|%#X|%10.2e|%*hs|%q").c_str(), -12, 42, 1.25, 12, "ok");
}

// Letters only: no '%' among them.
std::string letters(std::size_t length) {
    std::string text;
    for (std::size_t index = 0; index < length; ++index) {
        // The pattern repeats only after 26 letters, so a block copied to a place 8 or 16 units
        // off shows up as a mismatch.
        text += static_cast<char>('a' + index % 26);
    }
    return text;
}

// Plain text and bare strings are copied a block of units at a time: the stop ('%', "%%", the
// terminator, a string's end) at every place of the first blocks, and a cut at every capacity.
TEST(FormatBounds, StopsAndCutsAtEveryPlaceOfABlock) {
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string text = letters(length);
        const std::u16string wide = widen_ascii(text);
        expect_both(text, text.c_str());
        expect_both(text + "7" + text, (text + "%d" + text).c_str(), 7);
        expect_both(text + "%" + text, (text + "%%" + text).c_str());
        expect_format<char>("<" + text + ">", "<%s>", text.c_str());
        expect_format<char16_t>(u"<" + wide + u">", u"<%s>", wide.c_str());
        expect_format<char16_t>(u"<" + wide + u">", u"<%ls>", wide.c_str());
    }
}

TEST(FormatBounds, CutsKeepSurrogatePairsWholeAtEveryPlaceOfABlock) {
    // The pair starts at unit `before`. With 3 letters before it, capacity 5 leaves four units,
    // the last of them half the pair, so only "abc" may remain.
    for (std::size_t before = 0; before <= 18; ++before) {
        const std::u16string text = widen_ascii(letters(before)) + u"\U0001F600xy";
        expect_format<char16_t>(text, text.c_str());
        expect_format<char16_t>(u"<" + text + u">", u"<%ls>", text.c_str());
    }
}

// A bare integer is moved whole where the longest one fits, else cut: every capacity between.
TEST(FormatBounds, BareIntegersAtEveryCapacity) {
    for (const int value : {0, 7, -1, 4711, INT_MIN, INT_MAX}) {
        // The letters move the place where the integer starts, and the "!" shows that copying goes
        // on correctly after it. For 2 letters and -1, capacity 4 must give "ab-" and the result
        // -1.
        for (std::size_t before = 0; before <= 12; ++before) {
            const std::string text = letters(before);
            expect_both(text + std::to_string(value) + "!", (text + "%d!").c_str(), value);
        }
    }
}

// What follows the terminator in the caller's buffer stays as it was, however the text was
// copied: a host reads a property into a buffer of its own.
TEST(FormatBounds, NothingAfterTheTerminatorIsWritten) {
    // The longest text here is 40 letters and "-4711", 45 units and a terminator, so each call
    // fits and leaves at least 34 fill units to check.
    constexpr std::size_t CAPACITY = 80;
    const auto untouchedAfter = [](const auto& buffer, int written) {
        // The scan starts just past the terminator. A result of -1 wraps to index 0, and the final
        // test of `written` makes a failed call return false in any case.
        for (std::size_t index = static_cast<std::size_t>(written) + 1; index < CAPACITY; ++index) {
            if (buffer[index] != '#') {
                return false;
            }
        }
        return written >= 0;
    };
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::string text = letters(length);
        const std::u16string wide = widen_ascii(text);
        char16_t wideOut[CAPACITY];
        char narrowOut[CAPACITY];
        // The buffer is refilled before each call, so that output of an earlier call cannot be
        // mistaken for a stray write.
        const auto wideAfter = [&](auto... values) {
            std::fill_n(wideOut, CAPACITY, u'#');
            return untouchedAfter(wideOut, format_wide(wideOut, CAPACITY, values...));
        };
        const auto narrowAfter = [&](auto... values) {
            std::fill_n(narrowOut, CAPACITY, '#');
            return untouchedAfter(narrowOut, format_narrow(narrowOut, CAPACITY, values...));
        };
        EXPECT_TRUE(wideAfter(wide.c_str())) << length;
        EXPECT_TRUE(wideAfter(u"<%ls>", wide.c_str())) << length;
        EXPECT_TRUE(wideAfter((wide + u"%d").c_str(), -4711)) << length;
        EXPECT_TRUE(narrowAfter(text.c_str())) << length;
        EXPECT_TRUE(narrowAfter("<%s>", text.c_str())) << length;
    }
}

// A wide text at an odd address (a host's packed record) that runs across the end of a page is
// read a unit at a time there, and copied whole.
TEST(FormatBounds, WideTextAtAnOddAddressAcrossAPageEnd) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "this build's undefined-behaviour checks refuse a text at an odd address";
#else
    constexpr std::size_t PAGE = 4096;
    alignas(PAGE) static unsigned char pages[2 * PAGE];
    const std::u16string text = widen_ascii(letters(30));
    // 33 bytes before the page boundary is an odd address. Sixteen units fit in front of the
    // boundary and the 17th, the q, has one byte on each side of it; the terminator lies in the
    // second page.
    unsigned char* const start = pages + PAGE - 33;
    std::memcpy(start, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    const auto* odd = reinterpret_cast<const char16_t*>(start);
    char16_t out[64];
    EXPECT_EQ(format_wide(out, 64, odd), 30);
    EXPECT_EQ(std::u16string(out), text);
    EXPECT_EQ(format_wide(out, 64, u"<%ls>", odd), 32);
    EXPECT_EQ(std::u16string(out), u"<" + text + u">");
#endif
}

TEST(FormatBounds, HugeWidthAndPrecisionOnlyFillTheBuffer) {
    char narrow[16];
    EXPECT_EQ(format_narrow(narrow, 16, "%2147483647d", 1), -1);
    EXPECT_EQ(std::string(narrow), std::string(15, ' '));
    // This precision is larger than an int can hold, yet it must act as a very large one: fifteen
    // zeros fill the buffer and the 1 is never reached.
    EXPECT_EQ(format_narrow(narrow, 16, "%.99999999999d", 1), -1);
    EXPECT_EQ(std::string(narrow), std::string(15, '0'));
    char16_t wide[16];
    // INT_MIN as a width means left alignment, though its positive counterpart does not fit in an
    // int. So the text starts with "1." and no blanks, and zeros of the precision fill the other
    // 13 units.
    EXPECT_EQ(format_wide(wide, 16, u"%*.*f", INT_MIN, INT_MAX, 1.0), -1);
    EXPECT_EQ(std::u16string(wide), u"1." + std::u16string(13, u'0'));
}

TEST(FormatBounds, NoBufferOrNoCapacityWritesNothing) {
    EXPECT_EQ(format_narrow(nullptr, 8, "abc"), -1);
    EXPECT_EQ(format_wide(nullptr, 8, u"abc"), -1);
    char narrow[2] = {'#', '#'};
    // Without capacity there is no room even for a terminator, so the first unit must keep its
    // fill.
    EXPECT_EQ(format_narrow(narrow, 0, "abc"), -1);
    EXPECT_EQ(format_narrow(narrow, -1, "abc"), -1);
    EXPECT_EQ(narrow[0], '#');
    char16_t wide[2] = {u'#', u'#'};
    EXPECT_EQ(format_wide(wide, 0, u"abc"), -1);
    EXPECT_EQ(wide[0], u'#');
}

TEST(FormatBounds, NullFormatIsEmpty) {
    char narrow[4] = "##";
    EXPECT_EQ(format_narrow(narrow, 4, nullptr), 0);
    EXPECT_EQ(narrow[0], '\0');
}

// Both calls get the same list with no restart between them, and both buffers must hold 32 units.
// Differing results return -2, which cannot be confused with the -1 of a cut text.
int format_twice_from_one_list(char* first, char* second, const char* format, ...) {
    va_list values;
    va_start(values, format);
    const int firstResult = vformat_narrow(first, 32, format, values);
    const int secondResult = vformat_narrow(second, 32, format, values);
    va_end(values);
    return firstResult == secondResult ? firstResult : -2;
}

// A v-form reads a copy: the caller's list still starts at the first value afterwards.
TEST(FormatBounds, VFormsLeaveTheCallersListAlone) {
    // If the first call had moved the caller's list, the second would start after the 8 and its
    // text or result would differ. The mix of ints, strings, a double and a long long covers
    // different kinds of arguments.
    char first[32];
    char second[32];
    EXPECT_EQ(format_twice_from_one_list(first, second, "%d %s %hs %.1f %lld %d %d %d", 1, "two",
                                         "three", 4.0, 5LL, 6, 7, 8),
              23);
    EXPECT_EQ(std::string(first), "1 two three 4.0 5 6 7 8");
    EXPECT_EQ(std::string(second), std::string(first));
}

} // namespace
} // namespace vidiv
