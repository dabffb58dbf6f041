// Black-box tests of the logger's properties: name matching, the reading and writing rule of
// each property, and the invariants of what is stored, through CALL_OBJ_GET and CALL_OBJ_SET of
// the loaded module.
#include "blackbox/logger_fixture.h"
#include "support/module_reports.h"

#include <string>
#include <vector>

namespace {

using namespace vidiv::test;

class LoggerProperties : public LoggerTest {
protected:
    void SetUp() override {
        LoggerTest::SetUp();
        logger = create(u"props");
        host_reset();
    }
    ObjectHandle logger = 0;
};

SentReports unknown_name(const std::u16string& name) {
    return {{22, u"[vqlog] (propname='" + name + u"'?)"}};
}

TEST_F(LoggerProperties, NewLoggerShowsItsDefaults) {
    const std::vector<std::pair<const char16_t*, std::u16string>> expected = {
        {u"ident", u""},        {u"file", u""},         {u"format", u""},
        {u"filter", u"5"},      {u"levels/0", u"NONE"}, {u"levels/1", u"EMER"},
        {u"levels/2", u"FATA"}, {u"levels/3", u"ERRO"}, {u"levels/4", u"WARN"},
        {u"levels/5", u"INFO"}, {u"levels/6", u"INF2"}, {u"levels/7", u"INF3"},
        {u"levels/8", u"DBG1"}, {u"levels/9", u"DBG2"}, {u"maxfilesize", u"-1"},
        {u"maxfilenum", u"-1"}, {u"coloring", u"0"},
    };
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(get(logger, name), value) << u8(name);
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

struct NameCase {
    const char16_t* name;
    // The name that reads the same field back, and a value that no earlier case wrote there;
    // a null field for a name that matches nothing.
    const char16_t* field;
    const char16_t* value;
};

// Each known name is written and its value read back under the field's plain name; an unknown one
// is refused by both operations, reported, and changes nothing.
TEST_F(LoggerProperties, NamesMatchWholeAndLevelNamesTakeTheirIndexInBaseTen) {
    const NameCase cases[] = {
        {u"ident", u"ident", u"app"},
        {u"file", u"file", u"app.log"},
        {u"format", u"format", u"$M"},
        {u"filter", u"filter", u"7"},
        {u"maxfilesize", u"maxfilesize", u"4096"},
        {u"maxfilenum", u"maxfilenum", u"3"},
        {u"coloring", u"coloring", u"1"},
        {u"levels/3", u"levels/L3", u"three"},
        {u"levels/L3", u"levels/3", u"THREE"},
        {u"levels/", u"levels/0", u"zero"},
        {u"levels/L", u"levels/0", u"ZERO"},
        {u"levels/l3", u"levels/0", u"small-l"},
        {u"levels/LL3", u"levels/0", u"two-L"},
        {u"levels/-0", u"levels/0", u"minus-zero"},
        {u"levels/ 7", u"levels/7", u"seven"},
        {u"levels/L\t+7", u"levels/7", u"SEVEN"},
        {u"levels/007", u"levels/7", u"oh-oh-seven"},
        {u"levels/9x", u"levels/9", u"nine"},
        {u"levels/10", nullptr, nullptr},
        {u"levels/-1", nullptr, nullptr},
        {u"levels/L-1", nullptr, nullptr},
        {u"levels/4294967299", nullptr, nullptr},
        {u"Ident", nullptr, nullptr},
        {u"FILE", nullptr, nullptr},
        {u"file ", nullptr, nullptr},
        {u"filters", nullptr, nullptr},
        {u"maxfilesize ", nullptr, nullptr},
        {u"Levels/3", nullptr, nullptr},
        {u"levels", nullptr, nullptr},
        {u"level/3", nullptr, nullptr},
        {u"", nullptr, nullptr},
    };
    for (const NameCase& test : cases) {
        host_reset();
        if (test.field == nullptr) {
            EXPECT_FALSE(set(logger, test.name, u"5")) << u8(test.name);
            EXPECT_EQ(get(logger, test.name), std::nullopt) << u8(test.name);
            const SentReports twice = {unknown_name(test.name)[0], unknown_name(test.name)[0]};
            EXPECT_EQ(sent_reports(), twice) << u8(test.name);
            continue;
        }
        EXPECT_TRUE(set(logger, test.name, test.value)) << u8(test.name);
        EXPECT_EQ(get(logger, test.field), test.value) << u8(test.name);
        EXPECT_EQ(get(logger, test.name), test.value) << u8(test.name);
        EXPECT_EQ(sent_reports(), SentReports{}) << u8(test.name);
    }
    // No unknown name changed a field.
    EXPECT_EQ(get(logger, u"levels/5"), u"INFO");
}

TEST_F(LoggerProperties, NullNameIsUnknown) {
    EXPECT_FALSE(set(logger, nullptr, u"1"));
    EXPECT_EQ(get(logger, nullptr), std::nullopt);
    EXPECT_EQ(sent_reports(), (SentReports{{22, u"[vqlog] (propname='(null)'?)"},
                                           {22, u"[vqlog] (propname='(null)'?)"}}));
}

struct NumberCase {
    const char16_t* property;
    const char16_t* written; // null: a null value
    const char16_t* readBack;
};

// Property writes read base 10 only, saturate at the 32-bit limits and clamp only the filter.
TEST_F(LoggerProperties, NumbersAreReadInBaseTen) {
    const NumberCase cases[] = {
        {u"filter", u"7", u"7"},
        {u"filter", u"12", u"9"},
        {u"filter", u"-3", u"0"},
        {u"filter", u"abc", u"0"},
        {u"filter", u"7x", u"7"},
        {u"filter", u"", u"0"},
        {u"filter", nullptr, u"0"},
        {u"filter", u" \t\r\n\v\f+4", u"4"},
        {u"filter", u"0x8", u"0"},
        {u"filter", u"010", u"9"},
        {u"filter", u"- 3", u"0"},
        {u"maxfilesize", u"0x100", u"0"},
        {u"maxfilesize", u"-5", u"-5"},
        {u"maxfilesize", u"1e6", u"1"},
        {u"maxfilesize", u"010", u"10"},
        {u"maxfilesize", u"0xFFFFFFFF", u"0"},
        {u"maxfilesize", u"2147483647", u"2147483647"},
        {u"maxfilesize", u"2147483648", u"2147483647"},
        {u"maxfilesize", u"-2147483648", u"-2147483648"},
        {u"maxfilesize", u"-2147483649", u"-2147483648"},
        {u"maxfilesize", u"99999999999999999999999", u"2147483647"},
        {u"maxfilesize", u"\u0663", u"0"}, // a digit of another script is no digit
        {u"maxfilesize", nullptr, u"0"},
        {u"maxfilenum", u"3", u"3"},
        {u"maxfilenum", u"-1", u"-1"},
        {u"maxfilenum", u"abc", u"0"},
        {u"coloring", u"2", u"1"},
        {u"coloring", u"-1", u"1"},
        {u"coloring", u"0", u"0"},
        {u"coloring", u"0x1", u"0"},
        {u"coloring", u"yes", u"0"},
        {u"coloring", nullptr, u"0"},
    };
    for (const NumberCase& test : cases) {
        // Something else first, so that each case shows its own write.
        ASSERT_TRUE(set(logger, test.property, u"1"));
        EXPECT_TRUE(set(logger, test.property, test.written))
            << u8(test.property) << " " << (test.written ? u8(test.written) : "(null)");
        EXPECT_EQ(get(logger, test.property), test.readBack)
            << u8(test.property) << " " << (test.written ? u8(test.written) : "(null)");
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

struct TextCase {
    const char16_t* property;
    const char16_t* written; // null: a null value
    const char16_t* readBack;
};

// An empty or null text makes a text absent, which reads as empty; a level name falls back to
// its default instead. The template is kept exactly as written.
TEST_F(LoggerProperties, TextsAreStoredAsWrittenAndNeverEmpty) {
    const TextCase cases[] = {
        {u"ident", u"app", u"app"},
        {u"ident", u"", u""},
        {u"ident", nullptr, u""},
        {u"file", u"c:\\logs\\$d.log", u"c:\\logs\\$d.log"},
        {u"file", u"", u""},
        {u"format", u"$M\\n", u"$M\\n"},
        {u"format", u"a\tb\r\n\u00e9\U0001F600", u"a\tb\r\n\u00e9\U0001F600"},
        {u"format", u"", u""},
        {u"format", nullptr, u""},
        {u"levels/L4", u"Warning", u"Warning"},
        {u"levels/L4", u"", u"WARN"},
        {u"levels/L4", nullptr, u"WARN"},
        {u"levels/0", nullptr, u"NONE"},
        {u"levels/9", u"", u"DBG2"},
    };
    for (const TextCase& test : cases) {
        ASSERT_TRUE(set(logger, test.property, u"other"));
        EXPECT_TRUE(set(logger, test.property, test.written)) << u8(test.property);
        EXPECT_EQ(get(logger, test.property), test.readBack)
            << u8(test.property) << " " << (test.written ? u8(test.written) : "(null)");
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

// A read is cut to the capacity and always terminated; with no room it writes nothing and still
// answers for a known name.
TEST_F(LoggerProperties, ReadsAreCutToTheCapacity) {
    ASSERT_TRUE(set(logger, u"ident", u"abcdef"));
    ASSERT_TRUE(set(logger, u"maxfilesize", u"-12345"));
    EXPECT_EQ(get(logger, u"ident", 4), u"abc");
    EXPECT_EQ(get(logger, u"ident", 7), u"abcdef");
    EXPECT_EQ(get(logger, u"ident", 1), u"");
    EXPECT_EQ(get(logger, u"maxfilesize", 3), u"-1");
    ASSERT_TRUE(set(logger, u"ident", u"ab\U0001F600"));
    EXPECT_EQ(get(logger, u"ident", 4), u"ab") << "a cut never splits a surrogate pair";

    char16_t buffer[4] = u"###";
    for (int capacity : {0, -1}) {
        ValueQuery query{u"ident", buffer, capacity, 0};
        EXPECT_EQ(module.call(logger, CALL_OBJ_GET, &query), 1) << capacity;
    }
    ValueQuery noBuffer{u"ident", nullptr, 10, 0};
    EXPECT_EQ(module.call(logger, CALL_OBJ_GET, &noBuffer), 1);
    EXPECT_EQ(std::u16string(buffer), u"###");
    EXPECT_EQ(sent_reports(), SentReports{});

    ValueQuery unknown{u"idents", buffer, 4, 0};
    EXPECT_EQ(module.call(logger, CALL_OBJ_GET, &unknown), 0);
    ValueQuery unknownWithoutRoom{u"idents", nullptr, 0, 0};
    EXPECT_EQ(module.call(logger, CALL_OBJ_GET, &unknownWithoutRoom), 0);
    EXPECT_EQ(std::u16string(buffer), u"###");
    EXPECT_EQ(sent_reports(),
              (SentReports{unknown_name(u"idents")[0], unknown_name(u"idents")[0]}));
}

} // namespace
