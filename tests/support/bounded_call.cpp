// Test support: a call with a bound on its wait; see bounded_call.h.
#include "support/bounded_call.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace vidiv::test {

bool returns_in_time(std::function<void()> call) {
    using namespace std::chrono_literals;
    // Shared with the thread, which may outlive this frame when the call hangs.
    auto returned = std::make_shared<std::atomic<bool>>(false);
    std::thread caller([call = std::move(call), returned] {
        call();
        returned->store(true);
    });
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!returned->load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    if (!returned->load()) {
        caller.detach();
        return false;
    }
    caller.join();
    return true;
}

} // namespace vidiv::test
