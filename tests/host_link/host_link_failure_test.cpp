// Unit tests of the host link (src/hostlink/host_link.cpp) that need a process of their own: a
// missing host library, refused and accepted host versions, the retry after a failed link, and
// the first link with its one announcement. Each test runs in a child process, with the host
// instance it preloads or none.
#include "hostlink/config.h"
#include "hostlink/host_link.h"
#include "hostlink/report.h"
#include "platform/platform.h"

#include "support/fresh_process.h"
#include "support/host_fixture.h"
#include "support/module_loader.h"

#include <array>
#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace vidiv::test;

std::u16string widened(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string host_file() {
    return vidiv::platform::host_library_file_name();
}

// The local answer to the wide error-text query, in full.
std::u16string local_error_text() {
    std::array<char16_t, 256> buffer{};
    ErrorTextQuery query{0, 0, buffer.data(), 256, 0};
    EXPECT_EQ(vidiv::host_call(0, CALL_HOST_ERROR_TEXT, &query), 2);
    EXPECT_EQ(query.code, 2);
    return buffer.data();
}

void expect_every_call_fails_with_einval() {
    std::array<char16_t, 8> buffer{};
    errno = 0;
    EXPECT_EQ(vidiv::report_error(EINVAL, u"Empty subpath!"), -EINVAL);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(vidiv::report_error_plain(EINVAL, u"[vqmodule]"), 0);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(vidiv::cfg_get(u"default/log/file", buffer.data(), 8), 0);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(vidiv::cfg_set(u"default/log/file", u"x"), 0);
    EXPECT_EQ(errno, EINVAL);
}

// The first call after a successful link: the announcement, then the call itself. The gateway is
// published only after the announcement, so a host that recorded none is not linked.
void expect_link_announced_before(std::uint32_t code) {
    std::vector<HostCall> calls = host_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, CALL_HOST_ANNOUNCE);
    EXPECT_EQ(calls[0].target, 0u);
    EXPECT_EQ(calls[0].announcedVersion, 0x07020A01u);
    EXPECT_EQ(calls[1].code, code);
}

// The link stays made: a later call goes to the host without another announcement.
void expect_still_linked() {
    host_reset();
    host_set_echo(false);
    vidiv::report_error_plain(EINVAL, u"[vqmodule]");
    std::vector<HostCall> calls = host_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, CALL_HOST_REPORT);
}

TEST(FreshProcessHostLink, MissingHostFailsEveryCallAndLinksOnceItAppears) {
    if (!running_in_fresh_process()) {
        return;
    }
    expect_every_call_fails_with_einval();
    EXPECT_EQ(local_error_text(), u"vqsdldr: open error in " + widened(host_file()) +
                                      u" (Could not load: " + widened(host_file()) + u")");
    // Never links, so with no host it has nobody to notify.
    vidiv::send_unload_notice();

    ASSERT_TRUE(preload_host());
    host_set_echo(false);
    std::array<char16_t, 8> buffer{};
    EXPECT_EQ(vidiv::cfg_get(u"default/log/file", buffer.data(), 8), 0);
    expect_link_announced_before(CALL_CFG_GET);
    expect_still_linked();
}

// The local answers to the error-text queries while the host cannot be linked.
TEST(FreshProcessHostLink, ErrorTextQueriesAreAnsweredLocallyCutToTheCapacity) {
    if (!running_in_fresh_process()) {
        return;
    }
    EXPECT_EQ(vidiv::host_call(0, CALL_HOST_ERROR_TEXT, nullptr), 2);
    EXPECT_EQ(vidiv::host_call(0, CALL_HOST_ERROR_TEXT_A, nullptr), 2);

    for (std::uint32_t code : {CALL_HOST_ERROR_TEXT, CALL_HOST_ERROR_TEXT_A}) {
        SCOPED_TRACE(code);
        ErrorTextQuery withoutBuffer{-1, 0, nullptr, 10, 0};
        EXPECT_EQ(vidiv::host_call(0, code, &withoutBuffer), 2);
        EXPECT_EQ(withoutBuffer.code, 2);

        std::array<char, 4> untouched{'x', 'x', 'x', 'x'};
        ErrorTextQuery noCapacity{-1, 0, untouched.data(), 0, 0};
        EXPECT_EQ(vidiv::host_call(0, code, &noCapacity), 2);
        EXPECT_EQ(noCapacity.code, 2);
        EXPECT_EQ(untouched, (std::array<char, 4>{'x', 'x', 'x', 'x'}));
    }

    std::array<char16_t, 12> wide;
    wide.fill(u'x');
    ErrorTextQuery wideQuery{-1, 0, wide.data(), 10, 0};
    EXPECT_EQ(vidiv::host_call(0, CALL_HOST_ERROR_TEXT, &wideQuery), 2);
    EXPECT_EQ(std::u16string(wide.data()), u"vqsdldr: ");
    EXPECT_EQ(wide[10], u'x');

    // A buffer with room to spare ends in a NUL as well.
    const std::string text =
        "vqsdldr: open error in " + host_file() + " (Could not load: " + host_file() + ")";
    std::array<char16_t, 200> roomyWide;
    roomyWide.fill(u'x');
    ErrorTextQuery roomyWideQuery{-1, 0, roomyWide.data(), 200, 0};
    EXPECT_EQ(vidiv::host_call(0, CALL_HOST_ERROR_TEXT, &roomyWideQuery), 2);
    EXPECT_EQ(std::u16string(roomyWide.data()), widened(text));
    EXPECT_EQ(roomyWide.back(), u'\0');

    std::array<char, 200> roomyNarrow;
    roomyNarrow.fill('x');
    ErrorTextQuery roomyNarrowQuery{-1, 0, roomyNarrow.data(), 200, 0};
    EXPECT_EQ(vidiv::host_call(0, CALL_HOST_ERROR_TEXT_A, &roomyNarrowQuery), 2);
    EXPECT_EQ(roomyNarrowQuery.code, 2);
    EXPECT_EQ(std::string(roomyNarrow.data()), text);
    EXPECT_EQ(roomyNarrow.back(), '\0');
}

struct RefusedHost {
    const char* variant;
    // The link error text, with the host library's file name for "%s".
    const char* reason;
};

void PrintTo(const RefusedHost& host, std::ostream* out) {
    *out << host.variant;
}

class FreshProcessRefusedHost : public ::testing::TestWithParam<RefusedHost> {};

TEST_P(FreshProcessRefusedHost, LinkFailsWithoutCallingTheHostThenRetriesFromTheStart) {
    if (!running_in_fresh_process()) {
        return;
    }
    ASSERT_TRUE(preload_host(GetParam().variant));
    host_set_echo(false);

    expect_every_call_fails_with_einval();
    std::string reason = GetParam().reason;
    if (std::size_t at = reason.find("%s"); at != std::string::npos) {
        reason.replace(at, 2, host_file());
    }
    EXPECT_EQ(local_error_text(),
              u"vqsdldr: open error in " + widened(host_file()) + u" (" + widened(reason) + u")");
    EXPECT_TRUE(host_calls().empty());

    // The failed link released the library, so once the test lets go of it the normal host can
    // take its place, and the next call loads the library again.
    release_preloaded_host();
    ASSERT_TRUE(preload_host());
    host_set_echo(false);
    EXPECT_EQ(vidiv::report_error(EINVAL, nullptr), EINVAL);
    expect_link_announced_before(CALL_HOST_REPORT);
}

INSTANTIATE_TEST_SUITE_P(Variants, FreshProcessRefusedHost,
                         ::testing::Values(RefusedHost{"no_gateway", "No 'vq_call' entry found."},
                                           RefusedHost{"old_version", "Old version of %s."},
                                           RefusedHost{"negative_version", "Old version of %s."}),
                         [](const auto& info) { return std::string(info.param.variant); });

class FreshProcessAcceptedHost : public ::testing::TestWithParam<const char*> {};

TEST_P(FreshProcessAcceptedHost, FirstCallLinksAndAnnouncesFirst) {
    if (!running_in_fresh_process()) {
        return;
    }
    ASSERT_TRUE(preload_host(GetParam()));
    host_set_echo(false);

    EXPECT_EQ(vidiv::report_error_plain(EINVAL, u"[vqmodule]"), 1);
    expect_link_announced_before(CALL_HOST_REPORT);
    expect_still_linked();
}

INSTANTIATE_TEST_SUITE_P(Variants, FreshProcessAcceptedHost,
                         ::testing::Values("exact_version", "no_descriptor"),
                         [](const auto& info) { return std::string(info.param); });

// The announcement's result is ignored.
TEST(FreshProcessHostLink, HostDecliningTheAnnouncementIsLinkedAllTheSame) {
    if (!running_in_fresh_process()) {
        return;
    }
    ASSERT_TRUE(preload_host());
    host_set_echo(false);
    host_answer(CALL_HOST_ANNOUNCE, 0);

    EXPECT_EQ(vidiv::report_error_plain(EINVAL, u"[vqmodule]"), 1);
    expect_link_announced_before(CALL_HOST_REPORT);
    expect_still_linked();
}

TEST(FreshProcessHostLink, UnloadNoticeNeverLinksAndFollowsALink) {
    if (!running_in_fresh_process()) {
        return;
    }
    ASSERT_TRUE(preload_host());
    host_set_echo(false);

    vidiv::send_unload_notice();
    EXPECT_TRUE(host_calls().empty());

    ASSERT_TRUE(vidiv::host_link());
    vidiv::send_unload_notice();
    std::vector<HostCall> calls = host_calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, CALL_HOST_ANNOUNCE);
    EXPECT_EQ(calls[1].code, CALL_MODULE_UNLOAD);
    EXPECT_EQ(calls[1].target, 0u);
}

} // namespace
