// The reference host's configuration file: one "key=value" line per entry in UTF-8, with "\"
// escaping "\", "=", CR and LF. Caller: test_api.cpp.
#pragma once

#include "host_state.h"

#include <optional>

namespace vqhost {

// Null when the file cannot be read or holds a line that is not "key=value" in UTF-8.
std::optional<ConfigTree> read_config_file(const char* pathUtf8);
bool write_config_file(const char* pathUtf8, const ConfigTree& tree);

} // namespace vqhost
