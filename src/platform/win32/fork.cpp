// Process forks on Windows (fork.h): there are none.
#include "platform/fork.h"

namespace vidiv::platform {

void at_fork(void (*)(), void (*)(), void (*)()) {}

} // namespace vidiv::platform
