// Unit tests of the host gateway's calls (src/hostlink/host_link.cpp, config.cpp) with the
// reference host linked: configuration reads and writes, error-text queries passed on, and the
// unload notice. Link failures and the first link are in tests/host_link/.
#include "hostlink/config.h"
#include "hostlink/host_link.h"

#include "support/host_fixture.h"

#include <array>

namespace {

using namespace vidiv::test;

using vidiv::cfg_get;
using vidiv::cfg_set;

// Linked before each test, so that the record holds only the test's own calls.
class HostLinkTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(vidiv::host_link());
        host_reset();
    }
};

// The capacity is the room for characters: a value that fills it comes without a terminator.
TEST_F(HostLinkTest, ConfigurationReadAsksTheConfigurationServiceAndCutsToTheCapacity) {
    host_config_put(u"default/log/file", u"c:\\logs\\app.log");
    std::array<char16_t, 32> buffer{};

    EXPECT_NE(cfg_get(u"default/log/file", buffer.data(), 32), 0);
    EXPECT_EQ(std::u16string(buffer.data()), u"c:\\logs\\app.log");
    buffer.fill(u'#');
    buffer[5] = u'\0';
    EXPECT_NE(cfg_get(u"default/log/file", buffer.data(), 5), 0);
    EXPECT_EQ(std::u16string(buffer.data()), u"c:\\lo");

    std::vector<HostCall> calls = host_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, CALL_CFG_GET);
    EXPECT_EQ(calls[0].target, CFG_SERVICE);
    EXPECT_EQ(to_u16(calls[0].text), u"default/log/file");
}

TEST_F(HostLinkTest, ConfigurationReadOfAnAbsentKeyFails) {
    std::array<char16_t, 8> buffer{};
    EXPECT_EQ(cfg_get(u"default/log/filter", buffer.data(), 8), 0);
}

TEST_F(HostLinkTest, ConfigurationWriteReturnsTheHostsResult) {
    EXPECT_NE(cfg_set(u"default/log/filter", u"7"), 0);
    EXPECT_EQ(host_config_find(u"default/log/filter"), u"7");

    host_answer(CALL_CFG_SET, 0);
    EXPECT_EQ(cfg_set(u"default/log/ident", u"app"), 0);

    std::vector<HostCall> calls = host_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].code, CALL_CFG_SET);
    EXPECT_EQ(calls[1].target, CFG_SERVICE);
    EXPECT_EQ(to_u16(calls[1].text), u"default/log/ident");
    EXPECT_EQ(to_u16(calls[1].value), u"app");
}

TEST_F(HostLinkTest, ErrorTextQueriesGoToALinkedHost) {
    std::array<char16_t, 16> wide{u'x'};
    ErrorTextQuery query{-1, 0, wide.data(), 16, 0};
    EXPECT_EQ(vidiv::host_call(0, CALL_HOST_ERROR_TEXT, &query), 1);
    EXPECT_EQ(query.code, 0);
    EXPECT_EQ(wide[0], u'\0');

    std::array<char, 16> narrow{'x'};
    ErrorTextQuery narrowQuery{-1, 0, narrow.data(), 16, 0};
    host_answer(CALL_HOST_ERROR_TEXT_A, 5);
    EXPECT_EQ(vidiv::host_call(0, CALL_HOST_ERROR_TEXT_A, &narrowQuery), 5);
    EXPECT_EQ(narrowQuery.code, 0);
    EXPECT_EQ(narrow[0], '\0');
}

TEST_F(HostLinkTest, LinkedModuleSendsTheUnloadNotice) {
    vidiv::send_unload_notice();

    std::vector<HostCall> calls = host_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, CALL_MODULE_UNLOAD);
    EXPECT_EQ(calls[0].target, 0u);
}

} // namespace
