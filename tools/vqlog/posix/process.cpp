// vqlog on POSIX: its process, arguments, own directory, files and narrow texts (see
// ../system.h).
#include "closed_streams.h"
#include "system.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vqlog::sys {

namespace {

bool closedAtStart[3] = {false, false, false};

} // namespace

bool stream_closed_at_start(int descriptor) {
    return closedAtStart[descriptor];
}

// A closed descriptor 0, 1 or 2 would be handed to the next file opened (the configuration, a
// log file of the module), which the program would then read or write as its stream.
void prepare_process() {
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) {
            closedAtStart[descriptor] = true;
            const int held = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
            if (held != -1 && held != descriptor) {
                dup2(held, descriptor);
                close(held);
            }
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::setlocale(LC_ALL, "");
}

std::vector<std::string> arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + std::min(argc, 1), argv + argc);
}

std::string program_directory() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
        return {};
    }
    path.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string()
                                      : path.substr(0, std::max<std::size_t>(slash, 1));
}

bool file_exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

// The arguments are in the user's locale already.
std::string locale_text(const std::string& utf8) {
    return utf8;
}

} // namespace vqlog::sys
