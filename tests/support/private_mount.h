// Test support: a small file system mounted over a directory of the test, seen by this process
// alone (POSIX, as root: a private mount namespace of the test's thread), for a disk that fills
// up and a directory that cannot be written. Used by the I/O fault tests (tests/blackbox/).
#pragma once

#include <cstddef>
#include <string>

namespace vidiv::test {

class PrivateMount {
public:
    // A tmpfs of `bytes` over `directory`, which exists. Unmounted when the guard goes.
    PrivateMount(const std::u16string& directory, std::size_t bytes);
    ~PrivateMount();
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;

    // Why nothing could be mounted (not root, no namespaces, no mounts on this system); "" once
    // the file system is mounted.
    const std::string& refusal() const { return refusal_; }
    // Mounts it again read-only, with what it holds; false (with the refusal) when that failed.
    bool makeReadOnly();

private:
    std::string directory_;
    std::size_t bytes_;
    std::string refusal_;
};

} // namespace vidiv::test
