// The reference host's configuration file: the tree read from and written to a file in the
// format of config_text.h. Caller: test_api.cpp.
#pragma once

#include "host_state.h"

#include <optional>
#include <string>

namespace vqhost {

// The tree, or null with `error` naming the file and what went wrong, for a malformed file with
// its line: "PATH:LINE: what".
std::optional<ConfigTree> read_config_file(const char* pathUtf8, std::string& error);
// False with `error` naming the file and the system's reason.
bool write_config_file(const char* pathUtf8, const ConfigTree& tree, std::string& error);

} // namespace vqhost
