// Directory creation with parents: walks up to an existing directory or a root, then creates the
// missing levels outermost first. Levels made before a failure stay.
#include "util/directories.h"

#include "platform/platform.h"
#include "util/memory.h"
#include "util/path.h"

#include <cerrno>

namespace vidiv {

bool make_dirs(const char16_t* path) {
    if (path == nullptr) {
        errno = EINVAL;
        return false;
    }
    if (*skip_root(path) == u'\0') {
        return true;
    }
    switch (platform::path_status(path)) {
    case platform::PathKind::directory:
        errno = EEXIST;
        return false;
    case platform::PathKind::file:
        errno = ENOTDIR;
        break;
    case platform::PathKind::missing:
        break;
    }
    if (errno == ENOTDIR) {
        return false;
    }
    char16_t* parent = parent_dir(path);
    if (parent == nullptr) {
        return false;
    }
    if (!make_dirs(parent) && errno != EEXIST) {
        vq_free(parent);
        return false;
    }
    vq_free(parent);
    return platform::create_directory(path);
}

} // namespace vidiv
