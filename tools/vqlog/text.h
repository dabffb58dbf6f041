// vqlog's text conversions between UTF-8 (its arguments, its input and what it prints) and the
// UTF-16 of the module's boundary, and the escaping of its messages. Callers: main.cpp,
// module.cpp, reports.cpp, win32/.
#pragma once

#include <string>
#include <string_view>

namespace vqlog {

inline constexpr char16_t REPLACEMENT_CHARACTER = u'\uFFFD';

// Appends utf8 as UTF-16. Each maximal ill-formed subsequence (the Unicode Standard's
// "substitution of maximal subparts") becomes one U+FFFD, and so does a NUL byte, which a text of
// the boundary cannot carry.
void append_utf16(std::u16string& out, std::string_view utf8);
std::u16string to_utf16(std::string_view utf8);
// An unpaired surrogate becomes U+FFFD.
std::string to_utf8(std::u16string_view utf16);

// The text for a line of vqlog's messages: LF, CR and tab as \n, \r and \t, other control
// characters as \xNN.
std::string escaped(std::string_view text);

} // namespace vqlog
