// POSIX process and thread ids: getpid() and the kernel's thread id.
#include "platform/ids.h"

#include <unistd.h>

namespace vidiv::platform {

std::uint32_t process_id() {
    return static_cast<std::uint32_t>(getpid());
}

std::uint32_t thread_id() {
    return static_cast<std::uint32_t>(gettid());
}

} // namespace vidiv::platform
