// Test support (POSIX unit tests): a step run inside the module's next flock(), after its file was
// opened and before it is locked, where no test could otherwise place anything.
#pragma once

#include <functional>

namespace vidiv::test {

// `step` runs once, in the flock() call that comes after `skipped` others.
void run_before_lock(int skipped, std::function<void()> step);

} // namespace vidiv::test
