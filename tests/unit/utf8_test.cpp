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

constexpr char SENTINEL = '\x5A';

struct Encoded {
    std::size_t count;
    Bytes buffer; // all `capacity` bytes
    bool sentinelKept;
};

// Runs a wrapper on a buffer of `capacity` bytes followed by one sentinel byte.
Encoded encode(Wrapper wrapper, const std::u16string& source, std::size_t capacity) {
    std::vector<char> buffer(capacity + 1, SENTINEL);
    std::size_t count = wrapper(buffer.data(), source.c_str(), capacity);
    return {count, Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(capacity)),
            buffer[capacity] == SENTINEL};
}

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
        Encoded out = encode(utf16_to_utf8, c.source, 16);
        EXPECT_EQ(out.count, c.bytes.size()) << testing::PrintToString(c.bytes);
        EXPECT_EQ(head(out), c.bytes);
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
        const char16_t* source = c.source.data();
        char* target = buffer.data();
        ConvResult result = convert_utf16_to_utf8(source, c.source.data() + c.source.size(), target,
                                                  buffer.data() + c.capacity);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(source - c.source.data(), static_cast<std::ptrdiff_t>(c.unitsConsumed));
        ASSERT_EQ(target - buffer.data(), static_cast<std::ptrdiff_t>(c.written.size()));
        EXPECT_EQ(Bytes(buffer.data(), target), c.written);
        // A character is written whole or not at all.
        for (char* rest = target; rest < buffer.data() + buffer.size(); ++rest) {
            EXPECT_EQ(*rest, SENTINEL);
        }
    }
}

TEST(Utf16ToUtf8, GivesZeroForUnpairedSurrogatesAndTargetTooSmall) {
    const std::u16string failing[] = {
        {u'a', 0xD83D},
        {0xD83D, u'a'},
        {0xD83D, 0xD83D, 0xDE00},
        {u'a', 0xDE00, u'b'},
    };
    for (const auto& source : failing) {
        EXPECT_EQ(encode(utf16_to_utf8, source, 16).count, 0u);
    }
    Encoded cut = encode(utf16_to_utf8, u"\u20AC", 2);
    EXPECT_EQ(cut.count, 0u);
    EXPECT_EQ(cut.buffer, Bytes(2, 0));
}

TEST(Utf16ToUtf8, OutputThatFillsTheCapacityHasNoTerminator) {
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
    for (Wrapper wrapper : {utf16_to_utf8, utf16_to_utf8_replacing}) {
        Encoded out = encode(wrapper, u"", 4);
        EXPECT_EQ(out.count, 0u);
        EXPECT_EQ(out.buffer, Bytes(4, 0));
    }
}

TEST(Utf16ToUtf8Replacing, WritesReplacementForEachUnpairedSurrogate) {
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
    Encoded exact = encode(utf16_to_utf8_replacing, {u'a', 0xD800}, 4);
    EXPECT_EQ(exact.count, 4u);
    EXPECT_TRUE(exact.sentinelKept);

    EXPECT_EQ(encode(utf16_to_utf8_replacing, {u'a', 0xD800}, 3).count, 0u);
    EXPECT_EQ(encode(utf16_to_utf8_replacing, u"\u20AC", 2).count, 0u);
}

// The step for text written in pieces: a range (NULs included), U+FFFD in place of an unpaired
// surrogate, and a stop before the first character that does not fit whole.
TEST(ConvertUtf16ToUtf8Replacing, ConvertsTheRangeAsFarAsWholeCharactersFit) {
    struct Case {
        const char* name;
        std::u16string source;
        std::size_t capacity;
        std::size_t unitsConsumed;
        Bytes written;
    };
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

// Long ASCII runs go many units at once: a unit that is not ASCII (in either byte of it) at any
// place of a long text is still encoded in place, and a target that ends inside a run is filled
// to its end and not past it.
TEST(ConvertUtf16ToUtf8, LongTextsMatchTheUnitByUnitEncoding) {
    const auto unitByUnit = [](const std::u16string& text) {
        Bytes bytes;
        for (const char16_t unit : text) {
            char encoded[4];
            const char16_t* source = &unit;
            char* target = encoded;
            convert_utf16_to_utf8(source, source + 1, target, encoded + sizeof encoded);
            bytes.insert(bytes.end(), encoded, target);
        }
        return bytes;
    };
    // Lengths of whole blocks and of blocks and a rest, whose last block may end with the text.
    for (const std::size_t length : {17, 31, 45, 48}) {
        for (const char16_t other : {u'\u0080', u'\u00E9', u'\u0100', u'\u8000'}) {
            for (std::size_t at = 0; at < length; ++at) {
                std::u16string text(length, u'k');
                text[at] = other;
                std::vector<char> buffer(4 * text.size());
                const char16_t* source = text.data();
                char* target = buffer.data();
                EXPECT_EQ(convert_utf16_to_utf8(source, text.data() + text.size(), target,
                                                buffer.data() + buffer.size()),
                          CONV_OK);
                EXPECT_EQ(Bytes(buffer.data(), target), unitByUnit(text))
                    << static_cast<int>(other) << " at " << at << " of " << length;
            }
        }
    }
    const std::u16string run(40, u'r');
    for (std::size_t capacity = 0; capacity <= run.size() + 1; ++capacity) {
        std::vector<char> buffer(capacity + 1, SENTINEL);
        const char16_t* source = run.data();
        char* target = buffer.data();
        convert_utf16_to_utf8(source, run.data() + run.size(), target, buffer.data() + capacity);
        const std::size_t fitting = std::min(capacity, run.size());
        EXPECT_EQ(source - run.data(), static_cast<std::ptrdiff_t>(fitting)) << capacity;
        EXPECT_EQ(Bytes(buffer.data(), target), Bytes(fitting, 'r')) << capacity;
        EXPECT_EQ(buffer[capacity], SENTINEL) << capacity;
    }
}

TEST(DecodeUtf8Character, DecodesWellFormedSequencesAndRefusesTheRest) {
    struct Case {
        std::string bytes;
        std::u16string units; // empty: refused
    };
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
        char16_t units[2] = {};
        const int count = decode_utf8_character(at, end, units);
        EXPECT_EQ(std::u16string(units, static_cast<std::size_t>(count)), c.units)
            << "bytes of length " << c.bytes.size();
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
