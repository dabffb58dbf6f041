// Tests' way to open a log file as a sink does: the path made into its system's form first, without
// an allocation.
#pragma once

#include "platform/log_file.h"

#include <string>

namespace vidiv::test {

inline bool open_log_file(const std::u16string& path, platform::LogFile& file,
                          platform::LogFileLook look = platform::LogFileLook::KIND_AND_SIZE) {
    const platform::LogFilePath native(path.c_str());
    return platform::log_file_open(native, look, file);
}

} // namespace vidiv::test
