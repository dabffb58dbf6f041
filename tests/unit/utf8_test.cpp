// UTF-16 to UTF-8 encoder (src/base/utf8.h): the code-point table, the conversion steps' results
// and cursors, the strict wrapper's failures and the replacing forms' U+FFFD output; the decoder
// of one character and the span of one U+FFFD in ill-formed UTF-8.
#include "base/utf8.h"

#include "support/ill_formed_utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace vidiv {
namespace {

using Bytes = std::vector<unsigned char>;
using Wrapper = std::size_t (*)(char*, const char16_t*, std::size_t);

// Buffers are prefilled with this byte, which occurs in no expected output here, so a byte that
// still holds it was not written. The byte just past the capacity holds it too and shows a write
// beyond the end.
constexpr char SENTINEL = '\x5A';

struct Encoded {
    std::size_t count;
    Bytes buffer; // all `capacity` bytes
    bool sentinelKept;
};

// Runs a wrapper on a buffer of `capacity` bytes followed by one sentinel byte.
Encoded encode(Wrapper wrapper, const std::u16string& source, std::size_t capacity) {
    // The extra byte keeps index `capacity` valid even for capacity 0. Because the fill is not
    // zero, zeros found after the text must have been written by the wrapper.
    std::vector<char> buffer(capacity + 1, SENTINEL);
    // The wrapper gets no source length and reads up to the terminator of c_str(), so a source
    // with a NUL inside could not be tested through this helper.
    std::size_t count = wrapper(buffer.data(), source.c_str(), capacity);
    // Copying into unsigned char lets a byte such as 0xC3 compare equal to the tables, where a
    // signed char would be negative.
    return {count, Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(capacity)),
            buffer[capacity] == SENTINEL};
}

// Needs count <= capacity: a larger count would form an iterator past the end of the copied
// buffer.
Bytes head(const Encoded& encoded) {
    return Bytes(encoded.buffer.begin(),
                 encoded.buffer.begin() + static_cast<std::ptrdiff_t>(encoded.count));
}

struct CodePointCase {
    std::u16string source;
    Bytes bytes;
};

TEST(Utf16ToUtf8, EncodesEachSequenceLengthFollowedByZeros) {
    const CodePointCase cases[] = {
        {u"A", {0x41}},
        {u"\u007F", {0x7F}},
        {u"\u00E9", {0xC3, 0xA9}},
        {u"\u07FF", {0xDF, 0xBF}},
        {u"\u0800", {0xE0, 0xA0, 0x80}},
        {u"\u20AC", {0xE2, 0x82, 0xAC}},
        {u"\uFFFF", {0xEF, 0xBF, 0xBF}},
        {{0xD800, 0xDC00}, {0xF0, 0x90, 0x80, 0x80}},
        {{0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xDBFF, 0xDFFF}, {0xF4, 0x8F, 0xBF, 0xBF}},
        {u"a\u00E9\u20AC", {0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
    };
    for (const auto& c : cases) {
        // The longest case takes 6 bytes, so 16 leaves at least ten bytes of tail for the zero
        // check.
        Encoded out = encode(utf16_to_utf8, c.source, 16);
        EXPECT_EQ(out.count, c.bytes.size()) << testing::PrintToString(c.bytes);
        EXPECT_EQ(head(out), c.bytes);
        // The whole tail must be zero, not just one terminating byte.
        for (std::size_t at = out.count; at < out.buffer.size(); ++at) {
            EXPECT_EQ(out.buffer[at], 0) << "byte " << at;
        }
    }
}

struct StepCase {
    const char* name;
    std::u16string source;
    std::size_t capacity;
    ConvResult result;
    std::size_t unitsConsumed;
    Bytes written;
};

TEST(ConvertUtf16ToUtf8, StopsWithResultAndCursorsAfterTheLastWholeCharacter) {
    const StepCase cases[] = {
        {"all fits", u"A\u20AC", 4, CONV_OK, 2, {0x41, 0xE2, 0x82, 0xAC}},
        {"ends in high surrogate", {u'A', 0xD800}, 8, CONV_SOURCE_EXHAUSTED, 1, {0x41}},
        {"high before non-low", {u'A', 0xD800, u'B'}, 8, CONV_SOURCE_ILLEGAL, 1, {0x41}},
        {"lone low surrogate", {u'A', 0xDC00}, 8, CONV_SOURCE_ILLEGAL, 1, {0x41}},
        {"three-byte does not fit", u"A\u20AC", 3, CONV_TARGET_EXHAUSTED, 1, {0x41}},
        {"pair does not fit", {0xD83D, 0xDE00}, 3, CONV_TARGET_EXHAUSTED, 0, {}},
        {"empty", u"", 0, CONV_OK, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> buffer(c.capacity + 1, SENTINEL);
        // The step moves both cursors itself, so they are separate variables and the starts are
        // taken from the containers again afterwards.
        const char16_t* source = c.source.data();
        char* target = buffer.data();
        ConvResult result = convert_utf16_to_utf8(source, c.source.data() + c.source.size(), target,
                                                  buffer.data() + c.capacity);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(source - c.source.data(), static_cast<std::ptrdiff_t>(c.unitsConsumed));
        // This one is fatal because the lines below use target as the end of one range and the
        // start of another; a cursor outside the buffer would make them read foreign memory.
        ASSERT_EQ(target - buffer.data(), static_cast<std::ptrdiff_t>(c.written.size()));
        EXPECT_EQ(Bytes(buffer.data(), target), c.written);
        // A character is written whole or not at all.
        for (char* rest = target; rest < buffer.data() + buffer.size(); ++rest) {
            // Unlike the wrappers, the step does not zero the rest. The first bytes of a character
            // that did not fit would show up here.
            EXPECT_EQ(*rest, SENTINEL);
        }
    }
}

TEST(Utf16ToUtf8, GivesZeroForUnpairedSurrogatesAndTargetTooSmall) {
    // In the third text the last two units form a valid pair, but the first high surrogate is
    // followed by another high one, which is enough to fail the whole text.
    const std::u16string failing[] = {
        {u'a', 0xD83D},
        {0xD83D, u'a'},
        {0xD83D, 0xD83D, 0xDE00},
        {u'a', 0xDE00, u'b'},
    };
    for (const auto& source : failing) {
        // Capacity 16 holds any of these texts, so a zero count can only come from the surrogates.
        EXPECT_EQ(encode(utf16_to_utf8, source, 16).count, 0u);
    }
    Encoded cut = encode(utf16_to_utf8, u"\u20AC", 2);
    EXPECT_EQ(cut.count, 0u);
    // Failure leaves neither a part of the three-byte character nor the old fill: both bytes are
    // zeroed.
    EXPECT_EQ(cut.buffer, Bytes(2, 0));
}

TEST(Utf16ToUtf8, OutputThatFillsTheCapacityHasNoTerminator) {
    // Two characters in two bytes leave no room for a NUL, so a caller with a full buffer has to
    // rely on the count to find the end.
    Encoded ab = encode(utf16_to_utf8, u"AB", 2);
    EXPECT_EQ(ab.count, 2u);
    EXPECT_EQ(ab.buffer, (Bytes{0x41, 0x42}));
    EXPECT_TRUE(ab.sentinelKept);

    Encoded mixed = encode(utf16_to_utf8, u"A\u20AC", 4);
    EXPECT_EQ(mixed.count, 4u);
    EXPECT_EQ(mixed.buffer, (Bytes{0x41, 0xE2, 0x82, 0xAC}));
    EXPECT_TRUE(mixed.sentinelKept);
}

TEST(Utf16ToUtf8, EmptyTextGivesZeroAndAZeroedBuffer) {
    // Zero is also the count for a failure in both wrappers, so the count alone does not tell
    // empty text from a failed conversion.
    for (Wrapper wrapper : {utf16_to_utf8, utf16_to_utf8_replacing}) {
        Encoded out = encode(wrapper, u"", 4);
        EXPECT_EQ(out.count, 0u);
        EXPECT_EQ(out.buffer, Bytes(4, 0));
    }
}

TEST(Utf16ToUtf8Replacing, WritesReplacementForEachUnpairedSurrogate) {
    // Each unpaired unit costs three bytes, EF BF BD. A pair in reversed order is two unpaired
    // units and gives six bytes; in D83D D83D DE00 only the first unit is replaced and the other
    // two still join, giving 3 + 4 = 7 bytes.
    const CodePointCase cases[] = {
        {{u'a', 0xD800, u'b'}, {0x61, 0xEF, 0xBF, 0xBD, 0x62}},
        {{0xDC00}, {0xEF, 0xBF, 0xBD}},
        {{u'x', 0xD83D}, {0x78, 0xEF, 0xBF, 0xBD}},
        {{0xDE00, 0xD83D}, {0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD}},
        {{0xD83D, 0xD83D, 0xDE00}, {0xEF, 0xBF, 0xBD, 0xF0, 0x9F, 0x98, 0x80}},
        {u"\u00E9\n", {0xC3, 0xA9, 0x0A}},
    };
    for (const auto& c : cases) {
        Encoded out = encode(utf16_to_utf8_replacing, c.source, 16);
        EXPECT_EQ(head(out), c.bytes);
    }
}

TEST(Utf16ToUtf8Replacing, FailsOnlyWhenTheTargetIsTooSmall) {
    // 'a' takes one byte and the replacement three, so 4 is the smallest capacity that succeeds.
    Encoded exact = encode(utf16_to_utf8_replacing, {u'a', 0xD800}, 4);
    EXPECT_EQ(exact.count, 4u);
    EXPECT_TRUE(exact.sentinelKept);

    // One byte less fails the whole call with 0, although 'a' alone would have fitted.
    EXPECT_EQ(encode(utf16_to_utf8_replacing, {u'a', 0xD800}, 3).count, 0u);
    EXPECT_EQ(encode(utf16_to_utf8_replacing, u"\u20AC", 2).count, 0u);
}

// The step for text written in pieces: a range (NULs included), U+FFFD in place of an unpaired
// surrogate, and a stop before the first character that does not fit whole.
TEST(ConvertUtf16ToUtf8Replacing, ConvertsTheRangeAsFarAsWholeCharactersFit) {
    // There is no expected result here: where the step stopped is judged by the two cursors alone.
    struct Case {
        const char* name;
        std::u16string source;
        std::size_t capacity;
        std::size_t unitsConsumed;
        Bytes written;
    };
    // A high surrogate at the end of the range is consumed and replaced, where the strict step
    // leaves it unread. Text cut between the halves of a pair would therefore come out as
    // replacements. A replacement that does not fit leaves its surrogate unread, as in the case
    // with 'a' consumed and 1 + 3 bytes needed in 3.
    const Case cases[] = {
        {"all fits", u"a\u00E9", 8, 2, {0x61, 0xC3, 0xA9}},
        {"NUL inside the range", {u'a', 0, u'b'}, 8, 3, {0x61, 0x00, 0x62}},
        {"lone low surrogate", {0xDC00, u'x'}, 8, 2, {0xEF, 0xBF, 0xBD, 0x78}},
        {"range ends in high surrogate", {u'x', 0xD83D}, 8, 2, {0x78, 0xEF, 0xBF, 0xBD}},
        {"three-byte does not fit", u"a\u20AC", 3, 1, {0x61}},
        {"pair does not fit", {0xD83D, 0xDE00}, 3, 0, {}},
        {"replacement does not fit", {u'a', 0xD800}, 3, 1, {0x61}},
        {"empty", u"", 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> buffer(c.capacity + 1, SENTINEL);
        const char16_t* source = c.source.data();
        char* target = buffer.data();
        convert_utf16_to_utf8_replacing(source, c.source.data() + c.source.size(), target,
                                        buffer.data() + c.capacity);
        EXPECT_EQ(source - c.source.data(), static_cast<std::ptrdiff_t>(c.unitsConsumed));
        EXPECT_EQ(Bytes(buffer.data(), target), c.written);
        EXPECT_EQ(buffer[c.capacity], SENTINEL);
    }
}

// Runs of ASCII go many units at once, in blocks of several sizes whose last block may end with
// the text. The lengths put the end of the text at or inside each size of block.
constexpr std::size_t RUN_LENGTHS[] = {1, 3, 4, 5, 15, 16, 17, 20, 31, 63, 64, 65, 79, 123, 130};

// Any character or lone surrogate at any place of a run of ASCII is encoded, replaced or
// refused in place, as it is alone, and the ASCII around it is copied as it is.
TEST(ConvertUtf16ToUtf8, EncodesEachUnitInPlaceAtAnyPlaceOfARun) {
    struct Piece {
        std::u16string units;
        Bytes bytes;  // strict and replacing alike where `refused` is false, else replacing
        bool refused; // strict: an unpaired surrogate that stops the conversion
    };
    // From U+8000 up a unit is negative as a signed one, which a saturating pack takes for 0.
    const Piece pieces[] = {
        {u"\u0080", {0xC2, 0x80}, false},
        {u"\u00FF", {0xC3, 0xBF}, false},
        {u"\u0100", {0xC4, 0x80}, false},
        {u"\u7FFF", {0xE7, 0xBF, 0xBF}, false},
        {u"\u8000", {0xE8, 0x80, 0x80}, false},
        {u"\uFF7F", {0xEF, 0xBD, 0xBF}, false},
        {{0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}, false},
        {{0xD800}, {0xEF, 0xBF, 0xBD}, true},
        {{0xDC00}, {0xEF, 0xBF, 0xBD}, true},
    };
    for (const std::size_t length : RUN_LENGTHS) {
        for (const Piece& piece : pieces) {
            for (std::size_t at = 0; at + piece.units.size() <= length; ++at) {
                SCOPED_TRACE(testing::Message() << "unit " << static_cast<int>(piece.units[0])
                                                << " at " << at << " of " << length);
                std::u16string text(length, u'k');
                text.replace(at, piece.units.size(), piece.units);
                Bytes expected(at, 'k');
                expected.insert(expected.end(), piece.bytes.begin(), piece.bytes.end());
                expected.insert(expected.end(), length - at - piece.units.size(), 'k');
                std::vector<char> buffer(4 * length + 1, SENTINEL);
                char* const bufferEnd = buffer.data() + 4 * length;

                const char16_t* source = text.data();
                char* target = buffer.data();
                convert_utf16_to_utf8_replacing(source, text.data() + length, target, bufferEnd);
                EXPECT_EQ(source, text.data() + length);
                EXPECT_EQ(Bytes(buffer.data(), target), expected);

                source = text.data();
                target = buffer.data();
                const ConvResult result =
                    convert_utf16_to_utf8(source, text.data() + length, target, bufferEnd);
                if (!piece.refused) {
                    EXPECT_EQ(result, CONV_OK);
                    EXPECT_EQ(source, text.data() + length);
                    EXPECT_EQ(Bytes(buffer.data(), target), expected);
                } else {
                    const bool last = piece.units[0] == 0xD800 && at + 1 == length;
                    EXPECT_EQ(result, last ? CONV_SOURCE_EXHAUSTED : CONV_SOURCE_ILLEGAL);
                    EXPECT_EQ(source, text.data() + at);
                    EXPECT_EQ(Bytes(buffer.data(), target), Bytes(at, 'k'));
                }
                EXPECT_EQ(*bufferEnd, SENTINEL);
            }
        }
    }
}

// A target that ends anywhere in a run, before or after a two-byte character or inside it, is
// filled with the whole characters that fit and not past them, and the source stops after them.
TEST(ConvertUtf16ToUtf8, StopsAtATargetBoundAnywhereInARun) {
    for (const std::size_t length : RUN_LENGTHS) {
        for (const std::size_t wide : {std::size_t{0}, length / 2, length - 1}) {
            std::u16string text(length, u'r');
            text[wide] = u'\u00E9';
            Bytes whole;
            std::vector<std::size_t> ends; // the bytes written after each unit
            for (const char16_t unit : text) {
                if (unit == u'r') {
                    whole.push_back('r');
                } else {
                    whole.insert(whole.end(), {0xC3, 0xA9});
                }
                ends.push_back(whole.size());
            }
            for (std::size_t capacity = 0; capacity <= whole.size(); ++capacity) {
                SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", U+00E9 at " << wide
                                                << " of " << length);
                const auto fitting = static_cast<std::size_t>(
                    std::upper_bound(ends.begin(), ends.end(), capacity) - ends.begin());
                const std::size_t written = fitting == 0 ? 0 : ends[fitting - 1];
                std::vector<char> buffer(capacity + 1, SENTINEL);
                const char16_t* source = text.data();
                char* target = buffer.data();
                const ConvResult result = convert_utf16_to_utf8(source, text.data() + length,
                                                                target, buffer.data() + capacity);
                EXPECT_EQ(result, fitting == length ? CONV_OK : CONV_TARGET_EXHAUSTED);
                EXPECT_EQ(source - text.data(), static_cast<std::ptrdiff_t>(fitting));
                EXPECT_EQ(
                    Bytes(buffer.data(), target),
                    Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(written)));
                EXPECT_EQ(buffer[capacity], SENTINEL);

                source = text.data();
                target = buffer.data();
                convert_utf16_to_utf8_replacing(source, text.data() + length, target,
                                                buffer.data() + capacity);
                EXPECT_EQ(source - text.data(), static_cast<std::ptrdiff_t>(fitting));
                EXPECT_EQ(target - buffer.data(), static_cast<std::ptrdiff_t>(written));
                EXPECT_EQ(buffer[capacity], SENTINEL);
            }
        }
    }
}

TEST(DecodeUtf8Character, DecodesWellFormedSequencesAndRefusesTheRest) {
    struct Case {
        std::string bytes;
        std::u16string units; // empty: refused
    };
    // The refused forms have the shape of a sequence but a bad value: C0 80 would decode to 0, ED
    // A0 80 to U+D800 and F4 90 80 80 to U+110000. In E2 28 A1 the second byte lacks the 10 top
    // bits of a continuation byte.
    const std::vector<Case> cases = {
        {"A", u"A"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xDF\xBF", u"\u07FF"},
        {"\xE0\xA0\x80", u"\u0800"},
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\x80", u""},             // a continuation byte cannot lead
        {"\xC0\x80", u""},         // overlong NUL
        {"\xE0\x80\x80", u""},     // overlong
        {"\xED\xA0\x80", u""},     // a surrogate
        {"\xF4\x90\x80\x80", u""}, // above U+10FFFF
        {"\xE2\x82", u""},         // ends inside the character
        {"\xE2\x28\xA1", u""},     // a missing continuation byte
    };
    for (const Case& c : cases) {
        const char* at = c.bytes.data();
        const char* end = at + c.bytes.size();
        // A character above U+FFFF comes back as a surrogate pair, so two units are the most that
        // one call gives.
        char16_t units[2] = {};
        // The return value counts UTF-16 units, not bytes; 0 means refused.
        const int count = decode_utf8_character(at, end, units);
        EXPECT_EQ(std::u16string(units, static_cast<std::size_t>(count)), c.units)
            << "bytes of length " << c.bytes.size();
        // Each accepted case holds exactly one character, so the cursor must reach the end; a
        // refusal must leave it at the first byte, and the caller has to step on by itself.
        EXPECT_EQ(at, c.units.empty() ? c.bytes.data() : end);
    }
}

// One U+FFFD for each span where no character is gives Unicode's maximal subparts.
TEST(DecodeUtf8Step, ReplacesEachMaximalSubpartOnce) {
    for (const test::IllFormedUtf8& c : test::ILL_FORMED_UTF8) {
        SCOPED_TRACE(c.what);
        std::u16string text;
        std::size_t at = 0;
        while (at < c.bytes.size()) {
            char16_t units[2] = {};
            const Utf8Step step = decode_utf8_step(c.bytes.data() + at, c.bytes.size() - at, units);
            text.append(step.units > 0 ? std::u16string(units, static_cast<std::size_t>(step.units))
                                       : u"\uFFFD");
            at += step.length;
        }
        EXPECT_EQ(text, c.text);
    }
}

// Only a well-formed start that the end of the bytes cuts is cut: a conversion bounded there
// leaves it for the next part.
TEST(DecodeUtf8Step, IsCutOnlyWhereTheEndCutsAWellFormedStart) {
    const struct {
        std::string bytes;
        bool cut;
    } cases[] = {{"\xE2", true},       {"\xE2\x82", true},  {"\xF0\x9F\x98", true},
                 {"\xE2\x82z", false}, {"\xE0\x80", false}, {"\xFF", false},
                 {"\x80", false},      {"\xC3\xA9", false}};
    for (const auto& c : cases) {
        char16_t units[2];
        EXPECT_EQ(decode_utf8_step(c.bytes.data(), c.bytes.size(), units).cut, c.cut)
            << testing::PrintToString(c.bytes);
    }
}

} // namespace
} // namespace vidiv
