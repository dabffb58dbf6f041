// Platform layer, POSIX: what the posix/ files share. The module's UTF-16 paths as the native
// byte paths of the file system calls, and the repetition of a call that a signal interrupted.
#pragma once

#include "base/text.h"
#include "base/utf8.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <unistd.h>

namespace vidiv::platform {

// UTF-8 with U+FFFD for unpaired surrogates, in a buffer of PATH_MAX bytes; a path that does not
// fit leaves errno set to ENAMETOOLONG and must not be used.
// Writes `path` as UTF-8 with its terminator into the `capacity` bytes at `bytes`; false when it
// does not fit. Only the bytes of the path are written: a path is made for every open, and
// zeroing the whole buffer would cost more than the conversion.
inline bool to_native_path(const char16_t* path, char* bytes, std::size_t capacity) {
    const char16_t* at = path;
    const char16_t* const end = path + text_length(path);
    char* out = bytes;
    convert_utf16_to_utf8_replacing(at, end, out, bytes + capacity - 1);
    *out = '\0';
    return at == end;
}

class NativePath {
public:
    explicit NativePath(const char16_t* path) {
        fits_ = to_native_path(path, bytes_, sizeof bytes_);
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

// A file descriptor closed when its owner goes, unless released to a new owner; closing leaves
// errno as it was, so the error that made the owner give up survives it.
class OwnedDescriptor {
public:
    explicit OwnedDescriptor(int descriptor) : descriptor_(descriptor) {}
    OwnedDescriptor(const OwnedDescriptor&) = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    ~OwnedDescriptor() {
        if (descriptor_ >= 0) {
            const int error = errno;
            close(descriptor_);
            errno = error;
        }
    }

    explicit operator bool() const { return descriptor_ >= 0; }
    int get() const { return descriptor_; }
    int release() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        return descriptor;
    }

private:
    int descriptor_;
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
