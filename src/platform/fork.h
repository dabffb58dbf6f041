// The platform layer: handlers around a fork() of the process (<os>/fork.cpp).
#pragma once

namespace vidiv::platform {

// Has `prepare` run in the forking thread before each fork() of the process, and `parent` and
// `child` after it in either process. Windows has no fork: nothing is registered.
void at_fork(void (*prepare)(), void (*parent)(), void (*child)());

} // namespace vidiv::platform
