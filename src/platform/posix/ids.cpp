// POSIX process and thread ids for the "$p" and "$t" template tokens (src/writer/template.cpp).
#include "platform/platform.h"

#include <unistd.h>

namespace vidiv::platform {

std::uint32_t process_id() {
    return static_cast<std::uint32_t>(getpid());
}

std::uint32_t thread_id() {
    return static_cast<std::uint32_t>(gettid());
}

} // namespace vidiv::platform
