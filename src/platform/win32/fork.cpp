// Process forks on Windows (platform.h): there are none.
#include "platform/platform.h"

namespace vidiv::platform {

void at_fork(void (*)(), void (*)(), void (*)()) {}

} // namespace vidiv::platform
