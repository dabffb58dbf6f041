// Log file paths: where the root ends, the canonical form and the parent directory.
#pragma once

#include "base/owned.h"

namespace vidiv {

// The position just after the root (drive, share, device prefix or leading separator): a
// position inside `path`, its end when all of it is root, `path` itself when null or empty.
const char16_t* skip_root(const char16_t* path);

// The canonical form of `path`: environment references expanded, separators unified and
// collapsed, no trailing separator outside a root, dot runs cut to "..". Empty with errno EFAULT
// when expansion fails, ENOMEM for lack of memory; empty with errno unchanged for a null path.
OwnedText normalised_path_of(const char16_t* path);

// The directory part of `path`: "." without a separator, a root keeps its closing separator.
// Empty with errno ENOMEM for lack of memory.
OwnedText parent_dir(const char16_t* path);

} // namespace vidiv
