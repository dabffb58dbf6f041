// vqlog on Windows: its UTF-8 texts as the system's wide texts and back, and the system's
// message for an error code. Callers: the files of win32/.
#pragma once

#include <windows.h>

#include <string>

namespace vqlog::sys {

std::wstring wide(const std::string& utf8);
std::string utf8(const wchar_t* text, std::size_t length);
std::string utf8(const std::wstring& text);
// "The system cannot find the file specified (error 2)".
std::string error_text(DWORD code);

} // namespace vqlog::sys
