// Log file paths: where the root ends, the canonical form and the parent directory. Owned paths
// go through the allocation hook (base/memory.h).
#pragma once

namespace vidiv {

// The position just after the root (drive, share, device prefix or leading separator): a
// position inside `path`, its end when all of it is root, `path` itself when null or empty.
const char16_t* skip_root(const char16_t* path);

// Consumes `path` (released in every case but null) and returns a new owned canonical path:
// environment references expanded, separators unified and collapsed, no trailing separator
// outside a root, dot runs cut to "..". Null with errno EFAULT when expansion fails, ENOMEM for
// lack of memory; null with errno unchanged for a null path.
char16_t* normalise_path(char16_t* path);
// The same without consuming `path`, which saves making a copy to consume.
char16_t* normalised_path_of(const char16_t* path);

// A new owned text of the directory part of `path` (not consumed): "." without a separator, a
// root keeps its closing separator. Null with errno ENOMEM for lack of memory.
char16_t* parent_dir(const char16_t* path);

} // namespace vidiv
