// Path normalisation for log file names. The root rules come from the platform's traits
// (platform_traits.h), so one body serves both the Windows and the POSIX forms.
#include "util/path.h"

#include "base/text.h"
#include "platform/platform.h"

#include <cerrno>

namespace vidiv {
namespace {

constexpr char16_t SEPARATOR = platform::PATH_SEPARATOR;

bool starts_with(const char16_t* text, const char16_t* prefix) {
    while (*prefix != u'\0') {
        if (*text++ != *prefix++) {
            return false;
        }
    }
    return true;
}

const char16_t* end_of(const char16_t* text) {
    return text + text_length(text);
}

const char16_t* find_separator(const char16_t* text) {
    while (*text != u'\0' && *text != SEPARATOR) {
        ++text;
    }
    return *text == SEPARATOR ? text : nullptr;
}

bool is_ascii_letter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// \\server\share\: the root ends after the separator that closes the share name.
const char16_t* after_share(const char16_t* text) {
    const char16_t* first = find_separator(text);
    if (first == nullptr) {
        return end_of(text);
    }
    const char16_t* second = find_separator(first + 1);
    return second == nullptr ? end_of(text) : second + 1;
}

// An optional drive ("C:"), then an optional separator.
const char16_t* after_drive(const char16_t* text) {
    if (platform::HAS_DRIVE_LETTERS && is_ascii_letter(text[0]) && text[1] == u':') {
        text += 2;
    }
    if (*text == SEPARATOR) {
        ++text;
    }
    return text;
}

// Drops every separator that another separator follows. Where shares exist, the first unit is
// kept so that a leading "\\" survives; elsewhere a leading run is no different from any other.
void collapse_separators(char16_t* text) {
    if (*text == u'\0') {
        return;
    }
    std::size_t from = platform::HAS_SHARE_ROOTS ? 1 : 0;
    std::size_t to = from;
    for (; text[from] != u'\0'; ++from) {
        if (!(text[from] == SEPARATOR && text[from + 1] == SEPARATOR)) {
            text[to++] = text[from];
        }
    }
    text[to] = u'\0';
}

void drop_trailing_separator(char16_t* text) {
    std::size_t length = text_length(text);
    if (length > 0 && text[length - 1] == SEPARATOR && skip_root(text) < text + length) {
        text[length - 1] = u'\0';
    }
}

// Every "." that two more "." follow goes, judged by the text as it was: runs of three or more
// dots become "..". Writing never overtakes reading, so the look-ahead sees the old text.
void cut_dot_runs(char16_t* text) {
    std::size_t to = 0;
    for (std::size_t from = 0; text[from] != u'\0'; ++from) {
        bool dropped = text[from] == u'.' && text[from + 1] == u'.' && text[from + 2] == u'.';
        if (!dropped) {
            text[to++] = text[from];
        }
    }
    text[to] = u'\0';
}

} // namespace

const char16_t* skip_root(const char16_t* path) {
    if (path == nullptr || *path == u'\0') {
        return path;
    }
    if (platform::HAS_DEVICE_PREFIXES &&
        (starts_with(path, u"\\\\?\\") || starts_with(path, u"\\\\.\\"))) {
        const char16_t* rest = path + 4;
        return starts_with(rest, u"UNC\\") ? after_share(rest + 4) : after_drive(rest);
    }
    if (platform::HAS_SHARE_ROOTS && path[0] == SEPARATOR && path[1] == SEPARATOR) {
        return after_share(path + 2);
    }
    return after_drive(path);
}

OwnedText normalised_path_of(const char16_t* path) {
    if (path == nullptr) {
        return OwnedText();
    }
    std::size_t size = platform::expand_environment(path, nullptr, 0);
    if (size == 0) {
        errno = EFAULT;
        return OwnedText();
    }
    std::size_t capacity = size + 1;
    OwnedText expanded = OwnedText::allocate(capacity);
    if (!expanded) {
        errno = ENOMEM;
        return expanded;
    }
    // The environment may have grown since the size was asked for: a cut text is a failure.
    std::size_t needed = platform::expand_environment(path, expanded.get(), capacity);
    if (needed == 0 || needed > capacity) {
        errno = EFAULT;
        return OwnedText();
    }
    for (char16_t* unit = expanded.get(); *unit != u'\0'; ++unit) {
        if (*unit == u'/') {
            *unit = SEPARATOR;
        }
    }
    collapse_separators(expanded.get());
    drop_trailing_separator(expanded.get());
    cut_dot_runs(expanded.get());
    return expanded;
}

OwnedText parent_dir(const char16_t* path) {
    const char16_t* cut = nullptr;
    for (const char16_t* unit = path; unit != nullptr && *unit != u'\0'; ++unit) {
        if (*unit == SEPARATOR) {
            cut = unit;
        }
    }
    if (cut == nullptr) {
        return owned_copy(u".");
    }
    bool cutClosesRoot = cut + 1 == skip_root(path);
    return owned_prefix(path, static_cast<std::size_t>(cut - path) + (cutClosesRoot ? 1 : 0));
}

} // namespace vidiv
