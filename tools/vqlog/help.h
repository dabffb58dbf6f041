// The text of vqlog --help, which docs/vqlog.md shows word for word (a test compares them).
// Caller: main.cpp.
#pragma once

namespace vqlog {

extern const char* const HELP_TEXT;

} // namespace vqlog
