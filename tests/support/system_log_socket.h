// Test support (POSIX): a datagram socket of the test that stands in for the system log's, bound
// at a path of the test's and set as the system log's path for as long as it lives.
#pragma once

#include "support/system_log_path.h"

#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace vidiv::test {

class SystemLogSocket {
public:
    explicit SystemLogSocket(const std::string& path) : path_(path) {
        start();
        set_system_log_path(path_.c_str());
    }
    ~SystemLogSocket() {
        set_system_log_path(nullptr);
        close(socket_);
    }
    SystemLogSocket(const SystemLogSocket&) = delete;
    SystemLogSocket& operator=(const SystemLogSocket&) = delete;

    bool bound() const { return bound_; }
    const std::string& path() const { return path_; }
    // The next datagram, without waiting: the entry was sent before, so it is there.
    std::string receive() const {
        char buffer[8192];
        const ssize_t got = recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
        return got < 0 ? "<nothing>" : std::string(buffer, static_cast<std::size_t>(got));
    }
    // Every datagram waiting, in order.
    std::vector<std::string> drain() const {
        std::vector<std::string> datagrams;
        for (std::string next = receive(); next != "<nothing>"; next = receive()) {
            datagrams.push_back(next);
        }
        return datagrams;
    }
    // As a daemon that stops and starts again: the socket goes with its path, and a new one is
    // bound there; the system log's path stays set meanwhile.
    void stop() {
        close(socket_);
        socket_ = -1;
        bound_ = false;
        unlink(path_.c_str());
    }
    void start() {
        socket_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path_.copy(address.sun_path, sizeof address.sun_path - 1);
        bound_ = socket_ >= 0 &&
                 bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }

private:
    std::string path_;
    int socket_ = -1;
    bool bound_ = false;
};

} // namespace vidiv::test
