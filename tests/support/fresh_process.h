// Test support: running a test in a process of its own, for the tests that need state no
// earlier test has touched (the module's process-wide host link, which never returns to "not
// linked", or which host instance is loaded). Such tests say so in their suite name
// (FreshProcess...), and begin with:
//
//     if (!running_in_fresh_process()) {
//         return; // ran in a child process
//     }
#pragma once

namespace vidiv::test {

// In a process that runs the current test alone (a child, or one that ctest started): true.
// Otherwise runs the current test in a new process of this program (--gtest_filter) and waits for
// it, makes a test failure of its failure, and returns false.
bool running_in_fresh_process();

} // namespace vidiv::test
