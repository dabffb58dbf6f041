// vqlog's view of the operating system: its arguments and its own directory, the platform's
// dynamic loader, the standard streams and files. One implementation per system (posix/,
// win32/), which CMake picks; callers: the rest of tools/vqlog.
#pragma once

#include "system_traits.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vqlog::sys {

// First thing in main: notes which standard streams are closed (and keeps their slots from being
// reused by the files that the program and the module open), turns a broken pipe into a write
// error instead of a signal, and takes the user's locale for the module's narrow texts.
void prepare_process();

// The arguments after the program's name, in UTF-8 (POSIX: as given).
std::vector<std::string> arguments(int argc, char** argv);
// The directory of the running program, without a trailing separator; empty when unknown.
std::string program_directory();

// Null with a reason in error when the library cannot be loaded.
void* load_library(const std::string& path, std::string& error);
void* find_symbol(void* library, const char* name);
void unload_library(void* library);

// A file or pipe that vqlog reads: a descriptor on POSIX, a handle on Windows.
using Stream = std::intptr_t;

// Up to size bytes of standard input: the count, 0 at its end, or -1 with a reason in error.
long read_input(char* buffer, std::size_t size, std::string& error);
// The same of a stream that vqlog opened.
long read_stream(Stream stream, char* buffer, std::size_t size, std::string& error);
// False with a reason in error when the file cannot be opened for reading.
bool open_file(const std::string& path, Stream& stream, std::string& error);
void close_stream(Stream stream);
// All of text (UTF-8) to standard output; false with a reason in error.
bool write_output(std::string_view text, std::string& error);
// Text (UTF-8) to standard error, as far as it goes.
void write_diagnostic(std::string_view text);

bool file_exists(const std::string& path);
// A text of the arguments (UTF-8) as the C runtime's current locale writes it, for the narrow
// fields of a record.
std::string locale_text(const std::string& utf8);

} // namespace vqlog::sys
