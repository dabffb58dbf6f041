// Reads and writes the reference host's configuration file (see config_file.h).
#include "config_file.h"

#include "config_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace vqhost {

namespace {

// Moves a configuration tree between memory and disk in one piece: reading gathers all bytes
// before parse_config_text sees them, and writing formats the complete text before a single
// fwrite. Both directions open the file in binary mode, so line ends pass through unchanged. A
// failure is reported through error, which a success leaves as it was.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_file(const char* pathUtf8, bool forWriting) {
#if defined(_WIN32)
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pathUtf8, -1, nullptr, 0);
    if (units <= 0) {
        // MultiByteToWideChar does not report through errno, but the callers build their message
        // from it, so it is set here.
        errno = EINVAL;
        return nullptr;
    }
    std::wstring path(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, pathUtf8, -1, path.data(), units);
    return File(_wfopen(path.c_str(), forWriting ? L"wb" : L"rb"));
#else
    return File(std::fopen(pathUtf8, forWriting ? "wb" : "rb"));
#endif
}

std::string failure(const char* pathUtf8, const char* what, int code) {
    return std::string(pathUtf8) + ": " + what + " (" + std::strerror(code) + ")";
}

} // namespace

std::optional<ConfigTree> read_config_file(const char* pathUtf8, std::string& error) {
    File file = open_file(pathUtf8, false);
    if (!file) {
        error = failure(pathUtf8, "cannot be opened", errno);
        return std::nullopt;
    }
    std::string content;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
        content.append(chunk, got);
    }
    if (std::ferror(file.get())) {
        error = failure(pathUtf8, "cannot be read", errno);
        return std::nullopt;
    }
    std::string where;
    std::optional<ConfigTree> tree = parse_config_text(content, where);
    if (!tree) {
        // The parser's text starts with the line number, so "cfg.txt" and "3: the key is empty"
        // become "cfg.txt:3: the key is empty".
        error = std::string(pathUtf8) + ":" + where;
    }
    return tree;
}

bool write_config_file(const char* pathUtf8, const ConfigTree& tree, std::string& error) {
    File file = open_file(pathUtf8, true);
    if (!file) {
        error = failure(pathUtf8, "cannot be written", errno);
        return false;
    }
    const std::string text = format_config_text(tree);
    const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    // Kept at once, because the fclose below may change errno.
    const int writeErrno = errno;
    // release() gives up ownership, so FileCloser does not close the file again. fclose comes
    // first in the condition so that it also runs after a failed write, and buffered bytes may
    // fail only here.
    if (std::fclose(file.release()) != 0 || !written) {
        error = failure(pathUtf8, "cannot be written", written ? errno : writeErrno);
        return false;
    }
    return true;
}

} // namespace vqhost
