// Test support: ill-formed UTF-8 and what it reads as with one U+FFFD for each maximal subpart,
// after the examples of the Unicode Standard (chapter 3, "U+FFFD Substitution of Maximal
// Subparts"), for the tests of every conversion that widens UTF-8 (base/utf8, the locale
// conversions, the narrow calls).
#pragma once

#include <string>

namespace vidiv::test {

struct IllFormedUtf8 {
    const char* what;
    std::string bytes;
    std::u16string text;
};

inline const IllFormedUtf8 ILL_FORMED_UTF8[] = {
    {"the standard's mixed example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
     u"a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
    {"a three-byte character cut before its last byte",
     "a\xE2\x82"
     "b",
     u"a\uFFFDb"},
    {"a four-byte character cut before its last byte",
     "a\xF0\x9F\x98"
     "b",
     u"a\uFFFDb"},
    {"a cut character at the end", "a\xE2\x82", u"a\uFFFD"},
    {"a cut character before a whole one", "\xE2\x82\xE2\x82\xAC", u"\uFFFD\u20AC"},
    {"a surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"an overlong two-byte form", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"an overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
    {"an overlong four-byte form", "\xF0\x80\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"the start of a value above U+10FFFF", "\xF4\x90", u"\uFFFD\uFFFD"},
    {"leads that begin no sequence", "\xF5\x80\xFE\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"stray continuation bytes",
     "\x80\xBF"
     "a",
     u"\uFFFD\uFFFDa"},
    {"well-formed around them", "\xC3\xA9\x80\xF0\x9F\x98\x80", u"\u00E9\uFFFD\U0001F600"},
};

} // namespace vidiv::test
