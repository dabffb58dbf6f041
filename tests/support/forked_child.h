// Test support: the end of a child that a test forked (POSIX), waited for within a bound, so that
// a child that hangs fails the test instead of stopping the suite.
#pragma once

namespace vidiv::test {

// The child's exit status, or -1 when it did not exit (a signal), or did not end within 30 s (then
// it is killed). `child` is a process id.
int bounded_exit_status(long child);

} // namespace vidiv::test
