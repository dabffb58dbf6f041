// Windows process and thread ids of the calling thread.
#include "platform/ids.h"

#include "platform/win32/win32_support.h"

namespace vidiv::platform {

std::uint32_t process_id() {
    return GetCurrentProcessId();
}

std::uint32_t thread_id() {
    return GetCurrentThreadId();
}

} // namespace vidiv::platform
