// Directory creation with parents: walks up one working copy of the path, cut in place at its
// separators, to an existing directory or a root, then creates the missing levels outermost first
// by putting the separators back. Levels made before a failure stay.
#include "util/directories.h"

#include "base/memory.h"
#include "base/text.h"
#include "platform/platform.h"
#include "util/path.h"

#include <cerrno>
#include <cstddef>

namespace vidiv {
namespace {

constexpr char16_t SEPARATOR = platform::PATH_SEPARATOR;

enum class Level { MISSING, DIRECTORY, BLOCKED };

// `BLOCKED` (ENOTDIR) when the level is a file or its status query failed with ENOTDIR.
Level inspect(const char16_t* level) {
    switch (platform::path_status(level)) {
    case platform::PathKind::DIRECTORY:
        return Level::DIRECTORY;
    case platform::PathKind::FILE:
        errno = ENOTDIR;
        return Level::BLOCKED;
    case platform::PathKind::MISSING:
        break;
    }
    return errno == ENOTDIR ? Level::BLOCKED : Level::MISSING;
}

char16_t* last_separator(char16_t* text, std::size_t end) {
    for (std::size_t at = end; at > 0; --at) {
        if (text[at - 1] == SEPARATOR) {
            return text + at - 1;
        }
    }
    return nullptr;
}

// `levels` holds a missing, non-root path of `length` units. The parent of each level is what
// parent_dir gives: up to its last separator, which a root keeps.
bool create_missing(char16_t* levels, std::size_t length) {
    std::size_t end = length; // levels[0, end) is the outermost level known to be missing
    for (;;) {
        char16_t* const cut = last_separator(levels, end);
        // The parent is then the current directory, or the root with its closing separator.
        if (cut == nullptr || cut + 1 == skip_root(levels)) {
            break;
        }
        *cut = u'\0';
        // A root ends the walk as an existing directory does.
        const Level parent = *skip_root(levels) == u'\0' ? Level::DIRECTORY : inspect(levels);
        if (parent == Level::BLOCKED) {
            return false;
        }
        if (parent == Level::DIRECTORY) {
            *cut = SEPARATOR;
            break;
        }
        end = static_cast<std::size_t>(cut - levels);
    }
    for (;;) {
        const bool made = platform::create_directory(levels);
        if (end == length) {
            return made;
        }
        // A level that appeared meanwhile is as good as one made here.
        if (!made && errno != EEXIST) {
            return false;
        }
        levels[end] = SEPARATOR;
        end += text_length(levels + end);
    }
}

} // namespace

bool make_dirs(const char16_t* path) {
    if (path == nullptr) {
        errno = EINVAL;
        return false;
    }
    if (*skip_root(path) == u'\0') {
        return true;
    }
    const std::size_t length = text_length(path);
    if (length > platform::MAX_PATH_UNITS) {
        errno = ENAMETOOLONG;
        return false;
    }
    switch (inspect(path)) {
    case Level::DIRECTORY:
        errno = EEXIST;
        return false;
    case Level::BLOCKED:
        return false;
    case Level::MISSING:
        break;
    }
    const OwnedText levels = owned_copy(path);
    return levels && create_missing(levels.get(), length);
}

} // namespace vidiv
