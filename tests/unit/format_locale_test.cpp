// Tests of the locale conversions (src/platform/*/locale.cpp) and of the formatting engine's
// strings and characters of the other width, in the "C" locale and in a double-byte one.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "format/format.h"
#include "format/widened_text.h"
#include "platform/platform.h"
#include "support/ill_formed_utf8.h"
#include "support/multibyte_sample.h"
#include "unit/format_checks.h"

namespace vidiv {
namespace {

using namespace vidiv::test;

class LocaleTest : public ::testing::Test {
protected:
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
    void use(const char* locale) {
        if (std::setlocale(LC_ALL, locale) == nullptr) {
            GTEST_SKIP() << "no locale " << locale;
        }
    }
};

// The "C" locale reads bytes 0x80-0xFF as the units of the same value on every system.
TEST_F(LocaleTest, CLocaleIsLatin1) {
    use("C");
    expect_format<char16_t>(std::u16string(u"\u00E9\u00FF|\u00E9|\u0080"), u"%hs|%hc|%S",
                            "\xE9\xFF", '\xE9', "\x80");
    expect_format<char>(std::string("\xE9\xFF|\xE9|\x80"), "%ls|%lc|%S", u"\u00E9\u00FF", u'\u00E9',
                        u"\u0080");
    char16_t wide[4];
    EXPECT_EQ(platform::widen_text("\x80\xFF", 2, wide, 4), 2u);
    EXPECT_EQ(std::u16string(wide, 2), u"\u0080\u00FF");
    char narrow[4];
    EXPECT_EQ(platform::narrow_text(u"\u00FF", 1, narrow, 4), 1u);
    EXPECT_EQ(narrow[0], '\xFF');
    EXPECT_EQ(platform::whole_characters_length("\xE9\x80", 2), 2u);
}

// Units above 0xFF have no form in the "C" locale: each becomes '?' and the text goes on.
TEST_F(LocaleTest, UnconvertibleCharactersBecomeQuestionMarks) {
    use("C");
    expect_format<char>(std::string("a?b|[?]|a?b|ok"), "%ls|[%lc]|%ls|%s", u"a\u0100b", u'\u0100',
                        u"a\U0001F600b", "ok");
    char narrow[4] = "###";
    EXPECT_EQ(platform::narrow_text(u"a\u0100b", 3, narrow, 4), 3u);
    EXPECT_EQ(std::string(narrow, 3), "a?b");
}

TEST_F(LocaleTest, MultibyteTextInBothDirections) {
    use(MULTIBYTE_SAMPLE.locale);
    const std::string narrow = std::string("a") + MULTIBYTE_SAMPLE.narrow;
    const std::u16string wide = std::u16string(u"a") + MULTIBYTE_SAMPLE.wide;
    expect_format<char16_t>(wide + u"|a|" + wide + u"|  " + MULTIBYTE_SAMPLE.wide + u"|",
                            u"%hs|%.2hs|%.3S|%3hs|", narrow.c_str(), narrow.c_str(), narrow.c_str(),
                            MULTIBYTE_SAMPLE.narrow);
    expect_format<char>(narrow + "|a|" + narrow + "| " + MULTIBYTE_SAMPLE.narrow + "|",
                        "%ls|%.2s|%.3s|%3lc|", wide.c_str(), narrow.c_str(), narrow.c_str(),
                        MULTIBYTE_SAMPLE.wide);
}

// Each byte that begins no character widens to U+FFFD, each character without a form narrows
// to '?', and the text goes on; so does a character that the end of the text cuts.
TEST_F(LocaleTest, BadSequencesAreReplacedAndTheConversionGoesOn) {
    use(MULTIBYTE_SAMPLE.locale);
    const std::string cutAtTheEnd = std::string("ab") + MULTIBYTE_SAMPLE.narrow[0];
    expect_format<char16_t>(std::u16string(u"a\uFFFDb|\uFFFD\uFFFDc|[\uFFFD]|[\uFFFD]|ab\uFFFD|ok"),
                            u"%hs|%hs|[%hc]|[%C]|%hs|%hs",
                            "a\xFF"
                            "b",
                            "\xFF\xFF"
                            "c",
                            MULTIBYTE_SAMPLE.narrow[0], '\xFF', cutAtTheEnd.c_str(), "ok");
    expect_format<char>(std::string("a?b|a?b|[?]|ab?|ok"), "%ls|%ls|[%lc]|%ls|%s",
                        u"a\xDC00"
                        "b",
                        u"a\xD800"
                        "b",
                        u'\xD800', u"ab\xD800", "ok");
}

// A cut narrow text ends on a whole character, whatever put the character there.
TEST_F(LocaleTest, CutNeverSplitsAMultibyteCharacter) {
    use(MULTIBYTE_SAMPLE.locale);
    char buffer[8];
    EXPECT_EQ(format_narrow(buffer, 3, "a%s", MULTIBYTE_SAMPLE.narrow), -1);
    EXPECT_EQ(std::string(buffer), "a");
    EXPECT_EQ(format_narrow(buffer, 3, "a%lc", MULTIBYTE_SAMPLE.wide), -1);
    EXPECT_EQ(std::string(buffer), "a");
    const std::string literal = std::string("ab") + MULTIBYTE_SAMPLE.narrow;
    EXPECT_EQ(format_narrow(buffer, 4, literal.c_str()), -1);
    EXPECT_EQ(std::string(buffer), "ab");
    EXPECT_EQ(format_narrow(buffer, 5, literal.c_str()), 4);
}

// A whole text's cut last character is replaced; one that a bound cuts is left out, so that the
// next part can go on there.
TEST_F(LocaleTest, ConversionsStopBeforeWhatDoesNotFitOrABoundCuts) {
    use(MULTIBYTE_SAMPLE.locale);
    using platform::TextEnd;
    const std::string narrow = std::string("a") + MULTIBYTE_SAMPLE.narrow;
    char16_t wide[4];
    EXPECT_EQ(platform::widen_text(narrow.c_str(), 2, wide, 4), 2u);
    EXPECT_EQ(std::u16string(wide, 2), u"a\uFFFD");
    EXPECT_EQ(platform::widen_text(narrow.c_str(), 3, wide, 1), 1u);
    const platform::TextConversion cut =
        platform::widen_text_part(narrow.c_str(), 2, TextEnd::BEYOND_LENGTH, wide, 4);
    EXPECT_EQ(cut.written, 1u);
    EXPECT_EQ(cut.consumed, 1u);
    const platform::TextConversion part =
        platform::widen_text_part(narrow.c_str(), 8, TextEnd::AT_LENGTH, wide, 4);
    EXPECT_EQ(part.written, 2u);
    EXPECT_EQ(part.consumed, 3u);

    char bytes[4];
    EXPECT_EQ(platform::narrow_text(&MULTIBYTE_SAMPLE.wide, 1, bytes, 1), 0u);
    EXPECT_EQ(platform::narrow_text(u"a\xD800", 2, bytes, 4), 2u);
    EXPECT_EQ(std::string(bytes, 2), "a?");
    const platform::TextConversion half =
        platform::narrow_text_part(u"a\xD83D\xDE00", 2, TextEnd::BEYOND_LENGTH, bytes, 4);
    EXPECT_EQ(half.written, 1u);
    EXPECT_EQ(half.consumed, 1u);

    EXPECT_EQ(platform::whole_characters_length(MULTIBYTE_SAMPLE.narrow, 1), 0u);
    EXPECT_EQ(platform::whole_characters_length(narrow.c_str(), 3), 3u);
    EXPECT_EQ(platform::whole_characters_length("\xFF"
                                                "a",
                                                2),
              2u);
}

// In a UTF-8 locale each maximal subpart of an ill-formed sequence widens to one U+FFFD, in each
// conversion of narrow text: a whole text, the engine's strings of the other width, their parts
// (a chunk of the engine ends right after a subpart) and an owned wide copy. The Windows
// runtime has no UTF-8 locale.
TEST_F(LocaleTest, Utf8MaximalSubpartsWidenToOneReplacementEach) {
    use("C.UTF-8");
    if (IsSkipped()) {
        return;
    }
    for (const IllFormedUtf8& c : ILL_FORMED_UTF8) {
        SCOPED_TRACE(c.what);
        std::u16string wide(c.bytes.size(), u'#');
        wide.resize(
            platform::widen_text(c.bytes.c_str(), c.bytes.size(), wide.data(), wide.size()));
        EXPECT_EQ(wide, c.text);
        expect_format<char16_t>(c.text + u"|" + c.text, u"%hs|%S", c.bytes.c_str(),
                                c.bytes.c_str());
        const std::string atChunkEnd = std::string(63, 'a') + c.bytes;
        expect_format<char16_t>(std::u16string(63, u'a') + c.text, u"%hs", atChunkEnd.c_str());
        EXPECT_EQ(std::u16string(widened_copy(c.bytes.c_str()).get()), c.text);
    }
}

#ifndef _WIN32
// The Windows runtime's code pages have no characters beyond the BMP; UTF-8 has.
TEST_F(LocaleTest, Utf8SurrogatePairsStayWhole) {
    use("C.UTF-8");
    const char* face = "\xF0\x9F\x98\x80";
    expect_format<char>(std::string("\xF0\x9F\x98\x80|"), "%ls|%.1ls", u"\U0001F600",
                        u"\U0001F600");
    expect_format<char16_t>(std::u16string(u"\U0001F600|"), u"%hs|%.3hs", face, face);
    char16_t buffer[4];
    EXPECT_EQ(format_wide(buffer, 2, u"%hs", face), -1);
    EXPECT_EQ(std::u16string(buffer), u"");
}
#endif

} // namespace
} // namespace vidiv
