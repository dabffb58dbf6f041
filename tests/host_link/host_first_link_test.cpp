// The host link (src/hostlink/host_link.cpp) when many threads make the first call into the host
// at once, and when the host calls back into the module while it is being announced: one link,
// one announcement, and it reaches the host before any other call.
#include "hostlink/config.h"
#include "hostlink/host_link.h"
#include "hostlink/report.h"

#include "support/bounded_call.h"
#include "support/fresh_process.h"
#include "support/host_fixture.h"
#include "support/lock_waits.h"
#include "support/module_loader.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

namespace {

using namespace vidiv::test;

TEST(FreshProcessFirstLink, ThreadsCallingAtOnceShareOneLinkAndOneAnnouncement) {
    if (!running_in_fresh_process()) {
        return;
    }
    ASSERT_TRUE(preload_host());
    host_set_echo(false);
    constexpr int THREADS = 16;
    // A spinning start line: the cross toolchain's std::latch can miss a wake-up and hang.
    std::atomic<int> waiting{THREADS};
    std::vector<std::thread> threads;
    std::vector<std::int32_t> results(THREADS);
    for (int index = 0; index < THREADS; ++index) {
        threads.emplace_back([&, index] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0) {
                std::this_thread::yield();
            }
            results[static_cast<std::size_t>(index)] =
                vidiv::report_error_plain(EINVAL, u"thread %d", index);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(results, std::vector<std::int32_t>(THREADS, 1));
    std::vector<HostCall> calls = host_calls();
    ASSERT_EQ(calls.size(), static_cast<std::size_t>(THREADS) + 1);
    EXPECT_EQ(calls[0].code, CALL_HOST_ANNOUNCE);
    for (std::size_t index = 1; index < calls.size(); ++index) {
        EXPECT_EQ(calls[index].code, CALL_HOST_REPORT) << "call " << index;
    }
}

// A host that answers its announcement by calling back into the module on the same thread, with
// each kind of call, while another thread tries to reach the host.
struct CallingBack {
    std::int32_t reportResult = 0;
    std::int32_t configResult = 0;
    std::int32_t errorTextResult = 0;
    std::thread otherThread;
    std::atomic<bool> otherThreadReturned{false};
    bool otherThreadWaited = false;
};

void call_back_on_announcement(const HostCall* call, void* context) {
    if (call->code != CALL_HOST_ANNOUNCE) {
        return;
    }
    auto& back = *static_cast<CallingBack*>(context);
    back.reportResult = vidiv::report_error(EINVAL, u"from the announcement");
    std::array<char16_t, 8> buffer{};
    back.configResult = vidiv::cfg_get(u"default/log/file", buffer.data(), 8);
    ErrorTextQuery query{-1, 0, buffer.data(), 8, 0};
    back.errorTextResult = vidiv::host_call(0, CALL_HOST_ERROR_TEXT, &query);
    back.otherThread = std::thread([&back] {
        vidiv::report_error_plain(EINVAL, u"another thread");
        back.otherThreadReturned = true;
    });
    back.otherThreadWaited = stays_false(back.otherThreadReturned);
}

TEST(FreshProcessFirstLink, HostCallingBackWhileAnnouncedIsServedOnItsThreadAlone) {
    if (!running_in_fresh_process()) {
        return;
    }
    ASSERT_TRUE(preload_host());
    host_set_echo(false);
    host_config_put(u"default/log/file", u"a.log");
    CallingBack back;
    host_set_call_hook(call_back_on_announcement, &back);

    std::int32_t result = 0;
    ASSERT_TRUE(returns_in_time([&result] {
        result = vidiv::report_error_plain(EINVAL, u"first");
    })) << "the first call waits for the link that it is making";
    host_set_call_hook(nullptr, nullptr);
    ASSERT_TRUE(back.otherThread.joinable());
    back.otherThread.join();

    EXPECT_EQ(result, 1);
    EXPECT_EQ(back.reportResult, EINVAL);
    EXPECT_NE(back.configResult, 0);
    EXPECT_EQ(back.errorTextResult, 1) << "answered by the host, not locally";
    EXPECT_TRUE(back.otherThreadWaited)
        << "another thread reached the host during the announcement";
    std::vector<HostCall> calls = host_calls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].code, CALL_HOST_ANNOUNCE);
    EXPECT_EQ(calls[1].code, CALL_HOST_REPORT);
    EXPECT_EQ(to_u16(calls[1].text), u"[vqlog] from the announcement");
    EXPECT_EQ(calls[2].code, CALL_CFG_GET);
    EXPECT_EQ(calls[3].code, CALL_HOST_ERROR_TEXT);
    // The first call and the other thread's, in either order.
    std::vector<std::u16string> after;
    for (std::size_t index = 4; index < calls.size(); ++index) {
        EXPECT_EQ(calls[index].code, CALL_HOST_REPORT);
        after.push_back(to_u16(calls[index].text));
    }
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (std::vector<std::u16string>{u"another thread", u"first"}));
}

} // namespace
