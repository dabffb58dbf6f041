// libFuzzer target for the normalisation of log file paths with environment expansion
// (src/util/path.h, platform::expand_environment): any UTF-16 text with %NAME% references to
// variables set here (separators, dot runs, percent signs, bytes that are not UTF-8, a long
// value), checked for the canonical form: no doubled or trailing separator outside the root, no
// run of three dots, stable when normalised again, and a parent that is a prefix of it. Native
// only; configure with clang and -DVIDIV_BUILD_FUZZ=ON (fuzz/CMakeLists.txt), or run scripts/fuzz.
#include "base/owned.h"
#include "platform/platform.h"
#include "util/path.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char16_t SEPARATOR = vidiv::platform::PATH_SEPARATOR;

std::u16string text_of(const char16_t* text) {
    return text != nullptr ? std::u16string(text) : std::u16string();
}

void check_canonical(const std::u16string& path) {
    const std::size_t root =
        static_cast<std::size_t>(vidiv::skip_root(path.c_str()) - path.c_str());
    for (std::size_t at = root; at < path.size(); ++at) {
        if ((path[at] == SEPARATOR && at + 1 < path.size() && path[at + 1] == SEPARATOR) ||
            path.compare(at, 3, u"...") == 0 || (SEPARATOR != u'/' && path[at] == u'/')) {
            __builtin_trap();
        }
    }
    if (path.size() > root && path.back() == SEPARATOR) {
        __builtin_trap();
    }
}

void check_parent(const std::u16string& path) {
    const vidiv::OwnedText parent = vidiv::parent_dir(path.c_str());
    const std::u16string text = text_of(parent.get());
    const std::size_t last = path.rfind(SEPARATOR);
    if (last == std::u16string::npos) {
        if (text != u".") {
            __builtin_trap();
        }
        return;
    }
    // The directory part, with the separator that closes a root.
    if (text != path.substr(0, last) && text != path.substr(0, last + 1)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("FZ_SEP", "a//b/", 1);
    setenv("FZ_DOTS", "....", 1);
    setenv("FZ_PCT", "%FZ_SEP%", 1);
    setenv("FZ_EMPTY", "", 1);
    setenv("FZ_BAD", "\xC3(", 1);
    setenv("FZ_UTF8", "\xC3\xA9\xF0\x9F\x98\x80", 1);
    setenv("FZ_LONG", std::string(300, 'x').c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Bytes below 0x80 stand for themselves, so that the fuzzer finds names and separators;
    // any other pair of bytes is one UTF-16 unit.
    std::u16string text;
    for (std::size_t at = 0; at < size; ++at) {
        if (data[at] < 0x80 || at + 1 == size) {
            text += static_cast<char16_t>(data[at]);
        } else {
            text += static_cast<char16_t>(data[at] << 8 | data[at + 1]);
            ++at;
        }
    }
    text.resize(std::char_traits<char16_t>::length(text.c_str()));

    errno = 0;
    const vidiv::OwnedText normalised = vidiv::normalised_path_of(text.c_str());
    if (!normalised) {
        // Only a value that is not UTF-8 makes the expansion fail.
        if (errno != EFAULT || text.find(u"%FZ_BAD%") == std::u16string::npos) {
            __builtin_trap();
        }
        return 0;
    }
    const std::u16string path(normalised.get());
    check_canonical(path);
    check_parent(path);
    // Once canonical, a path without references stays as it is.
    if (path.find(u'%') == std::u16string::npos) {
        const vidiv::OwnedText again = vidiv::normalised_path_of(path.c_str());
        if (text_of(again.get()) != path) {
            __builtin_trap();
        }
    }
    return 0;
}
