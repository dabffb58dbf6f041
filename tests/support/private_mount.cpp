// Test support: mounts that only this test sees; see private_mount.h.
#include "support/private_mount.h"

#include <filesystem>

#if !defined(_WIN32)
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace vidiv::test {
namespace {

#if !defined(_WIN32)
// Mounts a tmpfs of limited size inside a mount namespace that is entered once, at the first
// PrivateMount. An empty refusal_ marks the mount as live, and the destructor unmounts only then.
// The errors come from errno, so failure() has to run before another system call.
std::string failure(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Made once: the calling thread's own mount namespace, whose mounts do not reach the system's.
const std::string& enter_private_namespace() {
    // The result is kept for the whole process while unshare moves only the calling thread, so
    // later guards belong on that same thread or on threads it starts afterwards.
    static const std::string REFUSAL = []() -> std::string {
        if (geteuid() != 0) {
            return "mounting needs root";
        }
        if (unshare(CLONE_NEWNS) != 0) {
            return failure("unshare(CLONE_NEWNS)");
        }
        // A new namespace copies the propagation type of its mounts, so under a shared root the
        // tmpfs would still spread to the system without this recursive change.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return failure("making the mounts private");
        }
        return "";
    }();
    return REFUSAL;
}
#endif

} // namespace

PrivateMount::PrivateMount(const std::u16string& directory, std::size_t bytes)
    : directory_(std::filesystem::path(directory).string()), bytes_(bytes) {
#if defined(_WIN32)
    refusal_ = "a Windows program cannot mount a file system of its own";
#else
    refusal_ = enter_private_namespace();
    if (refusal_.empty()) {
        const std::string options = "size=" + std::to_string(bytes_);
        if (mount("tmpfs", directory_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            refusal_ = failure("mount -t tmpfs");
        }
    }
#endif
}

PrivateMount::~PrivateMount() {
#if !defined(_WIN32)
    if (refusal_.empty()) {
        umount2(directory_.c_str(), MNT_DETACH);
    }
#endif
}

bool PrivateMount::makeReadOnly() {
#if !defined(_WIN32)
    const std::string options = "size=" + std::to_string(bytes_);
    if (mount("tmpfs", directory_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, options.c_str()) == 0) {
        return true;
    }
    refusal_ = failure("mount -o remount,ro");
    // Detached here because the refusal just set stops the destructor from unmounting.
    umount2(directory_.c_str(), MNT_DETACH);
#endif
    return false;
}

} // namespace vidiv::test
