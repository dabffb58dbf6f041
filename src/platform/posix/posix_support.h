// Platform layer, POSIX: what the posix/ files share. The module's UTF-16 paths as the native
// byte paths of the file system calls, and the repetition of a call that a signal interrupted.
#pragma once

#include "base/utf8.h"

#include <cerrno>
#include <climits>

namespace vidiv::platform {

// UTF-8 with U+FFFD for unpaired surrogates, in a buffer of PATH_MAX bytes; a path that does not
// fit leaves errno set to ENAMETOOLONG and must not be used.
class NativePath {
public:
    explicit NativePath(const char16_t* path) {
        fits_ = utf16_to_utf8_replacing(bytes_, path, sizeof bytes_ - 1) != 0 || *path == u'\0';
        bytes_[sizeof bytes_ - 1] = '\0';
        if (!fits_) {
            errno = ENAMETOOLONG;
        }
    }

    bool fits() const { return fits_; }
    const char* get() const { return bytes_; }

private:
    char bytes_[PATH_MAX];
    bool fits_;
};

// Calls `call` until it ends other than by a signal (-1 with errno EINTR); returns its result.
template <typename Call> auto retry_interrupted(Call call) {
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR) {
            return result;
        }
    }
}

} // namespace vidiv::platform
