// The platform layer: the state of paths, directories, deletes and renames
// (<os>/file_system.cpp). Paths are UTF-16 in the platform's own form. Failures leave errno set.
#pragma once

namespace vidiv::platform {

enum class PathKind { MISSING, FILE, DIRECTORY };

// `missing` also when the status query fails; errno then tells why (ENOENT when it is absent).
// A symbolic link exists whether or not it leads anywhere; one that leads to a directory is one.
PathKind path_status(const char16_t* path);
bool create_directory(const char16_t* path);
bool delete_file(const char16_t* path);
// Never replaces an existing file: fails with EEXIST when `to` exists.
bool rename_no_replace(const char16_t* from, const char16_t* to);

} // namespace vidiv::platform
