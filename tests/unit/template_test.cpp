// Unit tests of the template expansion (src/writer/template.cpp, compiled_template.cpp): the token
// table, the default line, the cuts at the buffer's end, the message's argument list, and the one
// time stamp of a record, each for the template read as it goes and compiled; and the texts that
// a compiled template keeps across records. The clock and zone are behind the platform's
// clock seam.
#include "writer/compiled_template.h"
#include "writer/template.h"

#include "base/limits.h"
#include "base/memory.h"
#include "base/text.h"
#include "settings/levels.h"
#include "unit/fake_clock.h"
#include "writer/time_zone.h"

#include <chrono>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace vidiv {
namespace {

using namespace vidiv::test;
using namespace std::chrono;

// The default template's lines end as the system's do.
#if defined(_WIN32)
const std::u16string LINE_END = u"\r\n";
#else
const std::u16string LINE_END = u"\n";
#endif

// Narrows each 16-bit unit to one char, so the result is faithful for ASCII text alone. It serves
// failure messages and the hexadecimal ids.
std::string ascii(std::u16string_view text) {
    return std::string(text.begin(), text.end());
}

enum class Form { READ_AS_IT_GOES, COMPILED };

std::string form_name(const ::testing::TestParamInfo<Form>& info) {
    return info.param == Form::COMPILED ? "Compiled" : "ReadAsItGoes";
}

class TemplateTest : public ::testing::TestWithParam<Form> {
protected:
    void SetUp() override {
        settings.ident = owned_copy(u"app");
        // The expected texts below rest on this moment, 2023-05-04 09:05:07.123456 UTC. They show
        // the same hour, so the zone in force must add no offset, and "$z" gives 123 because the
        // microseconds are dropped.
        clock.setUtc(sys_days{year{2023} / 5 / 4} + 9h + 5min + 7s + 123456us);
        loadTimeZoneBias();
        FakeClock::timeReads = 0; // the zone's first reading reads the clock for itself
    }

    // The expansion of a template for `of`, with a fresh time stamp.
    std::u16string expand(const char16_t* templateText, const LogRecord& of,
                          int capacity = LINE_CAPACITY) {
        // The stamp starts unset and ends with this call, so two calls of expand never share a
        // clock reading. Tests that need one reading for several texts call expandWith with their
        // own stamp.
        PackedTime stamp;
        return expandWith(templateText, of, stamp, capacity);
    }

    std::u16string expandWith(const char16_t* templateText, const LogRecord& of, PackedTime& stamp,
                              int capacity = LINE_CAPACITY) {
        std::u16string buffer(static_cast<std::size_t>(capacity), u'#');
        expandInto(templateText, buffer.data(), capacity, of, stamp);
        EXPECT_EQ(buffer[static_cast<std::size_t>(capacity) - 1], u'\0');
        return buffer.c_str();
    }

    // The expansion in the form of the test's parameter; its result.
    int expandInto(const char16_t* templateText, char16_t* buffer, int capacity,
                   const LogRecord& of, PackedTime& stamp, bool* wasCut = nullptr) {
        if (GetParam() == Form::READ_AS_IT_GOES) {
            return expandTemplate(templateText, buffer, capacity, of, levelIndex(of.level),
                                  settings, stamp, wasCut);
        }
        CompiledTemplate compiled;
        EXPECT_TRUE(compiled.compile(templateText, settings));
        return compiled.expandKept(templateText, buffer, capacity, of, levelIndex(of.level),
                                   settings, stamp, wasCut);
    }

    FakeClock clock;
    LoggerSettings settings;
    // The argument list is null, so a message of a plain TemplateTest is expanded without any
    // values; MessageTest supplies a real list.
    LogRecord record{5, 0, "worker", 42, 0, "run", {u"started"}, nullptr};
};

TEST_P(TemplateTest, DefaultLine) {
    EXPECT_EQ(expand(DEFAULT_LINE_TEMPLATE, record),
              u"2023-05-04 09:05:07 (5:INFO) [app] {worker:42:run} > started" + LINE_END);
}

TEST_P(TemplateTest, TokenTable) {
    const struct {
        const char16_t* templateText;
        const char16_t* expected;
    } cases[] = {
        {u"$y", u"2023"}, {u"$r", u"23"},      {u"$o", u"05"},      {u"$d", u"04"},
        {u"$h", u"09"},   {u"$m", u"05"},      {u"$s", u"07"},      {u"$z", u"123"},
        {u"$l", u"5"},    {u"$L", u"INFO"},    {u"$i", u"app"},     {u"$F", u"worker"},
        {u"$I", u"42"},   {u"$P", u"run"},     {u"$M", u"started"}, {u"$$", u"$"},
        {u"$$M", u"$M"},  {u"$x", u"$x"},      {u"$", u"$"},        {u"100$", u"100$"},
        {u"$$$", u"$$"},  {u"$$$y", u"$2023"}, {u"a$Yb", u"a$Yb"},  {u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expand(c.templateText, record), c.expected) << ascii(c.templateText);
    }
}

TEST_P(TemplateTest, LevelsOutsideTheTableTakeTheNearestName) {
    record.level = -3;
    EXPECT_EQ(expand(u"$l:$L", record), u"-3:NONE");
    record.level = 12;
    EXPECT_EQ(expand(u"$l:$L", record), u"12:DBG2");
    settings.levels[9] = owned_copy(u"TRACE");
    EXPECT_EQ(expand(u"$l:$L", record), u"12:TRACE");
}

TEST_P(TemplateTest, MissingTextsPrintEmptyOrAsPlaceholder) {
    record.file = nullptr;
    record.function = nullptr;
    record.format = nullptr;
    settings.ident.reset();
    EXPECT_EQ(expand(DEFAULT_LINE_TEMPLATE, record),
              u"2023-05-04 09:05:07 (5:INFO) [] {:42:} > <empty>" + LINE_END);
}

TEST_P(TemplateTest, IdsAreEightUpperCaseHexDigits) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "%08X-%08X", platform::process_id(),
                  platform::thread_id());
    const std::u16string line = expand(u"$p-$t", record);
    EXPECT_EQ(ascii(line), expected);
}

// Cuts leave exactly capacity - 1 characters and drop the rest of the template.
TEST_P(TemplateTest, CutsAtTheEndOfTheBuffer) {
    const struct {
        const char16_t* templateText;
        int capacity;
        const char16_t* expected;
    } cases[] = {
        {u"ab$y", 7, u"ab2023"}, {u"ab$yXY", 7, u"ab2023"}, {u"ab$yXY", 6, u"ab202"},
        {u"ab$i!", 5, u"abap"},  {u"ab$F", 5, u"abwo"},     {u"ab$M!", 6, u"absta"},
        {u"abc", 1, u""},        {u"$$$$", 3, u"$$"},       {u"$L$L", 6, u"INFOI"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expand(c.templateText, record, c.capacity), c.expected) << c.capacity;
    }
}

// No '$' among them.
std::u16string letters(std::size_t length) {
    std::u16string text;
    for (std::size_t index = 0; index < length; ++index) {
        text += static_cast<char16_t>(u'a' + index % 26);
    }
    return text;
}

// Texts and values are copied, and source names widened, a block of units at a time: each of
// every length up to the second block's end, and a cut at every capacity.
TEST_P(TemplateTest, TextsOfEveryLengthAreCutAtEveryCapacity) {
    for (std::size_t length = 0; length <= 40; ++length) {
        const std::u16string text = letters(length);
        const std::string name(text.begin(), text.end());
        record.file = name.c_str();
        settings.ident = owned_copy(text.c_str());
        const std::u16string templateText = text + u"<$F>$l" + text + u"[$i]";
        const std::u16string whole = text + u"<" + text + u">5" + text + u"[" + text + u"]";
        for (std::size_t capacity = 1; capacity <= whole.size() + 1; ++capacity) {
            ASSERT_EQ(expand(templateText.c_str(), record, static_cast<int>(capacity)),
                      whole.substr(0, capacity - 1))
                << length << " " << capacity;
            ASSERT_EQ(expand(text.c_str(), record, static_cast<int>(capacity)),
                      text.substr(0, capacity - 1))
                << length << " " << capacity;
        }
    }
}

TEST_P(TemplateTest, NegativeNumberIsCutAfterItsSign) {
    record.level = -3;
    EXPECT_EQ(expand(u"ab$l", record, 4), u"ab-");
    EXPECT_EQ(expand(u"ab$l!", record, 5), u"ab-3");
}

TEST_P(TemplateTest, CutDoesNotEndInsideASurrogatePair) {
    settings.ident = owned_copy(u"a\U0001F600");
    EXPECT_EQ(expand(u"$i", record, 3), u"a");
    EXPECT_EQ(expand(u"$i", record, 4), u"a\U0001F600");
    EXPECT_EQ(expand(u"x\U0001F600", record, 3), u"x");
}

// The length returned is that of the text up to its terminator, also where a cut ended the text
// before the buffer's end (a dropped half of a surrogate pair, the engine's own cut).
TEST_P(TemplateTest, ReturnsTheLengthOfTheTextItWrote) {
    settings.ident = owned_copy(u"a\U0001F600");
    const struct {
        const char16_t* templateText;
        const char16_t* message;
        int capacity;
    } cases[] = {
        {DEFAULT_LINE_TEMPLATE, u"started", LINE_CAPACITY},
        {u"", u"started", 8},
        {u"abcdefg", u"started", 8},
        {u"abcdefgh", u"started", 8},
        {u"$i", u"started", 3},
        {u"x\U0001F600", u"started", 3},
        {u"[$M]", u"ab\U0001F600cd", 4},
        {u"[$M]", u"ab\U0001F600cd", 5},
        {u"[%s$M]", u"%i%%", 6},
    };
    for (const auto& c : cases) {
        record.format = c.message;
        std::u16string buffer(static_cast<std::size_t>(c.capacity), u'#');
        PackedTime stamp;
        const int length = expandInto(c.templateText, buffer.data(), c.capacity, record, stamp);
        EXPECT_EQ(static_cast<std::size_t>(length), text_length(buffer.c_str()))
            << ascii(c.templateText) << " " << c.capacity;
    }
}

TEST_P(TemplateTest, LongMessageFillsTheLineAndDropsTheLineEnd) {
    const std::u16string message(2000, u'x');
    record.format = message.c_str();
    const std::u16string line = expand(DEFAULT_LINE_TEMPLATE, record);
    EXPECT_EQ(line.size(), 1023u);
    EXPECT_EQ(line.back(), u'x');
}

TEST_P(TemplateTest, MessageIsCutToTheFileNameBuffer) {
    const std::u16string message(300, u'm');
    record.format = message.c_str();
    EXPECT_EQ(expand(u"logs/$M.log", record, FILE_NAME_CAPACITY),
              u"logs/" + message.substr(0, 254));
}

TEST_P(TemplateTest, LongTemplatesAreCutToTheirBuffer) {
    const std::u16string text(1500, u'a');
    EXPECT_EQ(expand(text.c_str(), record), text.substr(0, 1023));

    const std::u16string fileName = u"logs/" + std::u16string(300, u'n') + u"-$y.log";
    EXPECT_EQ(expand(fileName.c_str(), record, FILE_NAME_CAPACITY), fileName.substr(0, 259));
}

// The caller learns of a cut, whatever made it: the template's own text, a token's value or the
// message; an expansion that fills the buffer exactly is whole.
TEST_P(TemplateTest, ExpansionTellsWhetherItWasCut) {
    const std::u16string fits(9, u'f');
    const std::u16string message(20, u'm');
    record.format = message.c_str();
    const struct {
        std::u16string templateText;
        bool cut;
    } cases[] = {
        {fits, false},         {fits + u"x", true}, {u"abcdefg$$", false},
        {u"abcdefgh$", false}, {u"abcdef$y", true}, {u"abcde$y", false},
        {u"$M", true},         {u"ab$Lxyz", false}, {u"ab$Lxyzw", true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(ascii(each.templateText));
        char16_t buffer[10];
        PackedTime stamp;
        bool cut = !each.cut;
        expandInto(each.templateText.c_str(), buffer, 10, record, stamp, &cut);
        EXPECT_EQ(cut, each.cut);
    }
}

class MessageTest : public TemplateTest {
protected:
    // A record whose argument list is this call's own, expanded twice as the writer does for the
    // line and the file name; afterwards the caller's list must still be unread.
    std::u16string line;
    std::u16string fileName;
    int firstValueAfterwards = 0;

    // The first value after the format must be an int, because it is read back below as one. Both
    // expansions get the same record and stamp.
    void expandBoth(const char16_t* format, ...) {
        va_list values;
        va_start(values, format);
        record.format = format;
        record.args = VQ_ARGS_FROM_VA_LIST(values);
        PackedTime stamp;
        line = expandWith(u"[$M]", record, stamp);
        fileName = expandWith(u"log-$M.txt", record, stamp, FILE_NAME_CAPACITY);
        // This yields the first value just if both expansions read from copies of the list; had
        // one advanced the list itself, a later value or garbage would appear here.
        firstValueAfterwards = va_arg(values, int);
        va_end(values);
    }
};

TEST_P(MessageTest, LineAndFileNameReadTheSameValues) {
    expandBoth(u"n=%i %ls %hs", 7, u"wide", "narrow");
    EXPECT_EQ(line, u"[n=7 wide narrow]");
    EXPECT_EQ(fileName, u"log-n=7 wide narrow.txt");
    EXPECT_EQ(firstValueAfterwards, 7);
}

TEST_P(MessageTest, FormattedMessageIsCutToTheFileNameBuffer) {
    const std::u16string text(300, u'w');
    expandBoth(u"%i %ls", 7, text.c_str());
    EXPECT_EQ(line, u"[7 " + text + u"]");
    EXPECT_EQ(fileName, (u"log-7 " + text).substr(0, 259));
    EXPECT_EQ(firstValueAfterwards, 7);
}

TEST_P(TemplateTest, NullArgumentListIsFineForAFormatWithoutConversions) {
    record.format = u"no values, 100%% sure";
    record.args = nullptr;
    EXPECT_EQ(expand(u"$M", record), u"no values, 100% sure");
}

// Reading values that were never passed could crash the host (a "%s" would follow garbage).
TEST_P(TemplateTest, NullArgumentListShowsConversionsAsWritten) {
    record.format = u"user %ls logged in %d times, %5.1f%% %*s";
    record.args = nullptr;
    EXPECT_EQ(expand(u"$M", record), u"user %ls logged in %d times, %5.1f% %*s");
}

TEST_P(TemplateTest, OneClockReadingServesTheWholeRecord) {
    PackedTime stamp;
    const std::u16string line = expandWith(u"$h:$m:$s.$z", record, stamp);
    clock.advance(1s);
    const std::u16string name = expandWith(u"$s", record, stamp, FILE_NAME_CAPACITY);
    EXPECT_EQ(line, u"09:05:07.123");
    EXPECT_EQ(name, u"07");
    EXPECT_EQ(FakeClock::timeReads, 1);

    PackedTime next;
    EXPECT_EQ(expandWith(u"$l $M", record, next), u"5 started");
    EXPECT_EQ(FakeClock::timeReads, 1);
    EXPECT_EQ(expandWith(u"$s", record, next), u"08");
    EXPECT_EQ(FakeClock::timeReads, 2);
}

TEST_P(TemplateTest, FileNameFollowsTheLocalDay) {
    EXPECT_EQ(expand(u"logs/app-$y$o$d.log", record), u"logs/app-20230504.log");
    clock.advance(15h);
    EXPECT_EQ(expand(u"logs/app-$y$o$d.log", record), u"logs/app-20230505.log");
}

TEST_P(TemplateTest, RecordAtLocalMidnightShowsTheNewDayAtZeroHours) {
    clock.setUtc(sys_days{year{2024} / 2 / 29});
    EXPECT_EQ(expand(u"$y-$o-$d $h:$m:$s.$z", record), u"2024-02-29 00:00:00.000");
    EXPECT_EQ(FakeClock::timeReads, 1);
}

TEST_P(TemplateTest, FirstDayOfA400YearCyclePrintsYearInCentury100) {
    clock.setUtc(sys_days{year{2000} / 1 / 1} + 12h);
    EXPECT_EQ(expand(u"$y $r", record), u"2000 100");
}

TEST_P(TemplateTest, YearBelow100PrintsAsZero) {
    clock.setUtc(sys_days{year{50} / 6 / 1} + 12h);
    EXPECT_EQ(expand(u"$y $r", record), u"0000 50");
}

// Source names in the locale's narrow encoding: "caf\u00E9.cpp" in UTF-8 or in code page 1252.
class NarrowNameTest : public TemplateTest {
protected:
    void SetUp() override {
        TemplateTest::SetUp();
        // A failed setlocale returns null and leaves the locale unchanged, so the next one can be
        // tried. The bytes of the name must match the locale that was accepted, as the conversion
        // follows it.
        if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {
            cafe = "caf\xC3\xA9.cpp";
            utf8 = true;
        } else if (std::setlocale(LC_CTYPE, ".1252") != nullptr) {
            cafe = "caf\xE9.cpp";
        } else {
            GTEST_SKIP() << "no locale with a known encoding";
        }
    }
    // The locale belongs to the whole process; left changed, it would affect the tests that run
    // afterwards.
    void TearDown() override { std::setlocale(LC_CTYPE, previous.c_str()); }

    // Read when the fixture is constructed, before SetUp changes the locale. It is a copy because
    // later setlocale calls may overwrite the returned text.
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    const char* cafe = nullptr;
    bool utf8 = false;
};

TEST_P(NarrowNameTest, NonAsciiSourceNamesAreConvertedInTheCurrentLocale) {
    record.file = cafe;
    EXPECT_EQ(expand(u"$F", record), u"caf\u00E9.cpp");
}

TEST_P(NarrowNameTest, NonAsciiAtEveryPlaceOfABlockIsConverted) {
    for (std::size_t before = 0; before <= 34; ++before) {
        const std::string name = std::string(before, 'a') + cafe;
        record.file = name.c_str();
        EXPECT_EQ(expand(u"$F", record), std::u16string(before, u'a') + u"caf\u00E9.cpp") << before;
    }
}

// Past the first byte above 0x7F the formatting engine converts the name; its cut keeps whole
// characters and ends the line there, as every other cut does.
TEST_P(NarrowNameTest, NonAsciiSourceNamesAreCutAtTheBufferEnd) {
    record.file = cafe;
    record.function = cafe;
    const struct {
        const char16_t* templateText;
        int capacity;
        const char16_t* expected;
    } cases[] = {
        {u"ab$F!", 7, u"abcaf\u00E9"},
        {u"ab$P!", 7, u"abcaf\u00E9"},
        {u"ab$F!", 11, u"abcaf\u00E9.cpp"},
        {u"ab$F!", 12, u"abcaf\u00E9.cpp!"},
        {u"ab$P$F", 15, u"abcaf\u00E9.cppcaf\u00E9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expand(c.templateText, record, c.capacity), c.expected)
            << ascii(c.templateText) << " " << c.capacity;
    }
    if (utf8) {
        record.function = "f\xF0\x9F\x98\x80";
        EXPECT_EQ(expand(u"ab$P", record, 5), u"abf");
        EXPECT_EQ(expand(u"ab$P", record, 6), u"abf\U0001F600");
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, TemplateTest,
                         ::testing::Values(Form::READ_AS_IT_GOES, Form::COMPILED), form_name);
INSTANTIATE_TEST_SUITE_P(BothForms, MessageTest,
                         ::testing::Values(Form::READ_AS_IT_GOES, Form::COMPILED), form_name);
INSTANTIATE_TEST_SUITE_P(BothForms, NarrowNameTest,
                         ::testing::Values(Form::READ_AS_IT_GOES, Form::COMPILED), form_name);

// One compiled template across records, each with its own time stamp as the record writer makes
// them: the text it keeps of the date and time to the second, the level and the identity serves
// only records that show the same.
class KeptTextTest : public TemplateTest {
protected:
    std::u16string next() {
        std::u16string buffer(LINE_CAPACITY, u'#');
        PackedTime stamp;
        compiled.expand(buffer.data(), LINE_CAPACITY, record, levelIndex(record.level), settings,
                        stamp);
        return buffer.c_str();
    }

    CompiledTemplate compiled;
};

TEST_P(KeptTextTest, KeptTextFollowsTheClockTheZoneAndTheLevel) {
    ASSERT_TRUE(compiled.compile(u"$y-$o-$d $h:$m:$s.$z ($l:$L) [$i] $M $s", settings));
    const struct {
        microseconds step;
        std::int32_t zoneBiasMinutes;
        LogLevel level;
        const char16_t* expected;
    } records[] = {
        {0us, 0, 5, u"2023-05-04 09:05:07.123 (5:INFO) [app] started 07"},
        {1ms, 0, 5, u"2023-05-04 09:05:07.124 (5:INFO) [app] started 07"},
        {0us, 0, 2, u"2023-05-04 09:05:07.124 (2:FATA) [app] started 07"},
        {0us, 0, 12, u"2023-05-04 09:05:07.124 (12:DBG2) [app] started 07"},
        {876ms, 0, 12, u"2023-05-04 09:05:08.000 (12:DBG2) [app] started 08"},
        // The clock set back, to a second shown before.
        {-1s, 0, 12, u"2023-05-04 09:05:07.000 (12:DBG2) [app] started 07"},
        {24h, 0, 5, u"2023-05-05 09:05:07.000 (5:INFO) [app] started 07"},
        // A new zone, taken up at its re-read a minute later: the same UTC second, an hour on.
        {61s, -60, 5, u"2023-05-05 10:06:08.000 (5:INFO) [app] started 08"},
        {1us, -60, 5, u"2023-05-05 10:06:08.000 (5:INFO) [app] started 08"},
    };
    for (const auto& r : records) {
        clock.advance(r.step);
        FakeClock::zone = {0, r.zoneBiasMinutes, 0};
        record.level = r.level;
        EXPECT_EQ(next(), r.expected) << ascii(r.expected);
    }
}

TEST_P(KeptTextTest, TemplateCompiledAgainShowsTheSettingsAsTheyAreThen) {
    ASSERT_TRUE(compiled.compile(u"$h:$m:$s [$i]", settings));
    EXPECT_EQ(next(), u"09:05:07 [app]");
    settings.ident = owned_copy(u"a longer identity");
    settings.levels[5] = owned_copy(u"NOTE");
    ASSERT_TRUE(compiled.compile(u"$d.$o. $h [$i] $L", settings));
    EXPECT_EQ(next(), u"04.05. 09 [a longer identity] NOTE");
}

INSTANTIATE_TEST_SUITE_P(Compiled, KeptTextTest, ::testing::Values(Form::COMPILED), form_name);

} // namespace
} // namespace vidiv
