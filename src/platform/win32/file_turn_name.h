// Platform layer, Windows: the name of a log file's turn across processes (file_turn.cpp).
#pragma once

#include <cstddef>

namespace vidiv::platform {

// "Local\vidiv-file-turns-", the longer prefix, and 16 hexadecimal digits.
inline constexpr std::size_t FILE_TURN_NAME_CAPACITY = 40;

// The name of the turn of the file at `path` (normalised, full), the same for every spelling of
// it that differs only in case.
void file_turn_name(const char16_t* path, wchar_t (&name)[FILE_TURN_NAME_CAPACITY]);
// The name of the ledger of the file's turns that all processes share.
void file_turn_ledger_name(const char16_t* path, wchar_t (&name)[FILE_TURN_NAME_CAPACITY]);

} // namespace vidiv::platform
