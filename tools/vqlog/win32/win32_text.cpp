// vqlog on Windows: wide texts and error messages (see win32_text.h). wchar_t is UTF-16 here.
#include "win32_text.h"

#include "text.h"

namespace vqlog::sys {

// The cast relies on both character types having 16 bits. The size is passed along, so the copy
// does not depend on a terminator.
std::wstring wide(const std::string& utf8) {
    const std::u16string text = to_utf16(utf8);
    return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

// length counts UTF-16 units, not bytes, and leaves out a terminator.
std::string utf8(const wchar_t* text, std::size_t length) {
    return to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

std::string utf8(const std::wstring& text) {
    return utf8(text.data(), text.size());
}

std::string error_text(DWORD code) {
    wchar_t* message = nullptr;
    // The system allocates the buffer and stores its address in message, hence the cast. Inserts
    // are ignored because no arguments are passed for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text = length > 0 ? utf8(message, length) : std::string("unknown error");
    // Freed only after text has its copy; after a failure message is still null, which LocalFree
    // accepts.
    LocalFree(message);
    // System messages usually end in a full stop and a line end, which would stand before the
    // added "(error 2)".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' ||
                             text.back() == '.')) {
        text.pop_back();
    }
    return text + " (error " + std::to_string(code) + ")";
}

} // namespace vqlog::sys
