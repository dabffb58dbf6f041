// The host link (src/hostlink/host_link.cpp) when many threads make the first call into the host
// at once: one link, one announcement, and it reaches the host before any other call.
#include "hostlink/host_link.h"
#include "hostlink/report.h"

#include "support/fresh_process.h"
#include "support/host_fixture.h"
#include "support/module_loader.h"

#include <atomic>
#include <thread>
#include <vector>

namespace {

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
                vidiv::report_error_plain(22, u"thread %d", index);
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

} // namespace
