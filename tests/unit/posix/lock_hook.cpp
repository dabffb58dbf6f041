// Test support: the flock() of this program, which the module's static libraries link to, passes
// every call on to the C library's and first runs the step that a test set (lock_hook.h).
#include "unit/posix/lock_hook.h"

#include <dlfcn.h>
#include <mutex>
#include <sys/file.h>
#include <utility>

namespace vidiv::test {
namespace {

std::mutex hookMutex;
int skippedCalls = 0;
std::function<void()> pendingStep;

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

} // namespace

void run_before_lock(int skipped, std::function<void()> step) {
    const std::lock_guard<std::mutex> hold(hookMutex);
    skippedCalls = skipped;
    pendingStep = std::move(step);
}

} // namespace vidiv::test

extern "C" int flock(int descriptor, int operation) {
    using Flock = int (*)(int, int);
    static const auto SYSTEM_FLOCK = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    if (const std::function<void()> step = vidiv::test::step_due()) {
        step();
    }
    return SYSTEM_FLOCK(descriptor, operation);
}
