// Test support: the platform's own dynamic loader (dlopen / LoadLibraryA), for test programs
// that do not link the module's code. Callers: module_loader.cpp, host_fixture.cpp.
#pragma once

#include <string>

namespace vidiv::test {

// Null when the library cannot be loaded.
void* open_library(const std::string& path);
void* find_symbol(void* library, const char* name);
void close_library(void* library);
// Why the last open failed, for assertion messages.
std::string last_error();

// Paths of the build: VIDIV_TEST_BIN_DIR and the platform's file names and separator.
std::string bin_path(const std::string& relative);
extern const char* const HOST_FILE_NAME;
extern const char* const MODULE_FILE_NAME;
extern const char PATH_SEPARATOR;

} // namespace vidiv::test
