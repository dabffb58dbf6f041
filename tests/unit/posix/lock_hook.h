// Test support (POSIX unit tests): a step run inside the module's next flock(), after its file was
// opened and before it is locked, where no test could otherwise place anything; and the count of
// the locks taken, one for each open that got its file.
#pragma once

#include <functional>

namespace vidiv::test {

// `step` runs once, in the flock() call that comes after `skipped` others.
void run_before_lock(int skipped, std::function<void()> step);
// How many exclusive locks this program's flock() calls took so far.
int exclusive_locks_taken();

} // namespace vidiv::test
