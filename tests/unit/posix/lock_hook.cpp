// Test support: the flock() of this program, which the module's static libraries link to, passes
// every call on to the C library's and first runs the step that a test set (lock_hook.h).
#include "unit/posix/lock_hook.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>
#include <sys/file.h>
#include <utility>

namespace vidiv::test {
namespace {

std::mutex hookMutex;
int skippedCalls = 0;
std::function<void()> pendingStep;
std::atomic<int> exclusiveLocks{0};

std::function<void()> step_due() {
    const std::lock_guard<std::mutex> hold(hookMutex);
    if (!pendingStep) {
        return {};
    }
    if (skippedCalls > 0) {
        --skippedCalls;
        return {};
    }
    return std::exchange(pendingStep, {});
}

void count_lock(int operation, int result) {
    if (result == 0 && (operation & LOCK_EX) != 0) {
        ++exclusiveLocks;
    }
}

} // namespace

void run_before_lock(int skipped, std::function<void()> step) {
    const std::lock_guard<std::mutex> hold(hookMutex);
    skippedCalls = skipped;
    pendingStep = std::move(step);
}

int exclusive_locks_taken() {
    return exclusiveLocks.load();
}

} // namespace vidiv::test

extern "C" int flock(int descriptor, int operation) {
    using Flock = int (*)(int, int);
    static const auto SYSTEM_FLOCK = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    if (const std::function<void()> step = vidiv::test::step_due()) {
        step();
    }
    const int result = SYSTEM_FLOCK(descriptor, operation);
    vidiv::test::count_lock(operation, result);
    return result;
}
