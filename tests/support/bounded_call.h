// Test support: a call that may hang (a lock left held, a deadlock) run on a thread of its own
// with a generous bound, so that a hang fails the test instead of stopping the suite.
#pragma once

#include <functional>

namespace vidiv::test {

// True when call returned within the bound (30 s; a working call returns at once). A call that
// did not is left behind on its thread: the test should end at once (ASSERT_TRUE) and must not
// release what that call may still use.
bool returns_in_time(std::function<void()> call);

} // namespace vidiv::test
