// Black-box tests of the narrow-text object calls (CALL_OBJ_GET_A, CALL_OBJ_SET_A,
// CALL_OBJ_SAVE_A, CALL_OBJ_SAVE_PATH_A) on a logger of the loaded module: texts of the current
// locale reach the logger's own properties and saves, and answers come back cut on whole
// characters.
#include "blackbox/logger_fixture.h"
#include "support/ill_formed_utf8.h"
#include "support/module_reports.h"
#include "support/multibyte_sample.h"

#include <clocale>
#include <string>

namespace {

using namespace vidiv::test;

class LoggerNarrow : public LoggerTest {
protected:
    void SetUp() override {
        LoggerTest::SetUp();
        logger = create(u"narrow");
        host_reset();
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        LoggerTest::TearDown();
    }
    bool useSampleLocale() { return std::setlocale(LC_ALL, MULTIBYTE_SAMPLE.locale) != nullptr; }

    bool setA(const char* name, const char* value) {
        ValueAssignA assignment{name, value};
        return module.call(logger, CALL_OBJ_SET_A, &assignment) == 1;
    }
    // The host's buffer after the read (filled with '#' before it), and the call's result.
    std::pair<bool, std::string> getA(const char* name, int capacity) {
        std::string buffer(64, '#');
        ValueQueryA query{name, buffer.data(), capacity, 0};
        const bool done = module.call(logger, CALL_OBJ_GET_A, &query) == 1;
        return {done, std::string(buffer.c_str())};
    }

    ObjectHandle logger = 0;
};

TEST_F(LoggerNarrow, NarrowCallsReachTheLoggersProperties) {
    EXPECT_TRUE(setA("ident", "narrow-app"));
    EXPECT_EQ(get(logger, u"ident"), u"narrow-app");
    EXPECT_EQ(getA("ident", 64), std::make_pair(true, std::string("narrow-app")));
    EXPECT_EQ(getA("ident", 5), std::make_pair(true, std::string("narr")));
    EXPECT_TRUE(setA("filter", "7"));
    EXPECT_EQ(getA("filter", 64), std::make_pair(true, std::string("7")));
    EXPECT_TRUE(setA("ident", nullptr));
    EXPECT_EQ(get(logger, u"ident"), u"");
    EXPECT_EQ(sent_reports(), SentReports{});
}

TEST_F(LoggerNarrow, UnknownNamesAreReportedAndLeaveTheBufferAlone) {
    char buffer[8] = "keep";
    ValueQueryA query{"Ident", buffer, sizeof buffer, 0};
    EXPECT_EQ(module.call(logger, CALL_OBJ_GET_A, &query), 0);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_FALSE(setA("Ident", "x"));
    EXPECT_FALSE(setA(nullptr, "x"));
    EXPECT_EQ(sent_reports(), (SentReports{{22, u"[vqlog] (propname='Ident'?)"},
                                           {22, u"[vqlog] (propname='Ident'?)"},
                                           {22, u"[vqlog] (propname='(null)'?)"}}));
}

TEST_F(LoggerNarrow, ReadsWithoutRoomLeaveTheBufferAlone) {
    ASSERT_TRUE(setA("ident", "app"));
    char buffer[8] = "keep";
    for (int capacity : {0, -5}) {
        ValueQueryA query{"ident", buffer, capacity, 0};
        EXPECT_EQ(module.call(logger, CALL_OBJ_GET_A, &query), 1) << capacity;
    }
    ValueQueryA noBuffer{"ident", nullptr, 8, 0};
    EXPECT_EQ(module.call(logger, CALL_OBJ_GET_A, &noBuffer), 1);
    EXPECT_STREQ(buffer, "keep");
}

// Long names, values and capacities take their room from the heap; the results are the same.
TEST_F(LoggerNarrow, LongTextsAndCapacitiesGiveTheSameAnswers) {
    const std::string longName = "levels/L" + std::string(40, ' ') + "3";
    const std::string longValue(300, 'v');
    EXPECT_TRUE(setA(longName.c_str(), longValue.c_str()));
    std::string buffer(400, '#');
    ValueQueryA query{longName.c_str(), buffer.data(), 400, 0};
    EXPECT_EQ(module.call(logger, CALL_OBJ_GET_A, &query), 1);
    EXPECT_EQ(std::string(buffer.c_str()), longValue);
    query.capacity = 100;
    EXPECT_EQ(module.call(logger, CALL_OBJ_GET_A, &query), 1);
    EXPECT_EQ(std::string(buffer.c_str()), longValue.substr(0, 99));
}

// A cut answer ends on a whole character of the locale, never in the middle of one.
TEST_F(LoggerNarrow, CutAnswersEndOnAWholeCharacter) {
    if (!useSampleLocale()) {
        GTEST_SKIP() << "no locale " << MULTIBYTE_SAMPLE.locale;
    }
    const std::string narrow =
        std::string("ab") + MULTIBYTE_SAMPLE.narrow + MULTIBYTE_SAMPLE.narrow;
    ASSERT_TRUE(setA("ident", narrow.c_str()));
    EXPECT_EQ(get(logger, u"ident"),
              std::u16string(u"ab") + MULTIBYTE_SAMPLE.wide + MULTIBYTE_SAMPLE.wide);
    const std::pair<int, std::string> cases[] = {{3, "ab"},
                                                 {4, "ab"},
                                                 {5, std::string("ab") + MULTIBYTE_SAMPLE.narrow},
                                                 {6, std::string("ab") + MULTIBYTE_SAMPLE.narrow},
                                                 {7, narrow}};
    for (const auto& [capacity, expected] : cases) {
        EXPECT_EQ(getA("ident", capacity), std::make_pair(true, expected)) << capacity;
    }
}

// What the locale cannot convert is replaced, in both directions, and the rest of the text stays:
// '?' for a character of a narrow answer, U+FFFD for a byte of a narrow name or value.
TEST_F(LoggerNarrow, UnconvertibleTextsAreReplacedAndKeepTheirRest) {
    ASSERT_TRUE(set(logger, u"ident",
                    u"a\u4E2Db\xD800"
                    u"c"));
    EXPECT_EQ(getA("ident", 16), std::make_pair(true, std::string("a?b?c")));
    EXPECT_EQ(getA("ident", 3), std::make_pair(true, std::string("a?")));
    ASSERT_TRUE(set(logger, u"levels/L3", u"\u4E2D-level"));
    EXPECT_EQ(getA("levels/L3", 4), std::make_pair(true, std::string("?-l")));
    EXPECT_EQ(getA("levels/L3", 16), std::make_pair(true, std::string("?-level")));
    if (!useSampleLocale()) {
        GTEST_SKIP() << "no locale " << MULTIBYTE_SAMPLE.locale;
    }
    EXPECT_TRUE(setA("ident", "a\xFF"
                              "b"));
    EXPECT_EQ(get(logger, u"ident"), u"a\uFFFDb");
    EXPECT_EQ(sent_reports(), SentReports{});
}

// In a UTF-8 locale a narrow value gets one U+FFFD for each maximal subpart of an ill-formed
// sequence. The Windows runtime has no UTF-8 locale.
TEST_F(LoggerNarrow, IllFormedUtf8ValuesGetOneReplacementForEachMaximalSubpart) {
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale C.UTF-8";
    }
    for (const IllFormedUtf8& c : ILL_FORMED_UTF8) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(setA("ident", c.bytes.c_str()));
        EXPECT_EQ(get(logger, u"ident"), c.text);
    }
    EXPECT_EQ(sent_reports(), SentReports{});
}

TEST_F(LoggerNarrow, SavesGoUnderTheNarrowRoot) {
    SaveArgsA save{"narrow/root", 7, 0};
    EXPECT_EQ(module.call(logger, CALL_OBJ_SAVE_A, &save), 1);
    const std::vector<ConfigWrite> writes = config_writes();
    ASSERT_EQ(writes.size(), 18u);
    EXPECT_EQ(writes[0].first, u"narrow/root/log/ident");
    host_reset();
    const char* root = "by-path";
    EXPECT_EQ(module.call(logger, CALL_OBJ_SAVE_PATH_A, &root), 1);
    ASSERT_EQ(config_writes().size(), 18u);
    EXPECT_EQ(config_writes()[17].first, u"by-path/log/facility");
    host_reset();
    SaveArgsA noRoot{nullptr, 0, 0};
    EXPECT_EQ(module.call(logger, CALL_OBJ_SAVE_A, &noRoot), 1);
    ASSERT_EQ(config_writes().size(), 18u);
    EXPECT_EQ(config_writes()[0].first, u"/log/ident");
}

} // namespace
