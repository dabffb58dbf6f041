// Unit tests of the settings load and save (src/properties/) where they take memory from the heap:
// key paths of more than 128 units, and the saved form of a template longer than any load gives,
// each with the allocation hook failing.
#include "base/memory.h"
#include "logger/logger.h"
#include "support/fail_allocations.h"
#include "support/module_reports.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vidiv {
namespace {

using namespace vidiv::test;

class SettingsHeap : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        logger = libvqLog::create();
        ASSERT_NE(logger, nullptr);
    }
    void TearDown() override {
        logger.reset();
        HostTest::TearDown();
    }

    std::u16string property(const char16_t* name) {
        char16_t buffer[2400] = {};
        ValueQuery query{name, buffer, 2400, 0};
        EXPECT_TRUE(logger->getProperty(&query));
        return buffer;
    }

    std::unique_ptr<libvqLog> logger;
};

struct KeyPathCase {
    std::size_t pathLength;
    // The keys whose path with its terminator fits into 128 units.
    std::vector<std::u16string> onTheStack;
};

// With every allocation after the path's copy failing, the host is asked only for the keys built
// on the stack; each other key is reported once and counts as not read.
TEST_F(SettingsHeap, KeyPathsUpTo128UnitsAreBuiltOnTheStack) {
    const KeyPathCase cases[] = {
        {116, {u"log/ident", u"log/file", u"log/format", u"log/filter"}},
        {117, {u"log/ident", u"log/file"}},
        {118, {u"log/file"}},
    };
    for (const KeyPathCase& test : cases) {
        host_reset();
        const std::u16string path(test.pathLength, u'p');
        host_config_put(path + u"/log/file", u"app.log");
        {
            test::FailAllocations fail(1);
            EXPECT_TRUE(logger->setPath(path.c_str()));
        }

        std::vector<std::u16string> asked;
        for (const HostCall& call : host_calls()) {
            if (call.code == CALL_CFG_GET) {
                asked.push_back(to_u16(call.text).substr(test.pathLength + 1));
            }
        }
        EXPECT_EQ(asked, test.onTheStack) << test.pathLength;
        const SentReports expected(28 - test.onTheStack.size(), SentReport{12, u"[vqlog]"});
        EXPECT_EQ(sent_reports(), expected) << test.pathLength;
        // The file's copy failed as well: nothing is kept, and the level names read as defaults.
        EXPECT_EQ(property(u"file"), u"") << test.pathLength;
        EXPECT_EQ(property(u"levels/3"), u"ERRO") << test.pathLength;
        EXPECT_EQ(property(u"filter"), u"5") << test.pathLength;
    }
}

// A template whose saved form does not fit the save's own buffer takes it from the heap; when the
// heap fails, it is saved as held and the failure reported.
TEST_F(SettingsHeap, LongTemplatesAreEscapedOnTheHeap) {
    ASSERT_TRUE(logger->setPath(u"t"));
    for (std::size_t backslashes : {511u, 512u}) {
        const std::u16string held(backslashes, u'\\');
        ValueAssign assignment{u"format", held.c_str()};
        ASSERT_TRUE(logger->setProperty(&assignment));
        SaveArgs save{u"t", 0, 0};

        const bool onTheHeap = backslashes == 512;
        host_reset();
        long copies = 0;
        {
            // The save first copies the settings, then escapes the template.
            test::CountAllocations counting;
            EXPECT_TRUE(logger->saveSettings(&save));
            copies = counting.count() - (onTheHeap ? 1 : 0);
        }
        EXPECT_EQ(host_config_find(u"t/log/format"), std::u16string(2 * backslashes, u'\\'));

        host_reset();
        {
            test::FailAllocations fail(copies);
            EXPECT_TRUE(logger->saveSettings(&save));
        }
        EXPECT_EQ(host_config_find(u"t/log/format"),
                  onTheHeap ? held : std::u16string(2 * backslashes, u'\\'));
        const SentReports expected = onTheHeap ? SentReports{{12, u"[vqlog]"}} : SentReports{};
        EXPECT_EQ(sent_reports(), expected);
    }
}

} // namespace
} // namespace vidiv
