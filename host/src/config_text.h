// The reference host's configuration file format: one "key=value" line per entry in UTF-8.
// Written: "\" escapes "\", CR, LF, a "=" in the key and a "#" that begins it, and an unpaired
// surrogate and a byte order mark that begins a key are written as "\uXXXX", so that every tree
// is read back exactly. Read: the same
// escapes and "\t"; blank lines and lines that begin with "#" are skipped, a leading UTF-8 byte
// order mark is ignored, and LF or CR LF ends a line. Caller: config_file.cpp.
#pragma once

#include "host_state.h"

#include <optional>
#include <string>
#include <string_view>

namespace vqhost {

std::string format_config_text(const ConfigTree& tree);
// The tree, or null with `error` saying where and what is wrong: "LINE: what".
std::optional<ConfigTree> parse_config_text(std::string_view text, std::string& error);

} // namespace vqhost
