// Creation of a log file's directory with every missing level above it. Reaches the file system
// only through the platform layer.
#pragma once

namespace vidiv {

// True when the directory was created, or when `path` is empty or only a root. Otherwise false
// with errno: EEXIST when the directory exists already, ENOTDIR when it or a level above is a
// file, EINVAL for a null path, ENAMETOOLONG for a path longer than platform::MAX_PATH_UNITS,
// ENOMEM for lack of memory, or the platform's value for a level it could not create.
bool make_dirs(const char16_t* path);

} // namespace vidiv
