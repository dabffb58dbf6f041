// UTF-8 forms of the host's UTF-16 texts, for its configuration file and its echo on stderr.
// Callers: config_file.cpp, gateway.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vqhost {

// Unpaired surrogates become U+FFFD.
std::string to_utf8(std::u16string_view text);
// Null when text is not well-formed UTF-8.
std::optional<std::u16string> from_utf8(std::string_view text);

} // namespace vqhost
