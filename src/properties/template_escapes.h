// Properties: the escapes of a line template stored in the host's tree. Loading turns "\\",
// "\n", "\r" and "\t" into their characters and drops every other backslash; saving doubles every
// backslash and changes nothing else, so a saved template loads back as it was.
#pragma once

#include <cstddef>

namespace vidiv {

// In place; the result is never longer than the text.
void process_template_escapes(char16_t* text);
// The length of the saved form of text, without its terminator.
std::size_t escaped_template_length(const char16_t* text);
// Writes the saved form and its terminator: escaped_template_length(text) + 1 units.
void escape_template(const char16_t* text, char16_t* out);

} // namespace vidiv
